#pragma once
// Another program's brief hold on a file (a virus scanner, an indexer, a
// backup) makes an operation fail for a moment: the file is in use, or a
// removal of it is still pending. Such an operation is tried again a few
// times within about a second before its failure counts.
namespace dos {

inline constexpr int kBriefTries = 8;          // the first try and seven more
inline constexpr int kBriefPauseMilliseconds = 125;  // 7 pauses: under a second in all

// Runs `attempt` until it succeeds (returns 0), fails in a way `passing` does
// not call passing, or kBriefTries tries are spent, calling `pause` with
// kBriefPauseMilliseconds between two tries. Returns the last try's error
// code, 0 for success.
template <class Attempt, class Passing, class Pause>
unsigned long retriedBriefly(Attempt&& attempt, Passing&& passing, Pause&& pause) {
  unsigned long error = attempt();
  for (int tried = 1; error != 0 && tried < kBriefTries && passing(error); ++tried) {
    pause(kBriefPauseMilliseconds);
    error = attempt();
  }
  return error;
}

}  // namespace dos
