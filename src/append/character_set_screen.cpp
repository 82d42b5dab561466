/*
 * Lets the user settle how the bytes of a text become stored characters. A loop summarizes the
 * text under the current reading, draws the result and asks for a key; N and A change the reading,
 * and the next turn summarizes and draws it afresh, so what P returns is what the screen shows.
 * The drawing function also decides: when it returns false the text cannot be stored, and the one
 * key asked for after it ends in a quit.
 */
#include "append/character_set_screen.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "append/text_choice.h"
#include "text/text_character_set.h"
#include "text/text_summary.h"
#include "console/screen.h"
#include "session/answers.h"

namespace append {

using console::LineEnd;

namespace {

constexpr int kLeft = 5;
// Goes with kLeft + 2, the column the indented rows start in: 80 - 7 + 1 = 74. Moving kLeft calls
// for a new width.
constexpr std::size_t kIndentedWidth = 74;  // from column 7 to the screen's last column

std::string countText(std::uint64_t count) { return console::numberText(static_cast<double>(count)); }

// Gives at least four hex digits and more where needed: 0xE9 becomes U+00E9, 0x1F600 becomes
// U+1F600. Even eight digits with the prefix and the closing zero fit the 16 bytes.
std::string codePointText(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

// "12.5%": the share of the text's characters, to a tenth, never shown as 0.
std::string shareText(std::uint64_t part, std::uint64_t whole) {
  // Rounds up in tenths of a percent: 1 of 3000 gives (1000 + 2999) / 3000 = 1, shown as 0.1%, and
  // 1 of 8 gives 1007 / 8 = 125, shown as 12.5%. An empty text would otherwise divide by 0.
  std::uint64_t tenths = whole == 0 ? 0 : (part * 1000 + whole - 1) / whole;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
}

// Cuts at the right, so the line number or code point at the start of the row stays visible.
std::string fitted(std::string text) {
  if (text.size() > kIndentedWidth) text.resize(kIndentedWidth);
  return text;
}

std::string lineText(const text::StoredLine& line) {
  return "line " + console::plainNumberText(line.lineNumber) + ": " + line.stored;
}

// Draws the screen for one reading; true when the text can be stored.
bool draw(console::Console& c, const text::TextReading& reading, const text::ReadingSummary& summary, bool canStep) {
  console::ClearScreen(c);
  console::writeBrightAt(c, 2, 29, "*** CHARACTER SET ***", LineEnd::Ends);
  console::ShowHotKeys(c, 4, kLeft, {"The text is read as ", text::characterSetName(reading.set), "."}, LineEnd::Ends);
  if (summary.mixedLines > 0) {
    std::string count = console::plainNumberText(static_cast<double>(summary.mixedLines));
    console::writeAt(c, 5, kLeft,
                     summary.mixedLines == 1
                         ? "1 line was mixed: its bytes that are not UTF-8 are read as Windows-1252."
                         : count + " lines were mixed: their bytes that are not UTF-8 are read as Windows-1252.",
                     LineEnd::Ends);
  }
  console::writeAt(c, 6, kLeft,
                   reading.letters == text::Letters::PlainAscii
                       ? "Every character above 127 is stored in its plain ASCII form."
                       : "Letters of code page 437 are kept; other characters get a plain form.",
                   LineEnd::Ends);
  if (!summary.preview.empty()) {
    console::writeAt(c, 8, kLeft, "As the lines will be stored:", LineEnd::Ends);
    // Rows 9 to 12 are free above the counts, which start at the fixed row 13; a fifth preview
    // line would be drawn over by them.
    int row = 9;
    for (const text::StoredLine& line : summary.preview) console::writeAt(c, row++, kLeft + 2, fitted(lineText(line)), LineEnd::Ends);
  }
  console::ShowHotKeys(c, 13, kLeft, {"Letters kept from code page 437   :", countText(summary.tally.kept)}, LineEnd::Ends);
  console::ShowHotKeys(c, 14, kLeft, {"Characters stored in a plain form :", countText(summary.tally.plainForms)},
                       LineEnd::Ends);
  // Worked out only when something was left out; otherwise the row ends with an empty piece after
  // its count.
  std::string share = summary.tally.leftOut > 0
                          ? "(" + shareText(summary.tally.leftOut, summary.tally.characters) + " of the text)"
                          : "";
  console::ShowHotKeys(c, 15, kLeft, {"Characters left out               :", countText(summary.tally.leftOut), share},
                       LineEnd::Ends);
  // Rows 16 to 18 are free, room for three characters; a fourth would share row 19 with the line
  // about tabs.
  int row = 16;
  for (const text::LeftOutCharacter& left : summary.leftOut)
    console::writeAt(c, row++, kLeft + 2, fitted(codePointText(left.character) + " on " + lineText(left.line)),
                     LineEnd::Ends);
  if (summary.tally.tabs > 0)
    console::writeAt(c, 19, kLeft, "Tabs become blanks up to the next multiple of 8 columns.", LineEnd::Ends);
  // Returns before the keys of a storable text are drawn, so row 23 holds one prompt or the other.
  if (!summary.faithful()) {
    console::writeBrightAt(c, 21, kLeft, "More than one character in ten would be left out:", LineEnd::Ends);
    console::writeBrightAt(c, 22, kLeft, "the text cannot be stored faithfully.", LineEnd::Ends);
    console::ShowHotKeys(c, 23, kLeft, {"Press <", "Q", "> to quit."}, LineEnd::Ends);
    return false;
  }
  // Names what A would switch to, not what is in force: with the letters of code page 437 kept it
  // offers ASCII only, with plain ASCII it offers all letters. Both words begin with the
  // highlighted A.
  const char* letters = reading.letters == text::Letters::PlainAscii ? ">ll letters" : ">SCII only";
  if (canStep)
    console::ShowHotKeys(c, 23, kLeft, {"<", "P", ">roceed, <", "N", ">ext set, <", "A", letters, " or <", "Q", ">uit ?"},
                         LineEnd::Ends);
  else
    console::ShowHotKeys(c, 23, kLeft, {"<", "P", ">roceed, <", "A", letters, " or <", "Q", ">uit ?"}, LineEnd::Ends);
  return true;
}

}  // namespace

// Starts from the set the profile found, with the letters of code page 437 kept. The profile must
// hold a character set, marked or not, as it is read here without a test.
std::optional<text::TextReading> CharacterSetScreen(const session::Answerer& user, dos::FileSystem& files,
                                                    const std::string& textFile, const text::TextProfile& profile) {
  std::vector<text::CharacterSet> sets;
  // A marked text gets a list of one set, which is what takes N off the prompt; an unmarked one
  // can step through all of kUnmarkedSets, in their order.
  if (profile.marked) sets.push_back(*profile.characterSet);
  else sets.assign(std::begin(text::kUnmarkedSets), std::end(text::kUnmarkedSets));
  // The place of the profile's set in the list. It has to be in there: a set not found would give
  // sets.size(), one past the last.
  std::size_t shown = static_cast<std::size_t>(std::find(sets.begin(), sets.end(), *profile.characterSet) - sets.begin());
  // Answers given beforehand may start at another of the sets.
  for (std::size_t set = 0; user.given && set < sets.size(); ++set)
    if (user.given->startsAt(text::characterSetName(sets[set]))) shown = set;
  text::TextReading reading{sets[shown], text::Letters::CodePage437};
  bool canStep = sets.size() > 1;
  for (;;) {
    text::ReadingSummary summary = text::summarizeReading(files, textFile, reading);
    // Any key quits a text that cannot be stored; otherwise any key but
    // those offered quits (N, not offered for a set a byte-order mark names,
    // does nothing there).
    if (!draw(user.screen, reading, summary, canStep)) {
      session::askKey(user, session::Question::Unfaithful, text::characterSetName(reading.set));
      return std::nullopt;
    }
    console::Key key = session::askKey(user, session::Question::CharacterSet, readingText(reading));
    if (console::isKey(key, 'P')) {
      console::ClearScreen(user.screen);
      return reading;
    } else if (console::isKey(key, 'N')) {
      // Wraps round: of three sets, the last goes to (2 + 1) % 3 = 0. With a single set the result
      // is 0 again, so the same screen is drawn once more. The choice of letters stays as it was.
      shown = (shown + 1) % sets.size();
      reading.set = sets[shown];
    } else if (console::isKey(key, 'A')) {
      reading.letters = reading.letters == text::Letters::PlainAscii ? text::Letters::CodePage437 : text::Letters::PlainAscii;
    } else {
      return std::nullopt;
    }
  }
}

}  // namespace append
