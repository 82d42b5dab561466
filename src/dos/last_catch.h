#pragma once
// The last catch of every program: whatever escapes the call (a failure no
// route took, a fault of the program, memory that ran out) becomes one line
// on standard error and an exit status, never an abort.
#include <functional>
#include <ostream>

namespace dos {

// The status a call that stopped on an unexpected fault exits with.
inline constexpr int kUnexpectedFaultStatus = 3;

// Runs `call` and returns its status; anything it throws is told on `err` as
// "<program>: stopped: …" and gives kUnexpectedFaultStatus.
int withLastCatch(const char* program, std::ostream& err, const std::function<int()>& call) noexcept;

}  // namespace dos
