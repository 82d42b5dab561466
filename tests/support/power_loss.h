#pragma once
// Every disk a power loss may leave: after a run over the fault layer, each
// set of the writes not yet flushed is lost in turn.
#include <cstdint>
#include <functional>

#include "dos/fault_file_system.h"
#include "dos/memory_file_system.h"

// Calls `judge` with each disk state (the files `memory` holds under `faults`,
// with the unflushed writes of mask `lost` taken away); at most 2^12 of them.
// Cuts the power first when the run ended before its crash point.
void forEachPowerLoss(dos::FaultFileSystem& faults, const dos::MemoryFileSystem& memory,
                      const std::function<void(dos::MemoryFileSystem& disk, std::uint64_t lost)>& judge);
