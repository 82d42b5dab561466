#pragma once
// Open files of the real file system: record files and text files on a POSIX
// file descriptor. Each failure names the file as the user typed it.
#include <cstdint>
#include <memory>
#include <string>

#include "dos/buffered_text_file.h"
#include "dos/file_system.h"

namespace dos {

// An open descriptor, and the file's length as the look at it when it opened
// found it: the one status call serves both.
struct OpenedFile {
  int descriptor = -1;
  std::uint64_t length = 0;
};

// Opens the regular file at `path` with `flags` (O_RDONLY or O_RDWR); never
// creates it. Returns a descriptor of -1 with errno set when it cannot be
// opened; a directory, device or pipe is refused as EISDIR or EINVAL without
// waiting on it.
OpenedFile openRegularFile(const std::string& path, int flags);

// The file keeps the length it was opened with until it writes or cuts
// itself: only this program writes the database while it holds the lock.
std::unique_ptr<RecordFile> makePosixRecordFile(OpenedFile file, std::string name, std::size_t recordLength);
std::unique_ptr<TextFile> makePosixTextFile(OpenedFile file, std::string name);

}  // namespace dos
