#include "pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "console/cp437.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;
// The longest a screen is given to fall still: a program that keeps drawing
// (a run's progress) is read as it stands after this.
constexpr auto kSettleLimit = 5s;

const char* const kLocaleVariables[] = {"LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LINES", "COLUMNS"};

[[noreturn]] void startProgram(const Launch& launch) {
  if (!launch.directory.empty() && chdir(launch.directory.c_str()) != 0) _exit(126);
  // A test run started in the background ignores SIGINT and SIGQUIT, and the
  // program would inherit that; it is started as from a terminal instead.
  for (int signal : {SIGINT, SIGQUIT}) ::signal(signal, SIG_DFL);
  for (const char* name : kLocaleVariables) unsetenv(name);
  setenv("TERM", "xterm-256color", 1);
  for (const auto& [name, value] : launch.environment) setenv(name.c_str(), value.c_str(), 1);
  for (const std::string& name : launch.unset) unsetenv(name.c_str());
  std::vector<char*> argv{const_cast<char*>(launch.program.c_str())};
  for (const std::string& argument : launch.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(launch.program.c_str(), argv.data());
  _exit(127);
}

int colourIndex(const VTermColor& colour) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return -2;  // a direct colour, which this program never uses
}

// The terminal's own key for a DOS key without a character.
std::optional<VTermKey> terminalKey(const console::Key& key) {
  namespace k = console::keys;
  static const std::pair<console::Key, VTermKey> kKeys[] = {
      {k::Enter, VTERM_KEY_ENTER},   {k::Escape, VTERM_KEY_ESCAPE}, {k::Backspace, VTERM_KEY_BACKSPACE},
      {k::Up, VTERM_KEY_UP},         {k::Down, VTERM_KEY_DOWN},     {k::Left, VTERM_KEY_LEFT},
      {k::Right, VTERM_KEY_RIGHT},   {k::Home, VTERM_KEY_HOME},     {k::End, VTERM_KEY_END},
      {k::PageUp, VTERM_KEY_PAGEUP}, {k::PageDown, VTERM_KEY_PAGEDOWN}, {k::Insert, VTERM_KEY_INS},
      {k::Delete, VTERM_KEY_DEL}};
  for (const auto& [dos, terminal] : kKeys)
    if (dos == key) return terminal;
  for (int n = 1; n <= 12; ++n)
    if (k::function(n) == key) return static_cast<VTermKey>(VTERM_KEY_FUNCTION(n));
  return std::nullopt;
}

Ending endingOf(int waitStatus) {
  if (WIFSIGNALED(waitStatus)) return {-1, WTERMSIG(waitStatus)};
  return {WEXITSTATUS(waitStatus), 0};
}

}  // namespace

PtyTerminal::PtyTerminal(const Launch& launch) : rows_(launch.rows), columns_(launch.columns) {
  vterm_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, &PtyTerminal::onOutput, this);
  screen_ = vterm_obtain_screen(vterm_);
  // With the alternate screen modelled, a program that used it and left it
  // would leave the earlier, empty screen behind.
  vterm_screen_enable_altscreen(screen_, 1);
  static VTermScreenCallbacks callbacks{};
  callbacks.bell = &PtyTerminal::onBell;
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_reset(screen_, 1);

  winsize size{};
  if (launch.sizeTold) {
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(columns_);
  }
  child_ = forkpty(&master_, nullptr, nullptr, &size);
  if (child_ < 0) throw std::runtime_error("forkpty failed");
  if (child_ == 0) startProgram(launch);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyTerminal::~PtyTerminal() {
  stop();
  if (onRelease) onRelease(*this);
  if (master_ >= 0) close(master_);
  vterm_free(vterm_);
}

void PtyTerminal::stop() {
  if (ending_ || child_ <= 0) return;
  ::kill(child_, SIGKILL);
  int status = 0;
  waitpid(child_, &status, 0);
  ending_ = endingOf(status);
}

void PtyTerminal::onOutput(const char* bytes, std::size_t length, void* self) {
  // Answers from the terminal (replies to queries, typed keys) go to the program.
  static_cast<PtyTerminal*>(self)->send(std::string_view(bytes, length));
}

int PtyTerminal::onBell(void* self) {
  ++static_cast<PtyTerminal*>(self)->bells_;
  return 1;
}

void PtyTerminal::send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd wait{master_, POLLOUT, 0};
      poll(&wait, 1, 100);
      continue;
    }
    if (n <= 0) return;  // the program has gone
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PtyTerminal::sendSignal(int signal) {
  if (!ending_) ::kill(child_, signal);
}

void PtyTerminal::resize(int rows, int columns) {
  drain();  // what was drawn at the old size
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vterm_, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

int PtyTerminal::lineSettings(termios& modes) const { return tcgetattr(master_, &modes); }

void PtyTerminal::press(const console::Key& key) {
  if (auto terminal = terminalKey(key)) {
    vterm_keyboard_key(vterm_, *terminal, VTERM_MOD_NONE);
  } else if (key.size() == 1 && static_cast<unsigned char>(key[0]) < 32) {
    send(key);  // a control character as the Ctrl key makes it
  } else if (key.size() == 1) {
    vterm_keyboard_unichar(vterm_, console::cp437::toUnicode(static_cast<unsigned char>(key[0])), VTERM_MOD_NONE);
  } else {
    throw std::invalid_argument("no terminal key for this DOS key");
  }
}

void PtyTerminal::pressKeypad(std::string_view keys) {
  static const std::string_view kSigns = "*+,-./\r=";
  for (char key : keys) {
    VTermKey pad;
    if (key >= '0' && key <= '9') pad = static_cast<VTermKey>(VTERM_KEY_KP_0 + (key - '0'));
    else if (auto at = kSigns.find(key); at != std::string_view::npos)
      pad = static_cast<VTermKey>(VTERM_KEY_KP_MULT + static_cast<int>(at));
    else throw std::invalid_argument("no number pad key for this character");
    vterm_keyboard_key(vterm_, pad, VTERM_MOD_NONE);
  }
}

void PtyTerminal::type(std::string_view text) {
  for (char ch : text) press(console::Key(1, ch));
}

void PtyTerminal::typeLine(std::string_view text) {
  type(text);
  press(console::keys::Enter);
}

void PtyTerminal::takeIn(const char* bytes, std::size_t length) {
  output_.append(bytes, length);
  vterm_input_write(vterm_, bytes, length);
  if (rows_ >= console::kRows && !lastRowWritten_) lastRowWritten_ = rowTrimmed(console::kRows) != "";
}

// NOTEIN_E2E_TRICKLE=BYTES: the output is taken in that many bytes at a time,
// each wait looking at the screen between pieces, as a busy machine may hand
// it over; a test that reads a cell before the program has drawn it fails
// every time rather than now and then.
std::size_t PtyTerminal::trickle() {
  static const std::size_t bytes = [] {
    const char* setting = std::getenv("NOTEIN_E2E_TRICKLE");
    return setting ? static_cast<std::size_t>(std::strtoul(setting, nullptr, 10)) : 0;
  }();
  return bytes;
}

namespace {

// The bytes of `bytes` before a character whose UTF-8 has not all come yet:
// the emulator would show a character cut by a read as one it cannot read.
std::size_t wholeCharacters(std::string_view bytes) {
  for (std::size_t back = 1; back <= std::min<std::size_t>(3, bytes.size()); ++back) {
    const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return back < length ? bytes.size() - back : bytes.size();
  }
  return bytes.size();
}

// The end of a piece of about `wanted` bytes that does not cut a character.
std::size_t pieceEnd(std::string_view bytes, std::size_t wanted) {
  std::size_t end = std::min(wanted, bytes.size());
  while (end < bytes.size() && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) ++end;
  return end;
}

}  // namespace

void PtyTerminal::pump(std::chrono::milliseconds wait) {
  if (wholeCharacters(pending_) == 0) {
    // Once the program's side has closed, poll answers at once: the wait is
    // slept instead, so that a loop of waits does not spin.
    if (hungUp_) {
      if (wait.count() > 0) poll(nullptr, 0, static_cast<int>(wait.count()));
      return;
    }
    pollfd ready{master_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return;
    char buffer[4096];
    while (true) {
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) {
        pending_.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n == 0 || errno == EIO) hungUp_ = true;  // the program's side has closed, all read
      break;  // nothing more for now
    }
  }
  const std::string_view whole(pending_.data(), wholeCharacters(pending_));
  const std::size_t piece = trickle() == 0 ? whole.size() : pieceEnd(whole, trickle());
  takeIn(pending_.data(), piece);
  pending_.erase(0, piece);
}

void PtyTerminal::drain() {
  do {
    while (wholeCharacters(pending_) > 0) pump();
    pump();  // what came meanwhile
  } while (wholeCharacters(pending_) > 0);
}

bool PtyTerminal::ended() {
  if (ending_) return true;
  int status = 0;
  if (child_ <= 0 || waitpid(child_, &status, WNOHANG) != child_) return false;
  ending_ = endingOf(status);
  return true;
}

bool PtyTerminal::waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  auto deadline = Clock::now() + limit;
  while (true) {
    pump();
    if (condition()) {
      if (settlesAfterWaits) settle(100ms);
      return true;
    }
    // A program that has ended draws nothing more: once its last output is
    // in, the wait is over, and the failure shows the screen it left.
    if (ended()) {
      drain();
      if (condition()) return true;
      std::fprintf(stderr, "The program ended (%s %d) without the screen waited for.\n",
                   ending_->signal ? "signal" : "status", ending_->signal ? ending_->signal : ending_->status);
      return false;
    }
    if (Clock::now() >= deadline) return false;
    pump(10ms);
  }
}

bool PtyTerminal::waitForText(int row, int column, std::string_view wanted, std::chrono::milliseconds limit) {
  return waitUntil([&] { return text(row, column, static_cast<int>(wanted.size())) == wanted; }, limit);
}

bool PtyTerminal::waitAfterWork(const std::function<bool()>& condition, std::chrono::milliseconds still) {
  const auto deadline = Clock::now() + kWorkLimit;
  while (true) {
    const std::size_t before = output_.size();
    if (waitUntil(condition, std::min<std::chrono::milliseconds>(
                                 still, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()))))
      return true;
    if (ending_ || output_.size() == before || Clock::now() >= deadline) return false;
  }
}

bool PtyTerminal::waitForTextAfterWork(int row, int column, std::string_view wanted, std::chrono::milliseconds still) {
  return waitAfterWork([&] { return text(row, column, static_cast<int>(wanted.size())) == wanted; }, still);
}

void PtyTerminal::settle(std::chrono::milliseconds quiet) {
  auto deadline = Clock::now() + kSettleLimit;
  while (Clock::now() < deadline) {
    std::size_t before = output_.size();
    pump(quiet);
    if (output_.size() == before) return;
  }
}

std::optional<Ending> PtyTerminal::waitForExit(std::chrono::milliseconds limit) {
  auto deadline = Clock::now() + limit;
  while (!ended()) {
    if (Clock::now() >= deadline) return std::nullopt;
    pump(10ms);
  }
  pump(50ms);  // the last bytes the program wrote
  drain();
  return ending_;
}

long PtyTerminal::peakMemoryKb() const {
  std::ifstream status("/proc/" + std::to_string(child_) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

std::string PtyTerminal::text(int row, int column, int length) const {
  std::string out;
  for (int c = column; c < column + length && c <= columns_; ++c) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, c - 1}, &cell);
    char32_t shown = cell.chars[0] == 0 ? U' ' : cell.chars[0];
    auto byte = console::cp437::fromUnicode(shown);
    out.push_back(byte ? static_cast<char>(*byte) : '?');
  }
  return out;
}

std::string PtyTerminal::row(int r) const { return text(r, 1, columns_); }

std::string PtyTerminal::rowTrimmed(int r) const {
  std::string s = row(r);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

CellLook PtyTerminal::look(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return {colourIndex(cell.fg), colourIndex(cell.bg), cell.attrs.bold != 0};
}

bool PtyTerminal::allBright(int row, int column, int length) const {
  for (int c = column; c < column + length; ++c)
    if (!look(row, c).bright()) return false;
  return true;
}

bool PtyTerminal::allNormal(int row, int column, int length) const {
  for (int c = column; c < column + length; ++c)
    if (!look(row, c).normal()) return false;
  return true;
}

console::FieldSpot PtyTerminal::cursor() const {
  VTermPos at{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &at);
  return {at.row + 1, at.col + 1};
}

std::string PtyTerminal::dump() const {
  std::string s = "\n";
  for (int r = 1; r <= rows_; ++r) s += console::cp437::toUtf8(rowTrimmed(r)) + "|\n";
  return s;
}

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "notein-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

int runTool(const std::string& program, const std::vector<std::string>& arguments, const std::string& directory,
            std::string* printed, std::chrono::milliseconds limit) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
  pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    dup2(pipeEnds[1], STDERR_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(pipeEnds[1]);
  // A tool that hangs is stopped rather than holding up the tests.
  auto deadline = Clock::now() + limit;
  std::string out;
  char buffer[4096];
  while (true) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd ready{pipeEnds[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
      kill(child, SIGKILL);
      break;
    }
    ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (printed) *printed = out;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace e2e
