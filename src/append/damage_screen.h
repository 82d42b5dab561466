#pragma once
// Refusing an import whose note pad, or the notes file's header, is damaged:
// the message is drawn over the progress screen before anything is written,
// and the restart-or-quit wait follows.
#include "paf/note_pad_check.h"
#include "session/session.h"

namespace append {

// "The note pad of RIN # 25  is damaged:" and the damage in words.
void showDamagedPad(session::Session& s, const paf::PadEnd& pad);
// "The header of notes2.dat is damaged: ..."
void showUndercountingHeader(session::Session& s);

}  // namespace append
