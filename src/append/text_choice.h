#pragma once
// How the session's text file is read: the character set and the letters
// the user confirmed on the character-set screen, kept for that text file.
#include <string>

#include "session/session.h"
#include "text/text_reading.h"

namespace append {

// As the user chose it on the character-set screen, or, for a text that
// screen did not show, as found.
text::TextReading textReadingOf(session::Session& s);

// The reading the survey found or the character-set screen took, recorded for
// the text file.
void chooseTextReading(session::Session& s, const text::TextReading& reading);

// "Windows-1250", or "Windows-1250, plain ASCII only", as the log writes it.
std::string readingText(const text::TextReading& reading);

}  // namespace append
