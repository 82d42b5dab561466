// What only the Win32 file layer does (what every file system does is in the
// file system contract): real drive letters, DOS device names refused, names
// typed in code page 437.
#include <gtest/gtest.h>

#include <filesystem>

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
