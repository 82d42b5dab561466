/*
 * Builds one disk for each subset of the unflushed writes and has it judged.
 */
#include "power_loss.h"

#include <gtest/gtest.h>

void forEachPowerLoss(dos::FaultFileSystem& faults, const dos::MemoryFileSystem& memory,
                      const std::function<void(dos::MemoryFileSystem& disk, std::uint64_t lost)>& judge) {
  if (!faults.crashed()) faults.crashNow(dos::CrashLoss::none());
  std::size_t unflushed = faults.unflushedWrites().size();
  ASSERT_LE(unflushed, 12u);
  // Three unflushed writes give masks 0 to 7, eight disks; each starts from a new copy, so a
  // judge's changes reach no later one.
  for (std::uint64_t lost = 0; lost < (std::uint64_t{1} << unflushed); ++lost) {
    dos::MemoryFileSystem disk = memory;
    for (const auto& [name, bytes] : faults.crashImages(dos::CrashLoss::mask(lost))) disk.setFile(name, bytes);
    judge(disk, lost);
  }
}
