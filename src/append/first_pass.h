#pragma once
// The first pass of every import, on the screen: the gate (import_gate.h)
// looks at the database before the first write, and this shows what it found
// and asks what the user wants.
//  - Refused, nothing written, R or Q: a damaged notes header or a chain past
//    the end of notes2.dat, a REPEAT.$$$ that cannot be made, one
//    individual's damaged pad, the block limit.
//  - All individuals: damaged pads, how many and the first few RINs (S skips
//    them, they are named in the log; Q quits); pads that already end with
//    the text (S skips them, A adds it again, Q quits).
//  - One individual whose notes already end with the text: Y adds it again,
//    N leaves everything as it is.
// What it decides (the RINs to skip) is kept in the run's record
// (Session::run), what it found of every pad in the run object; a refusal, a
// quit or the answer N stops the import, and the caller ends the run with
// the ending it gives (the run's log entry).
#include <optional>
#include <string>
#include <vector>

#include "dos/file_system.h"
#include "paf/note_pad_check.h"
#include "append/import_run.h"
#include "session/answers.h"
#include "session/session.h"

namespace append {

// How the first pass stops an import before anything is written: the step
// the refusal, the answer N or the quit leads to, and how the run ended, as
// its log entry says ("refused before its first write: ...").
struct PassStop {
  session::Step next;
  std::string ending;
};

// Nothing when the import goes ahead (with the progress frame drawn again
// after a question), and `padOfRin` then currentRin's pad as the pass found
// it; otherwise how it stops. When the blocks an import needs do not fit in
// what notes2.dat has left, it says so with both numbers and stops for R or Q.
// `user` answers its questions; `state` is the run's (import_run.h).
std::optional<PassStop> firstPassOfImport(const session::Answerer& user, const RunState& state, ImportRun& run,
                                          dos::RecordFile& indiv, dos::RecordFile& notes, paf::PadEnd& padOfRin);

// The RIN is one the first pass chose to skip.
bool skippedInRun(const session::RunRecord& run, double rin);

// "RIN 3, 7, 12, 19, 20 and 4 more": the first five of `rins`.
std::string rinList(const std::vector<double>& rins);
// The same with the first `shown`, where no screen row bounds the list.
std::string rinList(const std::vector<double>& rins, std::size_t shown);

// `lead`, then "RIN 3, 7, 12, 19, 20 and 4 more" and `end`, broken at blanks
// into at most `rows` rows of at most `width` columns: at most the first five
// RINs, and fewer when they do not fit.
std::vector<std::string> rinListRows(const std::string& lead, const std::vector<double>& rins, const std::string& end,
                                     std::size_t width, std::size_t rows);

}  // namespace append
