#pragma once
// The gate before an import's first write. Every import, for one individual
// or for all, passes it once as its run begins, under the lock that the run
// then holds to its last write, however the lock was got (at once, or after
// waiting for another copy): it sees the database as it is at that moment.
// One scan walks every chain once and finds
//  - damage of the database itself, which refuses every import: a notes
//    header that counts too few blocks (or fewer than 0), or a chain that
//    names a block past the end of notes2.dat (a fresh block would be one a
//    chain already names);
//  - whether REPEAT.$$$ can be made (and, but for an all-individuals run,
//    which keeps it in place for its carry-overs, removed) in the working
//    directory, as every carry-over must (refused when not);
//  - the damaged pads among the import's RINs (loops, shared blocks, links
//    below 0);
//  - the pads that already end with exactly the lines the text adds;
//  - the pads the text reaches the line limit in (where it is cut matters);
//  - the fresh blocks the import takes against those notes2.dat has left.
// Nothing here draws or asks: first_pass.h shows the findings and asks the
// user; a call without screens can answer the same questions otherwise.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "append/text_trial.h"
#include "dos/failure.h"
#include "dos/file_system.h"
#include "paf/note_pad_check.h"
#include "session/session.h"

namespace append {

struct GateFindings {
  // What refuses every import before any question.
  bool headerUndercounts = false;
  bool headerBelowZero = false;            // highestBlock below 0: no fresh block follows it
  std::vector<double> aboveCount;          // RINs whose chain holds a block above highestBlock
  std::vector<double> linksPastEnd;        // RINs whose chain names a block past the end of notes2.dat
  paf::PadEnd firstPastEnd;                // the pad of the first of them
  std::optional<dos::Failure> repeatFile;  // REPEAT.$$$ could not be made or removed
  bool repeatFileKept = false;             // made and left in place for the run's carry-overs
  std::string workingDirectory;            // where it was tried
  // The import's own RINs: currentRin, or RIN 1 to lastRin.
  std::vector<double> damaged;            // by a loop, a shared block or a link below 0
  std::optional<paf::PadEnd> damagedPad;  // the first of them
  std::vector<double> sameText;           // already ending with the lines the text adds
  std::vector<double> overLimit;          // whose end cuts the text past the line limit
  std::int64_t blocksAll = 0;             // fresh blocks for every pad that is not damaged
  std::int64_t blocksSameText = 0;        // of those, for the pads in sameText
  std::int64_t blocksLeft = 0;            // up to the last block a notes file can hold
  paf::PadEnd padOfRin;                   // currentRin's pad as it stands
  // All individuals: the last block of every pad, by RIN from 1 (0 for no
  // notes, -1 for a damaged pad).
  std::vector<std::int32_t> padEnds;
  // One individual: every damaged pad of the database, by RIN (links past
  // the end aside), for a list's later texts (inspectListedText).
  std::map<std::int64_t, paf::PadEnd> damagedPads;

  bool databaseDamaged() const { return headerUndercounts || headerBelowZero || !linksPastEnd.empty(); }
  bool refusedBeforeQuestions() const { return databaseDamaged() || repeatFile.has_value(); }
  // The fresh blocks of the import when the pads that already end with the
  // text are left out, or not.
  std::int64_t blocksNeeded(bool skipSameText) const { return blocksAll - (skipSameText ? blocksSameText : 0); }
};

// Looks at the database through `indiv` and `notes` (reading only) for the
// import `settings` describe, with the text tried by `trials`, and tries
// REPEAT.$$$ in the working directory of `files`.
GateFindings inspectImport(dos::FileSystem& files, const session::SessionSettings& settings, dos::RecordFile& indiv,
                           dos::RecordFile& notes, TextTrials& trials);

// A later text of a list, under the hold of the lock its first text's scan
// looked under: that scan found the database sound as a whole (or the list
// was refused), and the pads it found damaged are `damagedPads`; the list's
// texts since only added to their own pads and took fresh blocks. So only
// this text's pad is walked again, through the list's batch, and REPEAT.$$$
// is not tried again.
GateFindings inspectListedText(const session::SessionSettings& settings, dos::RecordFile& indiv,
                               dos::RecordFile& notes, TextTrials& trials,
                               const std::map<std::int64_t, paf::PadEnd>& damagedPads);

}  // namespace append
