/*
 * Makes a randomly named folder for a test to fill and read back, and deletes it when the object
 * goes.
 */
#include "scratch_folder.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(std::string_view purpose) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = fs::temp_directory_path() / (std::string(purpose) + "-" + std::to_string(random() % 1000000000));
    // False means the name is already taken, so another is drawn; other errors throw.
    if (fs::create_directory(candidate)) {
      root_ = candidate;
      return;
    }
  }
  throw std::runtime_error("no scratch folder could be made");
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // Rights come back before the removal, since a folder without write permission would keep its
  // entries. A folder is visited before its contents, so it is opened up before the walk goes into
  // it.
  for (const auto& entry : fs::recursive_directory_iterator(root_, ignored))
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(root_, ignored);
}

std::string ScratchFolder::put(const std::string& relative, std::string_view content) const {
  fs::path file = root_ / relative;
  fs::create_directories(file.parent_path());
  // The temporary stream closes at the end of this statement, so the bytes are written before the
  // name is returned.
  std::ofstream(file, std::ios::binary) << content;
  return file.string();
}

std::string ScratchFolder::contents(const std::string& relative) const {
  std::ifstream in(root_ / relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
