// The database lock, the same on every file system: one holder at a time,
// held until given up, whatever else is opened and closed meanwhile.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "dos/fault_file_system.h"
#include "dos/memory_file_system.h"
#include "dos/posix_file_system.h"

using namespace dos;
namespace fs = std::filesystem;

namespace {

const std::string kIndiv = "PAF\\INDIV2.DAT";

// A file system holding PAF\indiv2.dat, in memory or on disk.
struct MemoryFiles {
  MemoryFileSystem files;
  MemoryFiles() { files.setFile("paf\\indiv2.dat", Bytes(184, 0)); }
};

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

template <class Files>
class FileLockTest : public ::testing::Test {
 protected:
  Files under;
  FileSystem& files() { return under.files; }
};

using FileSystems = ::testing::Types<MemoryFiles, PosixFiles>;
TYPED_TEST_SUITE(FileLockTest, FileSystems);

TYPED_TEST(FileLockTest, OneHolderAtATimeUntilItGivesUp) {
  auto first = this->files().tryLock(kIndiv);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(this->files().tryLock("paf/indiv2.dat"), nullptr);  // every spelling is the one file
  first.reset();
  EXPECT_NE(this->files().tryLock(kIndiv), nullptr);
}

// A record lock would be gone here: closing any descriptor of the file drops it.
TYPED_TEST(FileLockTest, ClosingAnotherOpeningOfTheFileKeepsTheLock) {
  auto lock = this->files().tryLock(kIndiv);
  ASSERT_NE(lock, nullptr);
  auto records = this->files().openRecords(kIndiv, 92, Access::ReadWrite);
  records->read(1);
  records->close();
  records.reset();
  EXPECT_EQ(this->files().tryLock(kIndiv), nullptr);
}

TYPED_TEST(FileLockTest, AMissingFileFails) {
  try {
    this->files().tryLock("PAF\\NOTES2.DAT");
    ADD_FAILURE() << "locked a missing file";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.name, "PAF\\NOTES2.DAT");
  }
}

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

TEST(FaultFileLock, IsAnOperationThatCanFail) {
  MemoryFiles under;
  FaultFileSystem faults(under.files);
  faults.failOnce(1);
  EXPECT_THROW(faults.tryLock(kIndiv), Failure);
  EXPECT_FALSE(under.files.locked(kIndiv));
  auto lock = faults.tryLock(kIndiv);
  EXPECT_NE(lock, nullptr);
  EXPECT_TRUE(under.files.locked(kIndiv));
  EXPECT_EQ(faults.describe(2), "2: lock " + kIndiv);
}

}  // namespace
