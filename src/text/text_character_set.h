#pragma once
// The character set of the text file, found by reading it through once.
#include <string>

#include "text/character_set.h"
#include "dos/file_system.h"

namespace append {

// Fails, with the cause NotText (which the error routing sends the not-ASCII
// way), for a file that is no text.
CharacterSet textCharacterSet(dos::FileSystem& files, const std::string& textFile);

// The same, with what the look at the whole text found (its character set is
// always there).
struct TextProfile;
TextProfile textProfileOf(dos::FileSystem& files, const std::string& textFile);

// The same failure, for a text already profiled as none.
[[noreturn]] void failNotAText(const std::string& textFile);

}  // namespace append
