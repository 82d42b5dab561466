// On POSIX systems the program's file system is the POSIX one.
#include "dos/native_file_system.h"
#include "dos/posix_file_system.h"

namespace dos {

std::unique_ptr<FileSystem> nativeFileSystem(std::string currentDirectory) {
  return std::make_unique<PosixFileSystem>(std::move(currentDirectory));
}

}  // namespace dos
