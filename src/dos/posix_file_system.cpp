#include "dos/posix_file_system.h"

namespace dos {

// Placeholders until the real file system exists.
std::unique_ptr<RecordFile> PosixFileSystem::openRecords(const std::string& name, std::size_t, Access) {
  throw Failure(FileOp::Open, name, "not available");
}
std::optional<std::uint64_t> PosixFileSystem::probeLength(const std::string& name, Access) {
  throw Failure(FileOp::Open, name, "not available");
}
std::unique_ptr<TextFile> PosixFileSystem::openText(const std::string& name) {
  throw Failure(FileOp::Open, name, "not available");
}
void PosixFileSystem::replaceFile(const std::string& name, std::string_view) {
  throw Failure(FileOp::Create, name, "not available");
}
void PosixFileSystem::remove(const std::string& name) { throw Failure(FileOp::Remove, name, "not available"); }

}  // namespace dos
