#pragma once
// The character-set screen of the survey: the set the text is read in, a few
// of its lines as they will be stored, and what is given a plain form or left
// out. N steps through the other sets, A switches between keeping the
// letters of code page 437 and plain ASCII only, P goes on with what is
// shown, Q (or any other key) quits. A text that would lose more than one
// character in ten cannot be stored faithfully: only Q is offered.
#include "text/text_profile.h"
#include "session/session.h"

namespace append {

// True to go on; the reading shown is then the session's choice for the text.
bool CharacterSetScreen(session::Session& s, const text::TextProfile& profile);

}  // namespace append
