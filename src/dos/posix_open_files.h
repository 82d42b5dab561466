#pragma once
// Open files of the real file system: record files and text files on a POSIX
// file descriptor. Each failure names the file as the user typed it.
#include <memory>
#include <string>

#include "dos/buffered_text_file.h"
#include "dos/file_system.h"

namespace dos {

// Opens the regular file at `path` with `flags` (O_RDONLY or O_RDWR); never
// creates it. Returns -1 with errno set when it cannot be opened; a directory,
// device or pipe is refused as EISDIR or EINVAL without waiting on it.
int openRegularFile(const std::string& path, int flags);

std::unique_ptr<RecordFile> makePosixRecordFile(int descriptor, std::string name, std::size_t recordLength);
std::unique_ptr<TextFile> makePosixTextFile(int descriptor, std::string name);

}  // namespace dos
