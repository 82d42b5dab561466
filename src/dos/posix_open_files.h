#pragma once
// Open files of the real file system: record files and text files on a POSIX
// file descriptor. Each failure names the file as the user typed it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "dos/buffered_text_file.h"
#include "dos/file_system.h"

namespace dos {

// An open descriptor, and the file's length when the look at it as it opened
// found it: the one status call serves both.
struct OpenedFile {
  int descriptor = -1;
  std::optional<std::uint64_t> length;
};

// What a look at an open file tells: its kind, permissions, names and length.
struct FileStatus {
  unsigned mode = 0;  // as st_mode
  std::uint64_t links = 0;
  std::uint64_t size = 0;
};

// The look, without asking for the file's times: a file whose times were
// asked for takes a fine-grained time at its next write, and with it a
// write of its inode, where a file not looked at that way keeps the clock's
// coarse tick. For a file looked at before each write of it (REPEAT.$$$,
// once per individual of a run); the call costs a little more than fstat.
// Where statx is refused for any reason, fstat looks instead. Returns 0, or
// the error number.
int fileStatus(int descriptor, FileStatus& status);

// Opens the regular file at `path` with `flags` (O_RDONLY or O_RDWR); never
// creates it. Returns a descriptor of -1 with errno set when it cannot be
// opened; a directory, device or pipe is refused as EISDIR or EINVAL without
// waiting on it.
OpenedFile openRegularFile(const std::string& path, int flags);

// As openRegularFile, for a text at a path that this program has opened or
// made as a regular file before: without the look at it, which costs a
// system call on every individual of a run. Should something else have taken
// its place since, its reads fail (a directory) or end (a pipe, opened
// without waiting); they never hang.
OpenedFile openKnownText(const std::string& path, int flags);

// The file keeps the length it was opened with until it writes or cuts
// itself: only this program writes the database while it holds the lock.
std::unique_ptr<RecordFile> makePosixRecordFile(OpenedFile file, std::string name, std::size_t recordLength);
std::unique_ptr<TextFile> makePosixTextFile(OpenedFile file, std::string name);

}  // namespace dos
