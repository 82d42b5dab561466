#pragma once
// The character set of the text file, found by reading it through once, and
// the reading an import uses.
#include <string>

#include "append/text_reading.h"
#include "dos/file_system.h"
#include "session/session.h"

namespace append {

// Fails, as a failure of the text cleaning (the not-ASCII route), for a file
// that is no text.
CharacterSet textCharacterSet(dos::FileSystem& files, const std::string& textFile);

// The same, with what the look at the whole text found (its character set is
// always there).
struct TextProfile;
TextProfile textProfileOf(dos::FileSystem& files, const std::string& textFile);

// The same failure, for a text already profiled as none.
[[noreturn]] void failNotAText(const std::string& textFile);

// How the session's text file is read: as the user chose it on the
// character-set screen, or, for a text that screen did not show, as found.
TextReading textReadingOf(session::Session& s);

// The choice the character-set screen made, recorded for the text file.
void chooseTextReading(session::Session& s, const TextReading& reading);

// "Windows-1250", or "Windows-1250, plain ASCII only", as the log writes it.
std::string readingText(const TextReading& reading);

}  // namespace append
