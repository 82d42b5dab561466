/*
 * Checks directly on the in-memory file system that a read-only opening refuses writes without
 * changing the bytes, and that directories and malformed names throw instead of counting as
 * missing files.
 */
#include <gtest/gtest.h>

#include "dos/memory_file_system.h"

using namespace dos;

TEST(MemoryFilesLikeRealOnes, AFileOpenedForReadingRefusesWrites) {
  MemoryFileSystem files;
  files.setFile("MARR2.DAT", Bytes(56, 'm'));
  auto marriages = files.openRecords("marr2.dat", 28, Access::Read);
  EXPECT_THROW(marriages->write(1, Bytes(28, 0)), Failure);
  EXPECT_EQ(files.bytes("MARR2.DAT"), Bytes(56, 'm'));
}

TEST(MemoryFilesLikeRealOnes, DirectoriesAndRefusedNamesAreNoFiles) {
  MemoryFileSystem files;
  files.addDirectory("PAF");
  for (const std::string name : {"", "C:", "paf", "paf\\", "bad*name.txt"}) {
    try {
      files.probeLength(name, Access::Read);
      // Reached when the probe returns normally; it records the failure and lets the remaining
      // names run.
      ADD_FAILURE() << name;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.fileOp, FileOp::Open) << name;
      EXPECT_EQ(failure.name, name);
    }
    EXPECT_THROW(files.replaceFile(name, "x"), Failure) << name;
  }
}
