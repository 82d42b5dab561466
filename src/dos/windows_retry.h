#pragma once
// The brief retries of the Win32 file system (brief_retry.h): which errors a
// passing hold of another program shows as, and the pause between two tries.
#include <windows.h>

#include "dos/brief_retry.h"

namespace dos {

// The file is open in another program in a way that bars this use, or its
// removal waits for such a program to close it.
inline bool heldByAnother(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_DELETE_PENDING;
}

// As heldByAnother, for making and removing a file: Windows shows a removal
// still pending as access denied.
inline bool heldOrRemovalPending(DWORD error) { return heldByAnother(error) || error == ERROR_ACCESS_DENIED; }

// Runs `attempt` (0, or the error of its try) as retriedBriefly does.
template <class Attempt>
DWORD triedBriefly(Attempt&& attempt, bool (*passing)(DWORD)) {
  return static_cast<DWORD>(retriedBriefly([&]() -> unsigned long { return attempt(); },
                                           [&](unsigned long error) { return passing(static_cast<DWORD>(error)); },
                                           [](int milliseconds) { ::Sleep(static_cast<DWORD>(milliseconds)); }));
}

}  // namespace dos
