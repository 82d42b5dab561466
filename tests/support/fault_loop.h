#pragma once
// The closing check of a loop that sets a fault (a failure or a power loss)
// at each operation of a run. Counting the faults that fired is not enough: a
// loop whose faults never fire, or that stops short of the run's last
// operation, passes while testing nothing. A FaultLoop is told after each run
// whether its fault fired, and checks when it goes that every fault point of
// its range was run and fired, and, for a loop over a whole run, that a fault
// one past the last operation did not fire: the loop reached the end.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class FaultLoop {
 public:
  // Points first..lastOperation, then at least one past it.
  static FaultLoop toTheEnd(std::string what, std::uint64_t first, std::uint64_t lastOperation);
  // Points first..last within a longer run; nothing past them.
  static FaultLoop over(std::string what, std::uint64_t first, std::uint64_t last);
  FaultLoop(const FaultLoop&) = delete;
  FaultLoop& operator=(const FaultLoop&) = delete;
  ~FaultLoop();

  // The run with its fault at `point`: whether the fault fired. A point past
  // the range must not fire.
  void ran(std::uint64_t point, bool fired);

 private:
  FaultLoop(std::string what, std::uint64_t first, std::uint64_t last, bool toTheEnd);

  std::string what_;
  std::uint64_t first_, last_;
  bool toTheEnd_;
  std::set<std::uint64_t> reached_;
  std::vector<std::uint64_t> misfired_;
  bool pastTheEnd_ = false;
};
