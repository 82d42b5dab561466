#pragma once
// The file system the program runs on: POSIX paths, or Win32 files on Windows.
// Each platform's file layer defines this function.
#include <memory>
#include <string>

#include "dos/file_system.h"

namespace dos {

// Relative names start from `currentDirectory`; empty means the process's
// current directory.
std::unique_ptr<FileSystem> nativeFileSystem(std::string currentDirectory = {});

}  // namespace dos
