/*
 * Exercises the in-memory DOS file system: text read line by line, fixed-length records read by
 * 1-based number, and a missing directory told apart from a missing file.
 */
#include <gtest/gtest.h>

#include "dos/memory_file_system.h"

using namespace dos;

TEST(TextLines, AllLineEndsAndCtrlZ) {
  MemoryFileSystem fs;
  // The second \r\n in a row yields an empty line, and the 0x1A byte ends the text, so "ignored"
  // is not returned.
  fs.setFile("T.TXT", std::string_view("one\r\ntwo\nthree\rfour\r\n\r\nafter\x1aignored"));
  auto text = fs.openText("t.txt");
  std::vector<std::string> lines;
  while (!text->atEnd()) lines.push_back(text->readLine());
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four", "", "after"}));
}

TEST(MemoryFiles, RecordsPastTheEndReadAsZeros) {
  MemoryFileSystem fs;
  fs.setFile("DB\\INDIV2.DAT", Bytes(100, 7));
  auto file = fs.openRecords("db/indiv2.dat", 92, Access::ReadWrite);
  // Record 2 starts at offset 92 of a 100-byte file, so bytes 0 to 7 come from the file and the
  // rest are filled with zeros.
  Bytes second = file->read(2);
  EXPECT_EQ(second[7], 7);
  EXPECT_EQ(second[8], 0);
  EXPECT_EQ(file->read(5), Bytes(92, 0));
  EXPECT_THROW(file->read(0), Failure);
}

TEST(MemoryFiles, MissingDirectoryFailsMissingFileIsNothing) {
  MemoryFileSystem fs;
  fs.addDirectory("PAF");
  EXPECT_EQ(fs.probeLength("PAF\\indiv2.dat", Access::ReadWrite), std::nullopt);
  try {
    fs.probeLength("NOPE\\indiv2.dat", Access::ReadWrite);
    FAIL();
  } catch (const Failure& f) {
    EXPECT_EQ(f.fileOp, FileOp::Open);
    EXPECT_EQ(f.name, "NOPE\\indiv2.dat");
  }
}
