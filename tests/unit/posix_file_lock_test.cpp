// The database lock across processes (what every file system promises of it
// is in the file system contract).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "dos/posix_file_system.h"

using namespace dos;
namespace fs = std::filesystem;

namespace {

const std::string kIndiv = "PAF\\INDIV2.DAT";

struct PosixFiles {
  fs::path root;
  PosixFileSystem files;
  PosixFiles() {
    std::string pattern = (fs::temp_directory_path() / "dos-lock-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch directory");
    root = pattern;
    fs::create_directories(root / "paf");
    std::ofstream(root / "paf" / "indiv2.dat", std::ios::binary) << std::string(184, '\0');
    files = PosixFileSystem(root.string());
  }
  ~PosixFiles() { fs::remove_all(root); }
};

// Another process sees the lock, and sees it freed.
TEST(PosixFileLock, AnotherProcessFindsItTaken) {
  PosixFiles under;
  auto lock = under.files.tryLock(kIndiv);
  ASSERT_NE(lock, nullptr);
  auto childFinds = [&] {
    pid_t child = ::fork();
    if (child == 0) {
      PosixFileSystem own(under.root.string());
      ::_exit(own.tryLock(kIndiv) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  EXPECT_FALSE(childFinds());
  lock.reset();
  EXPECT_TRUE(childFinds());
}


// The flags of this process's descriptors open on `path`.
std::vector<int> openFlagsOnFile(const fs::path& path) {
  std::vector<int> flags;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (fs::read_symlink(entry.path(), error) != fs::canonical(path)) continue;
    std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
    for (std::string key; info >> key;) {
      if (key != "flags:") continue;
      std::string octal;
      info >> octal;
      flags.push_back(std::stoi(octal, nullptr, 8));
    }
  }
  return flags;
}

// On NFS a whole-file lock is a byte-range write lock, which only a
// descriptor open for writing can take: the lock of a writable file is held
// through one.
TEST(PosixFileLock, IsHeldThroughADescriptorOpenForWriting) {
  PosixFiles under;
  auto lock = under.files.tryLock(kIndiv);
  ASSERT_NE(lock, nullptr);
  std::vector<int> flags = openFlagsOnFile(under.root / "paf" / "indiv2.dat");
  ASSERT_EQ(flags.size(), 1u);
  EXPECT_EQ(flags[0] & O_ACCMODE, O_RDWR);
}

// The working directory's lock, which a carry-over holds while it writes
// REPEAT.$$$ and reads it back: another copy of the program there finds it
// taken until it is let go, and a copy in another directory does not.
TEST(PosixFileLock, TheWorkingDirectorysLockIsAnotherProcessesToWaitFor) {
  PosixFiles under;
  auto lock = under.files.tryLockWorkingDirectory();
  ASSERT_NE(lock, nullptr);
  auto childFinds = [&](const fs::path& workingDirectory) {
    pid_t child = ::fork();
    if (child == 0) {
      PosixFileSystem own(workingDirectory.string());
      ::_exit(own.tryLockWorkingDirectory() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  EXPECT_FALSE(childFinds(under.root));
  EXPECT_TRUE(childFinds(under.root / "paf"));
  lock.reset();
  EXPECT_TRUE(childFinds(under.root));
  // Taken again, as each carry-over takes it.
  EXPECT_NE(under.files.tryLockWorkingDirectory(), nullptr);
}

}  // namespace
