// On Windows the program's file system is the Win32 one.
#include "dos/native_file_system.h"
#include "dos/windows_file_system.h"

namespace dos {

std::unique_ptr<FileSystem> nativeFileSystem(std::string currentDirectory) {
  return std::make_unique<WindowsFileSystem>(std::move(currentDirectory));
}

}  // namespace dos
