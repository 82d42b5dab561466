#pragma once
// Refusing an import whose note pad, or the notes file's header, is damaged:
// the message is drawn over the progress screen before anything is written,
// and the restart-or-quit wait follows.
#include <string>
#include <vector>

#include "dos/failure.h"
#include "paf/note_pad_check.h"
#include "session/session.h"

namespace append {

// Each but the last says, under its message, that nothing was written, and
// for an all-individuals run past its first RIN where it stopped: by the
// session values `settings` and the record `run` of what it did.

// "The note pad of RIN # 25  is damaged:" and the damage in words.
void showDamagedPad(console::Console& c, const session::SessionSettings& settings, const session::RunRecord& run,
                    const paf::PadEnd& pad);
// "The header of notes2.dat is damaged: ...", and the RINs whose note pads
// hold blocks above its count, when known.
void showUndercountingHeader(console::Console& c, const session::SessionSettings& settings,
                             const session::RunRecord& run, const std::vector<double>& rins = {});
// "The header of notes2.dat is damaged: it counts fewer than 0 blocks,".
void showHeaderBelowZero(console::Console& c, const session::SessionSettings& settings,
                         const session::RunRecord& run);
// The first of `rins` whose chain names a block past the end of notes2.dat,
// its pad `first`, as a damaged pad; and the others.
void showLinksPastEnd(console::Console& c, const session::SessionSettings& settings, const session::RunRecord& run,
                      const paf::PadEnd& first, const std::vector<double>& rins);
// REPEAT.$$$ cannot be made and removed in `directory`: why, and that nothing was written.
void showRepeatFileRefused(console::Console& c, const dos::Failure& failure, const std::string& directory);

}  // namespace append
