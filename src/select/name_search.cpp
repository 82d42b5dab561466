// The name search: the typed names are looked up in the name tree, then every
// individual is read in RIN order and those bearing both names are offered.
#include <algorithm>
#include <cmath>
#include <optional>

#include "console/screen.h"
#include "dos/record_files.h"
#include "paf/name_file.h"
#include "select/selection.h"
#include "select/select.h"

namespace selection {

using console::LineEnd;
using session::Step;

namespace {

// The not-found line shows the names as typed: the last name in capitals, the
// first name with only its first letter so.
void notFoundLine(console::Console& c, std::string_view lastName, std::string_view firstName) {
  std::size_t first = std::min<std::size_t>(1, firstName.size());
  std::string shownFirst = paf::nameCapitals(firstName.substr(0, first)) + std::string(firstName.substr(first));
  console::BlankAt(c, 10, 24, 40);
  console::writeAt(c, 10, 24, paf::nameCapitals(lastName) + ", " + shownFirst + " not found.", LineEnd::Ends);
}

bool isOneOf(std::int64_t record, const std::vector<std::int64_t>& records) {
  return std::find(records.begin(), records.end(), record) != records.end();
}

// The last RIN worth reading: records past the end of the file read as zeros
// and refer to no name, so a header count beyond the file adds nothing.
double lastRinToScan(dos::RecordFile& indiv, double lastRin) {
  double recordsHeld = std::ceil(static_cast<double>(indiv.length()) / paf::kIndividualRecordLength);
  return std::min(lastRin, recordsHeld - 1);
}

// How many individual records one read of the scan takes (about 94 KB).
constexpr std::size_t kRecordsPerRead = 1024;

// Hands each match to `visit` in RIN order until it returns a step; nothing
// when the scan ends without one. The file is read on through a buffer.
template <class Visit>
std::optional<Step> forEachMatch(session::Session& s, SelectionFiles& files,
                                 const std::vector<std::int64_t>& surnameRecords,
                                 const std::optional<std::vector<std::int64_t>>& givenNameRecords, Visit&& visit) {
  double last = lastRinToScan(*files.indiv, s.settings.lastRin);
  static dos::Bytes buffer;  // kept from search to search
  dos::SequentialRecords records(*files.indiv, kRecordsPerRead, buffer);
  const std::int64_t lastRecord = last >= 1 ? paf::rinRecord(std::floor(last)) : 0;
  // Whole RINs 1 to `last` are records 2 to `lastRecord`, counted as integers.
  for (std::int64_t record = paf::rinRecord(1); record <= lastRecord; ++record) {
    const std::uint8_t* individual = records.at(record, lastRecord);
    if (!isOneOf(paf::readInt16(individual + paf::kSurnameRefOffset) + 1, surnameRecords)) continue;
    if (givenNameRecords && !isOneOf(paf::readInt16(individual + paf::kGivenNameRefOffset) + 1, *givenNameRecords))
      continue;
    if (std::optional<Step> step = visit(static_cast<double>(record - paf::rinRecord(0)))) return step;
  }
  return std::nullopt;
}

// Offers each match in RIN order; only a match is read and shown whole.
std::optional<Step> offerMatch(session::Session& s, SelectionFiles& files, double rin) {
  s.settings.currentRin = rin;
  switch (showCandidate(s, files, CandidateMode::Search)) {
    case CandidateAnswer::Accepted: return Step::Append;
    case CandidateAnswer::Quit: return session::quit(s, Step::FinishUntitled);
    case CandidateAnswer::Continue:
    case CandidateAnswer::Rejected: break;
  }
  return std::nullopt;
}

// Both lookups, then the scan with `visit`; nothing when no individual was taken.
template <class Visit>
std::optional<Step> search(session::Session& s, SelectionFiles& files, std::string_view lastName,
                           std::string_view firstName, Visit&& visit) {
  std::vector<std::int64_t> surnameRecords = findNameRecords(*files.names, lastName);
  if (surnameRecords.empty()) return std::nullopt;
  std::optional<std::vector<std::int64_t>> givenNameRecords;
  if (!firstName.empty()) {
    givenNameRecords = findNameRecords(*files.names, firstName);
    if (givenNameRecords->empty()) return std::nullopt;
  }
  showSearching(s.screen);
  return forEachMatch(s, files, surnameRecords, givenNameRecords, visit);
}

}  // namespace

Step nameSearch(session::Session& s, std::string_view lastName, std::string_view firstName) {
  SelectionFiles files = openSelectionFiles(s);
  std::optional<Step> taken =
      search(s, files, lastName, firstName, [&](double rin) { return offerMatch(s, files, rin); });
  files.close();
  if (taken) return *taken;
  // In the colour in effect: still the fields' bright white when a walk failed.
  notFoundLine(s.screen, lastName, firstName);
  return searchAgainPrompt(s);
}

std::vector<double> rinsNamed(session::Session& s, std::string_view lastName, std::string_view firstName) {
  SelectionFiles files = openSelectionFiles(s);
  std::vector<double> rins;
  search(s, files, lastName, firstName, [&](double rin) -> std::optional<Step> {
    rins.push_back(rin);
    return std::nullopt;
  });
  files.close();
  return rins;
}

void showSearching(console::Console& c) { console::writeBrightAt(c, 10, 30, "** SEARCHING **", LineEnd::Ends); }

Step searchAgainPrompt(session::Session& s) {
  console::writeAt(s.screen, 14, 20, "Press <S>earch again or <Q>uit.", LineEnd::Ends);
  if (console::WaitChoice(s.screen, "SsQq") <= 2) return Step::SelectIndividual;
  return session::quit(s, Step::FinishUntitled);
}

}  // namespace selection
