/*
 * Answers key waits without a keyboard: the timed one sleeps before returning nothing, so a caller
 * polling it does not spin.
 */
#include "console/silent_console.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace console {

Key SilentConsole::waitKey() { throw std::logic_error("a screen waited for a key where no one can press one"); }

std::optional<Key> SilentConsole::waitKeyFor(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  return std::nullopt;
}

}  // namespace console
