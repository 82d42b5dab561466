#pragma once
// The character-set screen of the survey: the set the text is read in, a few
// of its lines as they will be stored, and what is given a plain form or left
// out. N steps through the other sets, A switches between keeping the
// letters of code page 437 and plain ASCII only, P goes on with what is
// shown, Q (or any other key) quits. A text that would lose more than one
// character in ten cannot be stored faithfully: only Q is offered.
#include <optional>
#include <string>

#include "dos/file_system.h"
#include "session/answers.h"
#include "text/text_profile.h"
#include "text/text_reading.h"

namespace append {

// The reading shown when the user goes on with it, for `textFile`, which
// `profile` describes; nothing for a quit.
std::optional<text::TextReading> CharacterSetScreen(const session::Answerer& user, dos::FileSystem& files,
                                                    const std::string& textFile, const text::TextProfile& profile);

}  // namespace append
