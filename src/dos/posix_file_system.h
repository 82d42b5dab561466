#pragma once
// The real file system. DOS names are mapped onto POSIX paths part by part,
// each part matched case-insensitively when it does not exist as typed.
#include "dos/file_system.h"

namespace dos {

class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<RecordFile> openRecords(const std::string& name, std::size_t recordLength,
                                          Access access) override;
  std::optional<std::uint64_t> probeLength(const std::string& name, Access access) override;
  std::unique_ptr<TextFile> openText(const std::string& name) override;
  void replaceFile(const std::string& name, std::string_view content) override;
  void remove(const std::string& name) override;
};

}  // namespace dos
