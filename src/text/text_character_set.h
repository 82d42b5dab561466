#pragma once
// The text file as an import takes it: its character set found by reading it
// through once, and its lines read once per import in the reading chosen.
#include <functional>
#include <memory>
#include <string>

#include "dos/file_system.h"
#include "text/character_set.h"
#include "text/text_lines.h"

namespace text {

// Fails, with the cause NotText (which the error routing sends the not-ASCII
// way), for a file that is no text or no regular file.
CharacterSet textCharacterSet(dos::FileSystem& files, const std::string& textFile);

// The same, with what the look at the whole text found (its character set is
// always there), and which text it looked at.
// `progress` hears how many of the file's bytes are read, and of how many.
struct TextProfile;
using ReadProgress = std::function<void(std::uint64_t read, std::uint64_t length)>;
TextProfile textProfileOf(dos::FileSystem& files, const std::string& textFile, TextIdentity* identity = nullptr,
                          const ReadProgress& progress = {});

// The whole text read once, its lines as `reading` stores them.
std::shared_ptr<const ImportText> readTextFile(dos::FileSystem& files, const std::string& textFile,
                                               const TextReading& reading, const ReadProgress& progress = {});

// The text file opened again, as each individual of a run does: when it is
// there it must still be a regular file. A text deleted since the run read it
// passes, as one saved over or emptied does: the run stores what it read.
void checkTextFileOpens(dos::FileSystem& files, const std::string& textFile);

}  // namespace text
