// A text saved over after its survey, while a screen waited or the import
// waited for the lock: before the first write it is surveyed again, and the
// survey's questions come back, on the screens or answered by the flags of a
// command-line import, unless the answers given answer every one of them.
// Whatever it comes to, the note pads get what they would have got had the
// file held the new text from the start, or nothing at all.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console/virtual_console.h"
#include "database_builder.h"
#include "dos/text_changed_at_lock.h"
#include "note_chains.h"
#include "program/command_line_import.h"
#include "screen_test.h"

namespace changedtext {

using console::keys::Enter;
using session::Step;
using Keys = std::vector<console::Key>;

const std::string kText = "LETTER.TXT";

std::string repeated(const std::string& line, std::size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += line;
  return text;
}

// The texts, by what their surveys find.
const std::string kAscii = "A letter from the farm.\r\nAll is well here.\r\n";
const std::string kOtherAscii = "A letter from the mill.\r\nThe harvest is in, and the roof is mended.\r\n";
const std::string kLong = "From the farm.\r\n" + repeated("and the long road to the market town ", 130) + "\r\n";
const std::string kOtherLong = "From the mill.\r\n" + repeated("over the hills and far away to the sea ", 100) + "\r\n";
const std::string kLarge = repeated("A line of the family chronicle, one of very many.\r\n", 20000);
const std::string kOtherLarge = repeated("Another line of the chronicle, kept by the same hand.\r\n", 21000);
// Windows-1250, which the survey finds by itself.
const std::string kPolish = "Pozdrowienia z \xa3odzi, od pani W\xf3jcik: za\xbf\xf3\xb3\xe6 g\xea\x9cl\xb9 "
                            "ja\x9f\xf1, Krak\xf3w i Gda\xf1sk.\r\n";
const std::string kOtherPolish = "Pani W\xf3jcik pisze z \xa3odzi: za\xbf\xf3\xb3\xe6 g\xea\x9cl\xb9 ja\x9f\xf1, "
                                 "a w Gda\xf1sku \xbf\xf3\xb3te li\x9c\x63ie.\r\n";
// Windows-1252.
const std::string kWestern = "Caf\xe9 cr\xe8me au d\xe9jeuner, l'\xe9l\xe8ve na\xefve et la m\xe8re.\r\n";
const std::string kOtherWestern = "La f\xeate de No\xebl chez la fr\xe8re, d\xe9j\xe0 pr\xeate et tr\xe8s g\xe9n\xe9reuse.\r\n";
// UTF-8 with accented letters; with a byte-order mark; and Chinese, which
// loses more than one character in ten.
const std::string kUtf8 = "Gr\xc3\xbc\xc3\x9f\x65 aus M\xc3\xbcnchen, von J\xc3\xbcrgen M\xc3\xbcller.\r\n";
const std::string kMarkedUtf8 = "\xef\xbb\xbfGr\xc3\xbc\xc3\x9f\x65 aus K\xc3\xb6ln.\r\n";
const std::string kChinese = "Li \xe6\x9d\x8e\xe5\xb0\x8f\xe9\xbe\x99 \xe7\x8e\x8b\xe5\xbc\xa0\xe9\x99\x88\xe6\x9e\x97\r\n";

struct Database {
  Database() {
    paftools::DatabaseBuilder db;
    db.add({.surname = "Smith", .givenName = "John"});
    db.add({.surname = "Jones", .givenName = "Mary", .sex = 'F', .notes = {"Born in Leeds."}});
    files.addDirectory("PAF");
    db.write(files, "PAF\\");
  }
  std::vector<dos::Bytes> written() const {
    return {files.bytes("PAF\\indiv2.dat"), files.bytes("PAF\\notes2.dat")};
  }
  dos::TextChangedAtLock files;
};

// ---- On the screens ----

// One session: the setup, the survey answered with `surveyKeys`, RIN 2 and
// its candidate confirmed, which starts the import.
struct Screens : Database {
  explicit Screens(const std::string& text, const std::vector<console::Key>& surveyKeys) {
    files.setFile(kText, std::string_view(text));
    s.clock = [] { return std::string("2026-12-25 10:00:00"); };
    screen.press("c");
    screen.typeLine("PAF");
    screen.typeLine("");
    screen.typeLine(kText);
    screen.press(Enter);
    for (const console::Key& key : surveyKeys) screen.press(key);
    screen.press("s");
    screen.typeLine("2");
    screen.press("y");
  }
  Step run(Step from) { return runUntilWaiting(s, importRun, from); }
  std::string log() const { return files.text("PAF\\NOTEIN.LOG"); }

  console::VirtualConsole screen;
  session::Session s{screen, files};
  append::ImportRun importRun;
};

struct ScreensCase {
  const char* name;
  std::string before;                      // the text the survey looked at
  std::vector<console::Key> beforeKeys;    // its survey's answers
  std::string after;                       // the text the import finds
  std::string asked;                       // what the screen shows when the import asks again; empty: nothing
  std::vector<console::Key> answers;       // the answers to the questions asked again
  std::optional<std::vector<console::Key>> fresh;  // the survey's answers had the file held `after` from the start;
                                                   // none: the import ends without writing
};

std::vector<ScreensCase> screensCases() {
  return {
      // The profile unchanged and no question to ask: the new bytes, without a word.
      {"SameProfileNewBytes", kAscii, {}, kOtherAscii, "", {}, Keys{}},
      {"StillLongLines", kLong, {"w"}, kOtherLong, "", {}, Keys{"w"}},
      {"StillLarge", kLarge, {"p"}, kOtherLarge, "", {}, Keys{"p"}},
      {"SameSetOtherWords", kPolish, {"a", "p"}, kOtherPolish, "", {}, Keys{"a", "p"}},
      // The set the user stepped to holds for the new text of the same kind.
      {"TheSetChosenHolds", kWestern, {"n", "p"}, kOtherWestern, "", {}, Keys{"n", "p"}},
      {"NowPlainAscii", kPolish, {"p"}, kAscii, "", {}, Keys{}},
      {"LongLinesGone", kLong, {"p"}, kAscii, "", {}, Keys{}},
      // A question the first survey did not ask: its screens come back.
      {"NowLongLines", kAscii, {}, kLong, "***  NOTE  ***", {"w"}, Keys{"w"}},
      {"NowLarge", kAscii, {}, kLarge, "*** WARNING ***", {"p"}, Keys{"p"}},
      {"NowACharacterSet", kAscii, {}, kPolish, "*** CHARACTER SET ***", {"p"}, Keys{"p"}},
      {"AnotherSetFound", kPolish, {"p"}, kUtf8, "*** CHARACTER SET ***", {"a", "p"}, Keys{"a", "p"}},
      {"NowMarked", kUtf8, {"p"}, kMarkedUtf8, "*** CHARACTER SET ***", {"p"}, Keys{"p"}},
      {"LargeAndLongTogether", kAscii, {}, kLarge + kLong, "*** WARNING ***", {"p", "p"}, Keys{"p", "p"}},
      // Quit at a question asked again, or a text that cannot be stored: nothing written.
      {"QuitAtTheNote", kAscii, {}, kLong, "***  NOTE  ***", {"q"}, std::nullopt},
      {"QuitAtTheCharacterSet", kAscii, {}, kPolish, "*** CHARACTER SET ***", {"q"}, std::nullopt},
      {"NowUnfaithful", kUtf8, {"p"}, kChinese, "the text cannot be stored faithfully.", {"q"}, std::nullopt},
  };
}

void PrintTo(const ScreensCase& c, std::ostream* out) { *out << c.name; }

class ChangedOnTheScreens : public ::testing::TestWithParam<ScreensCase> {};

TEST_P(ChangedOnTheScreens, AskedAgainOnlyWhereTheAnswersDoNotHold) {
  const ScreensCase& c = GetParam();
  Screens changed(c.before, c.beforeKeys);
  const std::vector<dos::Bytes> before = changed.written();
  changed.files.textFile = kText;
  changed.files.changed = c.after;
  Step waiting = changed.run(Step::Opening);
  EXPECT_TRUE(changed.files.changed.empty());  // the import took the lock
  if (c.asked.empty()) {
    EXPECT_EQ(waiting, Step::FinishTitled) << changed.screen.dump();
  } else {
    ASSERT_EQ(waiting, Step::Append) << changed.screen.dump();
    EXPECT_NE(changed.screen.dump().find(c.asked), std::string::npos) << changed.screen.dump();
    EXPECT_EQ(changed.written(), before);  // asked before the first write
    for (const console::Key& key : c.answers) changed.screen.press(key);
  }
  changed.screen.press("n");
  EXPECT_EQ(changed.run(waiting), Step::End) << changed.screen.dump();
  EXPECT_FALSE(changed.importRun.holdsLock());
  EXPECT_TRUE(paftools::checkNotes(changed.files, "PAF\\").empty());

  if (!c.fresh) {
    EXPECT_EQ(changed.written(), before);
    EXPECT_NE(changed.log().find("quit before its first write"), std::string::npos) << changed.log();
    return;
  }
  Screens fresh(c.after, *c.fresh);
  fresh.screen.press("n");
  ASSERT_EQ(fresh.run(Step::Opening), Step::End) << fresh.screen.dump();
  EXPECT_NE(changed.written(), before);
  EXPECT_EQ(changed.written(), fresh.written());
  EXPECT_EQ(changed.log(), fresh.log());
}

INSTANTIATE_TEST_SUITE_P(Texts, ChangedOnTheScreens, ::testing::ValuesIn(screensCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A text changed once more while its questions were asked again is looked at
// once more; one that changes again at every look stops the import before
// its first write, as a text that cannot be read.
class ChangingAtEveryLook : public dos::TextChangedAtLock {
 public:
  std::unique_ptr<dos::TextFile> openText(const std::string& name) override {
    if (changes > 0 && name == kText) {
      --changes;
      setFile(kText, std::string_view(kAscii + std::to_string(changes) + "\r\n"));
    }
    return TextChangedAtLock::openText(name);
  }
  int changes = 0;
};

TEST(ChangedOnTheScreens, ATextThatKeepsChangingStopsTheImport) {
  for (int changes : {2, 1000}) {
    SCOPED_TRACE(changes);
    paftools::DatabaseBuilder db;
    db.add({.surname = "Smith", .givenName = "John"});
    ChangingAtEveryLook files;
    files.addDirectory("PAF");
    db.write(files, "PAF\\");
    files.setFile(kText, std::string_view(kAscii));
    const dos::Bytes notes = files.bytes("PAF\\notes2.dat");
    console::VirtualConsole screen;
    session::Session s(screen, files);
    append::ImportRun run;
    session::SessionSettings& v = s.settings;
    chooseFiles(v, "PAF\\", kText);
    ASSERT_EQ(runUntilWaiting(s, run, Step::Survey), Step::SpecificOrAll);
    v.importMode = "S";
    v.currentRin = 1;
    files.changes = changes;
    Step next = runUntilWaiting(s, run, Step::Append);
    if (changes == 2) {
      EXPECT_EQ(next, Step::FinishTitled) << screen.dump();
      EXPECT_NE(files.bytes("PAF\\notes2.dat"), notes);
      EXPECT_EQ(paftools::readNotePad(files, "PAF\\", 1).lines.back(), "0");  // the text as last read
    } else {
      EXPECT_EQ(next, Step::RestartWait) << screen.dump();
      EXPECT_NE(screen.dump().find("LETTER.TXT could not be read: it changed again each time it was read"),
                std::string::npos)
          << screen.dump();
      EXPECT_EQ(files.bytes("PAF\\notes2.dat"), notes);
    }
    EXPECT_FALSE(run.holdsLock());
  }
}

// ---- From the command line ----

struct CommandLineCase {
  const char* name;
  std::string before, after;
  program::ImportCall flags;  // the answers; DIR, TEXTFILE and the RIN are set by the test
  int status;                 // of the import that finds `after`
  std::string says;           // part of its line
};

program::ImportCall flags(void (*set)(program::ImportCall&) = nullptr) {
  program::ImportCall call;
  if (set) set(call);
  return call;
}

std::vector<CommandLineCase> commandLineCases() {
  using program::ImportCall;
  return {
      {"SameProfileNewBytes", kAscii, kOtherAscii, flags(), 0, "added"},
      {"SameSetOtherWords", kWestern, kOtherWestern, flags([](ImportCall& c) { c.charset = "iso-8859-1"; }), 0, "added"},
      {"NowACharacterSetUnanswered", kAscii, kPolish, flags(), 1, "--ascii stores them in plain ASCII"},
      {"NowACharacterSetAnswered", kAscii, kPolish, flags([](ImportCall& c) { c.ascii = true; }), 0, "added"},
      {"TheCharsetGivenFitsTheNewText", kAscii, kPolish, flags([](ImportCall& c) { c.charset = "cp852"; }), 0,
       "added"},
      {"TheCharsetGivenNoLongerFits", kWestern, kMarkedUtf8,
       flags([](ImportCall& c) { c.charset = "Windows-1252"; }), 1, "cannot be read as Windows-1252"},
      {"NowUnfaithful", kUtf8, kChinese, flags([](ImportCall& c) { c.charset = "UTF-8"; }), 1,
       "cannot be stored faithfully"},
      {"NowLongLinesUnanswered", kAscii, kLong, flags(), 1, "--wrap wraps them"},
      {"NowLongLinesAnswered", kAscii, kLong, flags([](ImportCall& c) { c.wrap = true; }), 0, "added"},
  };
}

void PrintTo(const CommandLineCase& c, std::ostream* out) { *out << c.name; }

class ChangedFromTheCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

// The flags answer the new survey as they answered the first; a refusal
// writes nothing, and an import writes what the new text from the start
// would have given.
TEST_P(ChangedFromTheCommandLine, TheFlagsAnswerTheNewSurvey) {
  const CommandLineCase& c = GetParam();
  program::ImportCall call = c.flags;
  call.dataDir = "PAF";
  call.textFile = kText;
  call.target = program::ImportTarget::Rin;
  call.rin = "2";

  Database changed;
  changed.files.setFile(kText, std::string_view(c.before));
  const std::vector<dos::Bytes> before = changed.written();
  changed.files.textFile = kText;
  changed.files.changed = c.after;
  std::ostringstream out, err;
  EXPECT_EQ(program::runImportCall(call, changed.files, out, err), c.status) << out.str();
  EXPECT_TRUE(changed.files.changed.empty());
  EXPECT_NE(out.str().find(c.says), std::string::npos) << out.str();
  EXPECT_TRUE(paftools::checkNotes(changed.files, "PAF\\").empty());
  if (c.status != 0) {
    EXPECT_EQ(changed.written(), before);
    EXPECT_NE(changed.files.text("PAF\\NOTEIN.LOG").find("refused before its first write"), std::string::npos);
    return;
  }
  Database fresh;
  fresh.files.setFile(kText, std::string_view(c.after));
  std::ostringstream freshOut;
  ASSERT_EQ(program::runImportCall(call, fresh.files, freshOut, err), 0) << freshOut.str();
  EXPECT_EQ(out.str(), freshOut.str());
  EXPECT_EQ(changed.written(), fresh.written());
}

INSTANTIATE_TEST_SUITE_P(Texts, ChangedFromTheCommandLine, ::testing::ValuesIn(commandLineCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace changedtext
