// The candidate display: RIN, name, a date and one relative, enough to tell
// namesakes apart before anything is written.
#include "console/screen.h"
#include "paf/marriage_file.h"
#include "paf/name_file.h"
#include "paf/paf_date.h"
#include "select/selection.h"

namespace selection {

using console::Colour;
using console::LineEnd;

namespace {

// Row 6 from column 25 holds this much; a longer line starts row 7 instead.
constexpr std::size_t kFamilyLineRoom = 56;

// Only a christening with text gets "Chr"; an undated candidate shows "Born : " with nothing after
// it.
std::string dateLine(const paf::IndividualRecord& candidate) {
  paf::EventDate date = paf::eventDateText(candidate);
  bool christening = date.source == paf::DateSource::Christening && !date.text.empty();
  return (christening ? "Chr  : " : "Born : ") + date.text;
}

// The role decides for a father; any other relative is labelled by their own sex, and one recorded
// as neither M nor F appears as a bare name.
std::string_view familyLabel(const paf::FamilyLink& link, const paf::IndividualRecord& relative) {
  if (link.role == paf::Relation::Father) return "Father : ";
  if (relative.sex == 'M') return "Husband : ";
  if (relative.sex == 'F') return "Wife : ";
  return "";
}

// Takes finished text, so the file reads are over before the old screen is cleared.
void drawCandidate(session::Session& s, const std::string& name, const std::string& date,
                   const std::string& family) {
  console::Console& c = s.screen;
  console::ClearScreen(c);
  c.setColour(Colour::Bright);
  console::writeAt(c, 4, 10, "RIN " + console::numberText(s.settings.currentRin), LineEnd::Keeps);
  console::writeAt(c, 4, 25, name, LineEnd::Ends);
  c.setColour(Colour::Normal);
  console::writeAt(c, 5, 25, date, LineEnd::Ends);
  // Columns 25 to 80 hold 56 characters; a line of 57 would pass column 80, so it starts at column
  // 1 of row 7.
  if (family.size() > kFamilyLineRoom) {
    console::writeAt(c, 7, 1, family, LineEnd::Ends);
  } else {
    console::writeAt(c, 6, 25, family, LineEnd::Ends);
  }
}

// WaitChoice gives the position from 1 in "CcQq": C and c are 1 and 2, Q and q are 3 and 4, hence
// the test above 2.
CandidateAnswer continueOrQuit(console::Console& c) {
  console::BlankAt(c, 10, 15, 40);
  console::ShowHotKeys(c, 10, 24, {"<", "C", ">ontinue or <", "Q", ">uit ?"}, LineEnd::Keeps);
  if (console::WaitChoice(c, "CcQq") > 2) return CandidateAnswer::Quit;
  console::BlankAt(c, 10, 15, 40);
  showSearching(c);
  return CandidateAnswer::Continue;
}

}  // namespace

// The comma and the blanks are written even when a part is empty, so a person without a second
// given name gets a trailing blank, which counts towards the width of the family line.
std::string nameLine(dos::RecordFile& names, const paf::IndividualRecord& individual) {
  return paf::nameCapitals(paf::readNameText(names, individual.surnameRef)) + ", " +
         paf::readNameText(names, individual.givenNameRef) + " " +
         paf::readNameText(names, individual.secondGivenNameRef);
}

// The label depends on the relative's sex, so their record is read before the label is chosen. A
// relative whose three name references are all zero or less yields an empty line instead of a
// label followed by a lone comma.
std::string familyLine(session::Session& s, SelectionFiles& files, const paf::IndividualRecord& candidate) {
  std::optional<paf::FamilyLink> link = paf::familyLink(s.files, s.settings.marrFile, candidate);
  if (!link) return "";
  paf::IndividualRecord relative = paf::readIndividual(*files.indiv, link->rin);
  if (relative.surnameRef <= 0 && relative.givenNameRef <= 0 && relative.secondGivenNameRef <= 0) return "";
  return std::string(familyLabel(*link, relative)) + nameLine(*files.names, relative);
}

// The caller sets currentRin first and keeps both files open until this returns.
CandidateAnswer showCandidate(session::Session& s, SelectionFiles& files, CandidateMode mode) {
  paf::IndividualRecord candidate = paf::readIndividual(*files.indiv, s.settings.currentRin);
  std::string name = nameLine(*files.names, candidate);
  std::string date = dateLine(candidate);
  std::string family = familyLine(s, files, candidate);
  drawCandidate(s, name, date, family);

  console::Console& c = s.screen;
  console::ShowHotKeys(c, 10, 16, {"Is this the individual you want [", "Y", "/N] ? "}, LineEnd::Keeps);
  console::ErrorBeep(c);
  if (console::WaitChoice(c, "NnYy") > 2) return CandidateAnswer::Accepted;
  // A typed RIN has no further matches to go on to, so N ends here and the caller prompts for a
  // new search.
  if (mode == CandidateMode::TypedRin) return CandidateAnswer::Rejected;
  return continueOrQuit(c);
}

}  // namespace selection
