#pragma once
// The pieces of the selection of one individual: the form hands a typed RIN to
// the candidate display, or a name to the search, which offers its matches
// through the same display.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dos/file_system.h"
#include "paf/individual_file.h"
#include "session/session.h"

namespace selection {

// indiv2.dat and name2.dat, open for reading for one pass through the form.
struct SelectionFiles {
  std::unique_ptr<dos::RecordFile> indiv;
  std::unique_ptr<dos::RecordFile> names;
  void close();
};

// Opens both files and takes lastRin afresh from the individual file's header.
SelectionFiles openSelectionFiles(session::Session& s);

// What "N" means depends on where the candidate came from.
enum class CandidateMode { TypedRin, Search };
enum class CandidateAnswer { Accepted, Rejected, Continue, Quit };

// Shows currentRin for confirmation and waits for the answer. In search mode
// "N" leads on to the continue-or-quit question, whose answer is returned.
CandidateAnswer showCandidate(session::Session& s, SelectionFiles& files, CandidateMode mode);

// "SURNAME, Given Second": the surname folded, the given names as stored.
std::string nameLine(dos::RecordFile& names, const paf::IndividualRecord& individual);
// The label and name of the candidate's spouse or father; empty when there is
// none or when that relative has no names at all.
std::string familyLine(session::Session& s, SelectionFiles& files, const paf::IndividualRecord& candidate);

// The name records a typed name designates: the one the tree walk finds for a
// name in plain ASCII; otherwise those equal to it in capitals, or failing
// them, those equal to it without accents, or failing them, those equal to it
// with the umlauts spelled out (Mueller and Müller).
std::vector<std::int64_t> findNameRecords(dos::RecordFile& names, std::string_view typed);

// Looks the typed names up and offers every individual bearing them.
session::Step nameSearch(session::Session& s, std::string_view lastName, std::string_view firstName);
// "** SEARCHING **" while the individuals are read.
void showSearching(console::Console& c);
// "Press <S>earch again or <Q>uit." in the colour in effect.
session::Step searchAgainPrompt(session::Session& s);

}  // namespace selection
