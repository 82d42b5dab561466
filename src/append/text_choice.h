#pragma once
// How the session's text file is read: the character set and the letters
// the user confirmed on the character-set screen, kept for that text file.
#include <string>

#include "dos/file_system.h"
#include "session/session.h"
#include "text/text_reading.h"

namespace append {

// How `textFile` is read: as `choice` holds it when it was made for that
// file (the user's choice on the character-set screen), otherwise as found.
text::TextReading textReadingOf(const session::TextChoice& choice, const std::string& textFile,
                                dos::FileSystem& files);

// The reading the survey found or the character-set screen took, as the
// choice kept for `textFile`.
session::TextChoice textChoiceFor(const std::string& textFile, const text::TextReading& reading);

// "Windows-1250", or "Windows-1250, plain ASCII only", as the log writes it.
std::string readingText(const text::TextReading& reading);

}  // namespace append
