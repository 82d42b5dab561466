/*
 * Cuts the undo off at every operation in three ways and has each resulting disk judged. A clean
 * run first counts the operations, which sets the range of the three fault loops.
 */
#include "undo_faults.h"

#include <gtest/gtest.h>

#include "fault_loop.h"
#include "journal/undo_restore.h"

void forEachUndoCutOff(const dos::MemoryFileSystem& disk, const std::string& dataDir,
                       const std::function<dos::CrashLoss(std::uint64_t k)>& otherLoss,
                       const std::function<void(dos::MemoryFileSystem& left, const std::string& where)>& judge) {
  std::uint64_t operations = 0;
  {
    dos::MemoryFileSystem copy = disk;
    dos::FaultFileSystem counting(copy);
    ASSERT_EQ(journal::undoLastImport(counting, dataDir, "later").status, 0);
    operations = counting.operationCount();
  }
  // Failing once: operations 1 to the last; a power loss: when operation k + 1
  // is attempted, so from k = 0 on. One past the last, neither happens.
  FaultLoop failing = FaultLoop::toTheEnd("failing once", 1, operations);
  // With 10 operations, crash points 0 to 9 must fire, 9 striking as the tenth is attempted; 10
  // and 11 must not. Failing once covers 1 to 10, and only 11 lies past it.
  FaultLoop allLost = FaultLoop::toTheEnd("power loss losing every unflushed write", 0, operations - 1);
  FaultLoop otherLost = FaultLoop::toTheEnd("power loss losing some unflushed writes", 0, operations - 1);
  for (std::uint64_t k = 0; k <= operations + 1; ++k) {
    for (int way = 0; way < 3; ++way) {
      if (way == 0 && k == 0) continue;  // there is no operation 0 to fail
      dos::MemoryFileSystem left = disk;
      dos::FaultFileSystem faults(left);
      if (way == 0) faults.failOnce(k);
      if (way == 1) faults.crashAfter(k, dos::CrashLoss::all());
      if (way == 2) faults.crashAfter(k, otherLoss(k));
      journal::undoLastImport(faults, dataDir, "later");
      if (way == 0) failing.ran(k, faults.injectedFailures() > 0);
      if (way > 0) (way == 1 ? allLost : otherLost).ran(k, faults.crashed());
      // Comes after ran() has read crashed(); cutting the power earlier would make every point
      // look fired. A run that failed once is judged without a power cut.
      if (way > 0 && !faults.crashed()) faults.crashNow();
      judge(left, "way " + std::to_string(way) + " at " + faults.describe(k));
    }
  }
}
