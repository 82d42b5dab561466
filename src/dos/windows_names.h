#pragma once
// Win32 paths for DOS names. Windows matches names case-insensitively itself,
// so a name goes to it as typed: its bytes taken as code page 437 and turned
// into UTF-16 (a part in UTF-8, as a list of texts spells it, as UTF-8), "/"
// as "\", a drive letter kept (it is real here). A name the
// DOS rules refuse, or one that names a DOS device (NUL, CON, COM1...), is
// refused before Windows sees it.
#include <windows.h>

#include <string>

#include "dos/failure.h"

namespace dos {

// The path of `name`; relative names start from `currentDirectory` (empty: the
// process's current directory). Fails with `op` and the name as typed.
std::wstring windowsPath(const std::string& currentDirectory, const std::string& name, FileOp op);

// A failure carrying a plain explanation of the Win32 error `error`.
Failure windowsFailure(FileOp op, const std::string& name, DWORD error);

}  // namespace dos
