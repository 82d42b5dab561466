#pragma once
// The undo cut off at each of its operations: failing once there, or the
// power lost when it is attempted, each over a fresh copy of the disk.
#include <cstdint>
#include <functional>
#include <string>

#include "dos/fault_file_system.h"
#include "dos/memory_file_system.h"

// Runs notein --undo over a copy of `disk` for every point: failing once at
// each operation, and the power lost when each is attempted, losing every
// unflushed write, then losing `otherLoss(k)` of them. After each it calls
// `judge` with the disk left (the power cut there at the end when it was
// not) and words for where the undo was cut off. Every point is checked to
// have been reached, and one past the last to leave the undo whole.
void forEachUndoCutOff(const dos::MemoryFileSystem& disk, const std::string& dataDir,
                       const std::function<dos::CrashLoss(std::uint64_t k)>& otherLoss,
                       const std::function<void(dos::MemoryFileSystem& left, const std::string& where)>& judge);
