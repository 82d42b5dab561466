#pragma once
// Open files of the Win32 file system: record files and text files on a file
// handle. Each failure names the file as the user typed it.
#include <windows.h>

#include <memory>
#include <string>

#include "dos/file_system.h"

namespace dos {

// Opens the existing regular file at `path` for `access`; never creates it.
// It is shared with other readers and writers, but for ReadWriteAlone with
// readers only. A file another program holds is tried again briefly
// (windows_retry.h). INVALID_HANDLE_VALUE with
// `error` set when it cannot be opened; a directory or a device is refused as
// ERROR_ACCESS_DENIED or ERROR_BAD_FILE_TYPE.
HANDLE openRegularFile(const std::wstring& path, Access access, DWORD& error);

std::unique_ptr<RecordFile> makeWindowsRecordFile(HANDLE handle, std::string name, std::size_t recordLength);
std::unique_ptr<TextFile> makeWindowsTextFile(HANDLE handle, std::string name);

}  // namespace dos
