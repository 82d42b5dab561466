// The selection form: a RIN, or a last name and first name.
#include "console/screen.h"
#include "dos/record_files.h"
#include "paf/decimal_text.h"
#include "paf/name_file.h"
#include "select/selection.h"
#include "select/select.h"

namespace selection {

using console::Colour;
using console::LineEnd;
using session::Step;

namespace {

// An empty field means it was left blank or never asked for; selectIndividual picks the path from
// that.
struct FormEntry {
  std::string rinText, lastName, firstName;
};

// Draws the form and reads the fields it needs. The title takes the colour in
// effect, so it is bright when a field was the last thing typed.
FormEntry readForm(console::Console& c) {
  console::ClearScreen(c);
  console::writeAt(c, 1, 20, "NOTES TO PRINT or TRANFER", LineEnd::Ends);
  c.setColour(Colour::Normal);
  console::writeAt(c, 3, 10, "1> RIN if known, else [ENTER]  : ", LineEnd::Keeps);
  // The label keeps the cursor at its end, and the spot is captured there. All three labels are
  // thus drawn before the first field is read.
  console::FieldSpot rinSpot = console::captureSpot(c);
  console::writeAt(c, 4, 10, "2> Last NAME if RIN unknown    : ", LineEnd::Keeps);
  console::FieldSpot lastSpot = console::captureSpot(c);
  console::writeAt(c, 5, 10, "3> First NAME                  : ", LineEnd::Keeps);
  console::FieldSpot firstSpot = console::captureSpot(c);

  FormEntry entry;
  entry.rinText = console::ReadField(c, rinSpot);
  c.setColour(Colour::Normal);
  // A RIN settles the choice, so the name fields are skipped and stay empty.
  if (!entry.rinText.empty()) return entry;
  entry.lastName = console::ReadField(c, lastSpot);
  // A first name is asked for only after a last name; alone it could not start a search.
  if (!entry.lastName.empty()) entry.firstName = console::ReadField(c, firstSpot);
  return entry;
}

// Nothing typed: the message stays in the bright white the field left.
Step emptyForm(session::Session& s) {
  console::Console& c = s.screen;
  console::writeAt(c, 7, 16, "You must enter either a RIN or LAST name", LineEnd::Ends);
  console::writeAt(c, 9, 22, "Press <R>e-enter, or <Q>uit ", LineEnd::Ends);
  // Keys other than R and Q are ignored, and the message stays up.
  while (true) {
    console::Key key = console::WaitKey(c);
    if (console::isKey(key, 'R')) return Step::SelectIndividual;
    if (console::isKey(key, 'Q')) return session::quit(s, Step::FinishTitled);
  }
}

// Shows lastRin as the upper bound, so the header must have been read before this is called.
void outOfRangeScreen(session::Session& s) {
  console::Console& c = s.screen;
  console::ClearScreen(c);
  c.setColour(Colour::Normal);
  console::writeAt(c, 4, 15, "***  RIN out of range, Press any key to continue  ***", LineEnd::Ends);
  console::writeAt(c, 5, 24, " RIN must be between ", LineEnd::Keeps);
  c.setColour(Colour::Bright);
  console::writeText(c, "1 ", LineEnd::Keeps);
  c.setColour(Colour::Normal);
  console::writeText(c, "and ", LineEnd::Keeps);
  c.setColour(Colour::Bright);
  console::writeText(c, console::numberText(s.settings.lastRin), LineEnd::Ends);
  c.setColour(Colour::Normal);
  console::WaitKey(c);
}

// Both ends are included: with lastRin 250, 1 and 250 pass while 0 and 251 do not.
bool inRange(const session::SessionSettings& settings) {
  return settings.currentRin <= settings.lastRin && settings.currentRin >= 1;
}

// The files are opened before the range test because opening refreshes lastRin; testing first
// would compare against the count of an earlier pass. Each path closes both files before it
// returns a step.
Step typedRin(session::Session& s, const std::string& rinText) {
  s.settings.currentRin = paf::decimalValue(rinText);
  SelectionFiles files = openSelectionFiles(s);
  if (!inRange(s.settings)) {
    outOfRangeScreen(s);
    files.close();
    console::ClearScreen(s.screen);
    return Step::SelectIndividual;
  }
  CandidateAnswer answer = showCandidate(s, files, CandidateMode::TypedRin);
  files.close();
  if (answer == CandidateAnswer::Accepted) return Step::Append;
  // In TypedRin mode the only other answer is Rejected, so this is the path for N.
  return searchAgainPrompt(s);
}

}  // namespace

// Skips a file that was never opened, so a default-constructed SelectionFiles can be closed too.
void SelectionFiles::close() {
  if (indiv) indiv->close();
  if (names) names->close();
}

// Changes the session as well as opening files: lastRin is overwritten on each call, and callers
// rely on that for their range tests. The caller closes both files.
SelectionFiles openSelectionFiles(session::Session& s) {
  SelectionFiles files;
  files.indiv = s.files.openRecords(s.settings.indivFile, paf::kIndividualRecordLength, dos::Access::Read);
  files.names = dos::openForReadingOrEmpty(s.files, s.settings.nameFile, paf::kNameRecordLength);
  s.settings.lastRin = paf::readHighestRin(*files.indiv);
  return files;
}

bool rinWithinDatabase(session::Session& s) {
  // Opened only for the refresh of lastRin, then closed at once; currentRin must already be set by
  // the caller.
  openSelectionFiles(s).close();
  return inRange(s.settings);
}

session::Step selectIndividual(session::Session& s) {
  // Every pass starts from nothing: no data file is open between steps.
  s.settings.currentRin = 0;
  FormEntry entry = readForm(s.screen);
  // The RIN is tested first, as it outranks a name. The empty last name comes next, so nameSearch
  // is never started without one, though the first name may be empty.
  if (!entry.rinText.empty()) return typedRin(s, entry.rinText);
  if (entry.lastName.empty()) return emptyForm(s);
  return nameSearch(s, entry.lastName, entry.firstName);
}

}  // namespace selection
