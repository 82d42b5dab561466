// What only the Win32 file layer does (what every file system does is in the
// file system contract): real drive letters, DOS device names refused, names
// typed in code page 437, and files other programs hold: sharing, brief
// waits, read-only files as on POSIX.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <cctype>
#include <functional>
#include <thread>

#include "dos/windows_file_system.h"
#include "failure_of.h"
#include "scratch_folder.h"

using namespace dos;
namespace fs = std::filesystem;

TEST(WindowsFiles, DeviceNamesAreRefusedAsNamesAndNoDeviceIsOpened) {
  ScratchFolder folder("windows-files");
  WindowsFileSystem files(folder.root().string());
  for (const std::string name : {"NUL", "con", "Aux", "COM1", "lpt1.txt", "PAF\\PRN.DAT", "nul.dat", "CLOCK$"}) {
    Failure failure = failureOf([&] { files.probeLength(name, Access::Read); });
    EXPECT_EQ(failure.fileOp, FileOp::Open) << name;
    EXPECT_EQ(failure.name, name);
    EXPECT_EQ(failureOf([&] { files.openText(name); }).fileOp, FileOp::Open) << name;
    EXPECT_EQ(failureOf([&] { files.replaceFile(name, "x"); }).fileOp, FileOp::Create) << name;
    EXPECT_EQ(failureOf([&] { files.remove(name); }).fileOp, FileOp::Remove) << name;
  }
  EXPECT_TRUE(fs::is_empty(folder.root()));
}

TEST(WindowsFiles, ADriveLetterIsReal) {
  ScratchFolder folder("windows-files");
  folder.put("PAF/INDIV2.DAT", std::string(184, 'i'));
  WindowsFileSystem files;  // from the process's current directory
  const std::string absolute = folder.root().string() + "\\paf\\indiv2.dat";
  ASSERT_EQ(absolute[1], ':');
  EXPECT_EQ(files.probeLength(absolute, Access::ReadWrite), 184u);
  auto records = files.openRecords(absolute, 92, Access::Read);
  EXPECT_EQ(records->read(2), Bytes(92, 'i'));
  records->close();
  // A drive that is not there is no "not found" but a failure.
  Failure failure = failureOf([&] { files.probeLength("Q:\\PAF\\INDIV2.DAT", Access::Read); });
  EXPECT_EQ(failure.fileOp, FileOp::Open);
  EXPECT_EQ(failure.name, "Q:\\PAF\\INDIV2.DAT");
}

TEST(WindowsFiles, NamesAreTypedInCodePage437) {
  ScratchFolder folder("windows-files");
  WindowsFileSystem files(folder.root().string());
  files.replaceFile("\x82t\x82.txt", "summer");  // "été.txt" as typed on the DOS screen
  EXPECT_TRUE(fs::exists(folder.root() / fs::path(u8"\u00e9t\u00e9.txt")));
  EXPECT_EQ(files.probeLength("\x82T\x82.TXT", Access::Read), 6u);
}

namespace {

// Another program's handle on a file of the folder.
HANDLE heldElsewhere(const fs::path& path, DWORD access, DWORD sharing) {
  return ::CreateFileW(path.wstring().c_str(), access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

constexpr DWORD kEveryone = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

// A scanner holding REPEAT.$$$ open, sharing it with everyone: the file is
// written in place each time, and the holder reads what was written.
TEST(WindowsFiles, AFileAnotherProgramHoldsIsRewrittenInPlace) {
  ScratchFolder folder("windows-files");
  folder.put("REPEAT.$$$", "a much longer earlier record\r\n");
  WindowsFileSystem files(folder.root().string());
  HANDLE scanner = heldElsewhere(folder.root() / "REPEAT.$$$", GENERIC_READ, kEveryone);
  ASSERT_NE(scanner, INVALID_HANDLE_VALUE);
  for (std::string record : {"\"x\",1\r\n", "\"y\",2\r\n"}) {
    files.rewriteFile("repeat.$$$", record);
    EXPECT_EQ(folder.contents("REPEAT.$$$"), record);
    char seen[64] = {};
    DWORD got = 0;
    OVERLAPPED start{};
    ASSERT_TRUE(::ReadFile(scanner, seen, sizeof seen, &got, &start));
    EXPECT_EQ(std::string(seen, got), record);
  }
  files.remove("REPEAT.$$$");  // pending while the scanner holds it
  ::CloseHandle(scanner);
  EXPECT_FALSE(fs::exists(folder.root() / "REPEAT.$$$"));
}

// A read-only file is replaced, rewritten and removed, as on POSIX, where only
// the directory's permission counts.
TEST(WindowsFiles, AReadOnlyFileIsReplacedRewrittenAndRemovedAsOnPosix) {
  ScratchFolder folder("windows-files");
  WindowsFileSystem files(folder.root().string());
  const std::wstring path = (folder.root() / "REPEAT.$$$").wstring();
  using Make = std::function<void()>;
  for (const Make& make : {Make([&] { files.replaceFile("REPEAT.$$$", "new"); }),
                           Make([&] { files.rewriteFile("REPEAT.$$$", "new"); })}) {
    folder.put("REPEAT.$$$", "left over\r\n");
    ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    make();
    EXPECT_EQ(folder.contents("REPEAT.$$$"), "new");
    EXPECT_EQ(::GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  }
  ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  files.remove("REPEAT.$$$");
  EXPECT_FALSE(fs::exists(folder.root() / "REPEAT.$$$"));
}

// While an import writes a file (ReadWriteAlone), other programs may read it
// but not write it; one that holds it so that it cannot be written makes the
// open fail as in use, and is waited for briefly.
TEST(WindowsFiles, AFileWrittenIsSharedWithReadersOnlyAndAHolderIsInUse) {
  ScratchFolder folder("windows-files");
  folder.put("PAF/INDIV2.DAT", std::string(184, 'i'));
  const fs::path indiv = folder.root() / "PAF" / "INDIV2.DAT";
  WindowsFileSystem files(folder.root().string());
  {
    auto writing = files.openRecords("paf\\indiv2.dat", 92, Access::ReadWriteAlone);
    HANDLE writer = heldElsewhere(indiv, GENERIC_WRITE, kEveryone);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    if (writer != INVALID_HANDLE_VALUE) ::CloseHandle(writer);
    HANDLE reader = heldElsewhere(indiv, GENERIC_READ, kEveryone);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    ::CloseHandle(reader);
    writing->close();
  }
  for (DWORD sharing : {DWORD{0}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
    HANDLE other = heldElsewhere(indiv, GENERIC_READ | GENERIC_WRITE, sharing);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    Failure failure = failureOf([&] { files.openRecords("PAF\\INDIV2.DAT", 92, Access::ReadWriteAlone); });
    EXPECT_EQ(failure.cause, Cause::InUse);
    EXPECT_EQ(failure.fileOp, FileOp::Open);
    ::CloseHandle(other);
  }
  // A hold that ends within the brief wait is waited out.
  HANDLE other = heldElsewhere(indiv, GENERIC_READ | GENERIC_WRITE, 0);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  HANDLE letGo = ::CreateThread(
      nullptr, 0, [](void* held) -> DWORD { ::Sleep(300); return ::CloseHandle(static_cast<HANDLE>(held)) ? 0 : 1; },
      other, 0, nullptr);
  ASSERT_NE(letGo, nullptr);
  EXPECT_EQ(files.probeLength("PAF\\INDIV2.DAT", Access::ReadWrite), 184u);
  ::WaitForSingleObject(letGo, INFINITE);
  ::CloseHandle(letGo);
}

// The working directory's lock, which a carry-over holds while it writes
// REPEAT.$$$ and reads it back: another thread (as another copy would) finds
// it taken until it is let go; a lock on another folder is another lock, and
// the folder's name is matched whatever its case.
TEST(WindowsFiles, TheWorkingDirectorysLockIsAnotherCopysToWaitFor) {
  ScratchFolder folder("windows-files");
  folder.put("PAF/INDIV2.DAT", "x");
  WindowsFileSystem files(folder.root().string());
  auto lock = files.tryLockWorkingDirectory();
  ASSERT_NE(lock, nullptr);
  auto elsewhereFinds = [](const std::string& workingDirectory) {
    bool free = false;
    std::thread other([&] { free = WindowsFileSystem(workingDirectory).tryLockWorkingDirectory() != nullptr; });
    other.join();
    return free;
  };
  std::string upper = folder.root().string();
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_FALSE(elsewhereFinds(folder.root().string()));
  EXPECT_FALSE(elsewhereFinds(upper));
  EXPECT_TRUE(elsewhereFinds(folder.root().string() + "\\PAF"));
  lock.reset();
  EXPECT_TRUE(elsewhereFinds(folder.root().string()));
}
