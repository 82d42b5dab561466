#pragma once
// A fresh, empty folder under the system's temporary directory, removed with
// everything in it at the end. The same on every platform the tests run on.
#include <filesystem>
#include <string>
#include <string_view>

class ScratchFolder {
 public:
  explicit ScratchFolder(std::string_view purpose = "notein");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& root() const { return root_; }
  // A file in the folder with `content`, its directories made as needed;
  // returns its full name.
  std::string put(const std::string& relative, std::string_view content) const;
  // The bytes of a file in the folder; empty when there is none.
  std::string contents(const std::string& relative) const;

 private:
  std::filesystem::path root_;
};
