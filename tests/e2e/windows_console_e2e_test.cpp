// The Windows program under wine with key events written into its console as
// Windows delivers them (by tests/windows/console_input): the ways a letter
// reaches a field, and Alt with a letter; and the console's control event.
// Runs when NOTEIN_E2E_WINDOWS names the Windows build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <termios.h>
#include <thread>

#include "program_run.h"

namespace e2e {
namespace {

// A key event as the console's input holds it (KEY_EVENT_RECORD).
struct Event {
  bool down;
  unsigned key;            // the virtual key
  unsigned character;      // UTF-16
  unsigned long state = 0;  // the control keys
  unsigned repeats = 1;
};

constexpr unsigned long kLeftAlt = 0x0002, kShift = 0x0010;
constexpr unsigned kAltKey = 0x12, kNumberPad0 = 0x60, kReturn = 0x0D;

std::vector<Event> keyPress(unsigned key, unsigned character, unsigned long state = 0, unsigned repeats = 1) {
  return {{true, key, character, state, repeats}, {false, key, character, state, 1}};
}

// Alt held while the digits are typed on the number pad: the character comes
// with Alt's release.
std::vector<Event> altNumberPad(const std::string& digits, unsigned character) {
  std::vector<Event> events{{true, kAltKey, 0, kLeftAlt}};
  for (char digit : digits) {
    const unsigned key = kNumberPad0 + static_cast<unsigned>(digit - '0');
    events.push_back({true, key, 0, kLeftAlt});
    events.push_back({false, key, 0, kLeftAlt});
  }
  events.push_back({false, kAltKey, character, 0});
  return events;
}

// Alt held while a letter key is pressed, as the console reports it.
std::vector<Event> altLetter(char letter, unsigned long state = kLeftAlt) {
  const unsigned key = static_cast<unsigned>(std::toupper(static_cast<unsigned char>(letter)));
  std::vector<Event> events{{true, kAltKey, 0, kLeftAlt}};
  for (Event e : keyPress(key, static_cast<unsigned char>(letter), state)) events.push_back(e);
  events.push_back({false, kAltKey, 0, 0});
  return events;
}

std::vector<Event> joined(std::initializer_list<std::vector<Event>> parts) {
  std::vector<Event> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class WindowsConsoleRun : public ProgramRun {
 protected:
  void SetUp() override {
    if (!windowsPrograms()) GTEST_SKIP() << "NOTEIN_E2E_WINDOWS names no Windows build";
  }

  // notein started by the helper, on the helper's console: the test's terminal.
  std::unique_ptr<PtyTerminal> startThroughHelper() {
    Programs programs = *windowsPrograms();
    const std::string build = std::getenv("NOTEIN_E2E_WINDOWS");
    programs.notein = {WINE_SCRIPT, build, build + "/console_input.exe", asNamedByPrograms(build + "/notein.exe")};
    return startProgram(programs, folder.path(), Launch{});
  }

  // The events go into the program's console, in order.
  void send(const std::vector<Event>& events) {
    std::ostringstream lines;
    for (const Event& e : events)
      lines << (e.down ? 1 : 0) << ' ' << e.key << ' ' << e.character << ' ' << e.state << ' ' << e.repeats << '\n';
    writeFile("console-input.tmp", lines.str());
    std::filesystem::rename(folder.file("console-input.tmp"), folder.file("console-input.txt"));
    ASSERT_TRUE(waitFor([&] { return !std::filesystem::exists(folder.file("console-input.txt")); }))
        << "the helper took no events";
  }

  static bool waitFor(const std::function<bool()>& condition) {
    for (auto end = std::chrono::steady_clock::now() + kWaitLimit; std::chrono::steady_clock::now() < end;) {
      if (condition()) return true;
      std::this_thread::sleep_for(20ms);
    }
    return condition();
  }
};

// é by Alt+0233 (the Windows code page) and by Alt+130 (the DOS one), a key
// held down that comes as one event with a count of 3, a pasted "Müller"
// whose ü no key has, and Alt with a letter in between, which types nothing.
TEST_F(WindowsConsoleRun, EveryWayALetterIsTypedReachesTheField) {
  auto t = startThroughHelper();
  ASSERT_TRUE(t->waitForText(23, 15, kContinuePrompt)) << t->dump();
  t->press("C");
  ASSERT_TRUE(t->waitForText(3, 14, "Drive:\\path\\ of PAF Data Files : ")) << t->dump();
  std::vector<Event> paste = joined({keyPress('M', 'M', kShift), altNumberPad("129", 0xFC)});
  for (char letter : std::string("ller")) paste = joined({paste, keyPress(std::toupper(letter), letter)});
  send(joined({altNumberPad("0233", 0xE9), altNumberPad("130", 0xE9), keyPress('X', 'x', 0, 3), altLetter('q'),
               altLetter('Q', kLeftAlt | kShift), paste}));
  const std::string typed = "\x82\x82xxxM\x81ller";
  ASSERT_TRUE(t->waitForText(3, 47, typed)) << t->dump();
  t->settle();
  EXPECT_EQ(t->rowTrimmed(3).substr(46), typed);
  EXPECT_TRUE(t->allBright(3, 47, static_cast<int>(typed.size())));
  send(keyPress(kReturn, '\r'));
  ASSERT_TRUE(t->waitForText(10, 25, "Path " + typed + "\\ not found")) << t->dump();
  t->press("q");
  auto ending = t->waitForExit();
  ASSERT_TRUE(ending) << t->dump();
  EXPECT_EQ(ending->status, 0);
}

// Alt+C is no C: the opening screen still waits, and the next key ends it on
// the terminated screen. Started from another program that shares its
// console, as from a command prompt, the program ends without waiting.
TEST_F(WindowsConsoleRun, AltWithCDoesNotContinueAtTheOpening) {
  auto t = startThroughHelper();
  ASSERT_TRUE(t->waitForText(23, 15, kContinuePrompt)) << t->dump();
  send(joined({altLetter('c'), altLetter('C', kLeftAlt | kShift), altLetter('c', 0x0001 /* right Alt */)}));
  t->settle(300ms);
  EXPECT_TRUE(t->waitForText(23, 15, kContinuePrompt, 0ms)) << t->dump();
  EXPECT_FALSE(t->waitForExit(200ms));
  send(keyPress('X', 'x'));
  auto ending = t->waitForExit();
  ASSERT_TRUE(ending) << t->dump();
  EXPECT_EQ(ending->status, 0);
  EXPECT_EQ(t->text(2, 34, 14), "* TERMINATED *");
}

// Wine hands Ctrl-C of the Unix terminal (SIGINT) to the program as the
// console's control event. The program puts the console back and ends,
// without a fault, wherever it waits.
TEST_F(WindowsConsoleRun, TheConsolesControlEventEndsTheProgramWithTheConsoleBack) {
  for (bool inField : {false, true}) {
    SCOPED_TRACE(inField ? "in a field" : "at the opening");
    auto t = startProgram(*windowsPrograms(), folder.path(), Launch{});
    ASSERT_TRUE(t->waitForText(23, 15, kContinuePrompt)) << t->dump();
    if (inField) {
      t->press("C");
      ASSERT_TRUE(t->waitForText(3, 14, "Drive:\\path\\ of PAF Data Files : ")) << t->dump();
    }
    t->sendSignal(SIGINT);
    auto ending = t->waitForExit();
    ASSERT_TRUE(ending) << t->dump();
    EXPECT_TRUE(ending->exited());
    EXPECT_EQ(t->output().find("Unhandled"), std::string::npos) << t->dump();
    termios modes{};
    ASSERT_EQ(t->lineSettings(modes), 0);
    EXPECT_TRUE(modes.c_lflag & ICANON);
    EXPECT_TRUE(modes.c_lflag & ECHO);
  }
}

}  // namespace
}  // namespace e2e
