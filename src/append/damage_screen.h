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

// "The note pad of RIN # 25  is damaged:" and the damage in words.
void showDamagedPad(session::Session& s, const paf::PadEnd& pad);
// "The header of notes2.dat is damaged: ...", and the RINs whose note pads
// hold blocks above its count, when known.
void showUndercountingHeader(session::Session& s, const std::vector<double>& rins = {});
// The first of `rins` whose chain names a block past the end of notes2.dat,
// its pad `first`, as a damaged pad; and the others.
void showLinksPastEnd(session::Session& s, const paf::PadEnd& first, const std::vector<double>& rins);
// REPEAT.$$$ cannot be made and removed in `directory`: why, and that nothing was written.
void showRepeatFileRefused(session::Session& s, const dos::Failure& failure, const std::string& directory);

}  // namespace append
