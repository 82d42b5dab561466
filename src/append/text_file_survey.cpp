#include "append/append.h"
#include "text/note_limits.h"
#include "text/text_character_set.h"
#include "text/text_profile.h"
#include "console/screen.h"
#include "session/answers.h"

namespace append {

using console::LineEnd;
using session::Question;
using session::Step;

namespace {

bool proceeds(const console::Key& key) { return console::isKey(key, 'P'); }

// A large file may run into the line limit of a note pad; true to go on.
bool largeFileWarning(session::Session& s, std::uint64_t size) {
  console::Console& c = s.screen;
  console::ClearScreen(c);
  console::writeBrightAt(c, 9, 30, "*** WARNING ***", LineEnd::Ends);
  std::string sizeText = console::numberText(static_cast<double>(size));
  std::string limit = std::to_string(kNoteLineLimit);
  console::ShowHotKeys(c, 11, 12, {"The file you are importing is ", sizeText, " bytes long."}, LineEnd::Ends);
  console::writeAt(c, 12, 12, "If the total of lines in the text you are adding and", LineEnd::Ends);
  console::writeAt(c, 13, 12, "the lines already in this individuals note pad are", LineEnd::Ends);
  console::ShowHotKeys(c, 14, 12, {"more than ", limit + " ", "then input will terminate with "}, LineEnd::Ends);
  console::ShowHotKeys(c, 15, 12, {"the input of line number ", limit, "."}, LineEnd::Ends);
  console::ShowHotKeys(c, 18, 20, {"Do you want to <", "P", ">roceed or <", "Q", ">uit ?"}, LineEnd::Ends);
  if (!proceeds(session::askKey(s, Question::LargeText))) return false;
  for (int row = 8; row <= 18; ++row) console::BlankAt(c, row, 10, 60);
  console::writeBrightAt(c, 12, 27, "**  STANDBY  **", LineEnd::Ends);
  return true;
}

// Drawn over whatever the screen shows; true to go on.
bool longLineNote(session::Session& s) {
  console::Console& c = s.screen;
  console::ErrorBeep(c);
  console::ErrorBeep(c);
  console::BlankAt(c, 10, 15, 40);
  console::writeBrightAt(c, 10, 29, "***  NOTE  ***", LineEnd::Ends);
  console::writeAt(c, 12, 15, "Your lines are more than 80 characters long !", LineEnd::Ends);
  console::writeAt(c, 13, 14, "Proper display formatting in PAF may not occur !", LineEnd::Ends);
  console::ShowHotKeys(c, 15, 18, {"Do you want to <", "P", ">roceed or <", "Q", ">uit "}, LineEnd::Ends);
  if (!proceeds(session::askKey(s, Question::LongLines))) return false;
  for (int row : {10, 12, 13, 15}) console::BlankAt(c, row, 10, 55);
  return true;
}

// What will not be stored as it stands, said before anything is written;
// true to go on.
bool characterNote(session::Session& s, const TextProfile& profile) {
  console::Console& c = s.screen;
  console::ClearScreen(c);
  console::writeBrightAt(c, 9, 29, "*** CHARACTER SET ***", LineEnd::Ends);
  console::ShowHotKeys(c, 11, 12, {"The text is read as ", characterSetName(*profile.characterSet), "."},
                       LineEnd::Ends);
  std::string plainForms = console::numberText(static_cast<double>(profile.plainForms));
  console::ShowHotKeys(c, 12, 12, {"Characters stored in a plain form :", plainForms}, LineEnd::Ends);
  if (!profile.examples.empty()) {
    std::string examples;
    for (const std::string& example : profile.examples) examples += (examples.empty() ? "" : ", ") + example;
    console::writeAt(c, 13, 12, "  for example " + examples, LineEnd::Ends);
  }
  std::string leftOut = console::numberText(static_cast<double>(profile.leftOut));
  console::ShowHotKeys(c, 14, 12, {"Characters left out               :", leftOut}, LineEnd::Ends);
  if (profile.tabs > 0)
    console::writeAt(c, 15, 12, "Tabs become blanks up to the next multiple of 8 columns.", LineEnd::Ends);
  console::ShowHotKeys(c, 18, 20, {"Do you want to <", "P", ">roceed or <", "Q", ">uit ?"}, LineEnd::Ends);
  if (!proceeds(session::askKey(s, Question::CharacterSet, characterSetName(*profile.characterSet)))) return false;
  for (int row = 8; row <= 18; ++row) console::BlankAt(c, row, 10, 60);
  return true;
}

}  // namespace

Step TextFileSurvey(session::Session& s) {
  auto text = s.files.openText(s.settings.textFile);
  std::uint64_t size = text->length();
  TextBytes bytes(*text);
  TextProfile profile = profileText(bytes);
  text->close();
  if (!profile.characterSet) failNotAText(s.settings.textFile);
  if (size >= kLargeTextBytes && !largeFileWarning(s, size)) return session::quit(s, Step::FinishUntitled);
  if (profile.longLine && !longLineNote(s)) return Step::Terminated;
  if (!profile.storedAsItStands() && !characterNote(s, profile)) return session::quit(s, Step::FinishUntitled);
  return Step::SpecificOrAll;
}

}  // namespace append
