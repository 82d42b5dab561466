#pragma once
// The first pass of an all-individuals run: before its first write, one look
// at every RIN (reading only) for what would stop the run or make it add the
// text where the user may not want it:
//  - a notes header that counts too few blocks: refused (the damage screen);
//  - damaged note pads: how many and the first few RINs; S skips them (they
//    are named in the log), Q quits;
//  - note pads that already end with this text: S skips them, A adds it
//    again, Q quits;
//  - the block limit: the blocks the run needs against those notes2.dat has
//    left; when they do not fit, nothing is written and the screen says so.
// What it decides (the RINs to skip) is kept in the run (Session::run).
#include <optional>

#include "dos/file_system.h"
#include "session/session.h"

namespace append {

// Nothing when the run goes ahead (with the progress frame drawn again after
// a question); otherwise the step the refusal or the quit leads to.
std::optional<session::Step> firstPassOfRun(session::Session& s, dos::RecordFile& indiv, dos::RecordFile& notes);

// The blocks an import needs do not fit in what notes2.dat has left: says so
// (with both numbers; nothing was written), logs it and waits for R or Q.
session::Step refuseForBlockLimit(session::Session& s, std::int64_t needed, std::int64_t left);

// The RIN is one the first pass chose to skip.
bool skippedInRun(const session::ImportRun& run, double rin);

// "RIN 3, 7, 12, 19, 20 and 4 more": the first five of `rins`.
std::string rinList(const std::vector<double>& rins);

}  // namespace append
