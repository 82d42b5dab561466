#include "console/terminal_restore.h"

#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace console::terminal_restore {
namespace {

constexpr std::array kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Only what a signal handler may touch: plain data filled in before arming.
struct Saved {
  int fd = -1;
  termios modes{};
  char reset[256] = {};
  std::size_t resetLength = 0;
  struct sigaction earlier[kEndingSignals.size()] = {};
  bool caught[kEndingSignals.size()] = {};
  struct sigaction earlierResize {};
};
Saved saved;
volatile std::sig_atomic_t armed = 0;
volatile std::sig_atomic_t resized = 0;

void putBack() {
  if (!armed) return;
  armed = 0;
  tcsetattr(saved.fd, TCSANOW, &saved.modes);
  std::size_t done = 0;
  while (done < saved.resetLength) {
    ssize_t n = write(saved.fd, saved.reset + done, saved.resetLength - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
}

// The handler is reset to the default on entry (SA_RESETHAND), so re-raising
// ends the program as the signal would have.
void onEndingSignal(int signal) {
  int keptErrno = errno;
  putBack();
  raise(signal);
  errno = keptErrno;
}

void onResize(int) { resized = 1; }

}  // namespace

void arm(int ttyFd) {
  saved.fd = ttyFd;
  tcgetattr(ttyFd, &saved.modes);
  saved.resetLength = 0;
  armed = 1;
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    sigaction(kEndingSignals[i], nullptr, &saved.earlier[i]);
    saved.caught[i] = saved.earlier[i].sa_handler != SIG_IGN;
    if (!saved.caught[i]) continue;
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(kEndingSignals[i], &action, nullptr);
  }
  // Caught here, without restarting reads, so that a key wait notices it and
  // draws the screen again; the screen itself stays 80x25.
  struct sigaction resize {};
  resize.sa_handler = onResize;
  sigemptyset(&resize.sa_mask);
  sigaction(SIGWINCH, &resize, &saved.earlierResize);
}

void setResetBytes(std::string bytes) {
  std::size_t length = bytes.size() < sizeof saved.reset ? bytes.size() : sizeof saved.reset;
  saved.resetLength = 0;
  std::memcpy(saved.reset, bytes.data(), length);
  saved.resetLength = length;
}

void disarm() {
  armed = 0;
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    if (saved.caught[i]) sigaction(kEndingSignals[i], &saved.earlier[i], nullptr);
  sigaction(SIGWINCH, &saved.earlierResize, nullptr);
}

bool takeResize() {
  if (!resized) return false;
  resized = 0;
  return true;
}

}  // namespace console::terminal_restore
