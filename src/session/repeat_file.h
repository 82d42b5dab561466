#pragma once
// The carry-over record of REPEAT.$$$: eleven session values on one line,
// comma-separated, texts in double quotes, numbers as plain decimal text
// that reads back as the same number, whatever its size or its fraction.
// A double quote inside a text is written twice and read back as one, so no
// value can end another early; texts without quotes are written byte for byte.
#include <optional>
#include <string>
#include <string_view>

#include "dos/failure.h"
#include "dos/file_system.h"

#include "session/session.h"

namespace session {

// The whole record, ended by CR LF.
std::string repeatRecord(const SessionSettings& settings);

// Reads a record line (without its line end) into the eleven values of
// `settings`. A line that is not such a record fails as a read of REPEAT.$$$.
void readRepeatRecord(std::string_view line, SessionSettings& settings);

// Makes REPEAT.$$$ in the working directory with the record of `settings` and
// removes it again, as every carry-over will: before an import's first write,
// so that a run never stops between two individuals for want of it. The
// failure of either, if any; nothing is left behind.
std::optional<dos::Failure> tryRepeatFile(dos::FileSystem& files, const SessionSettings& settings);

}  // namespace session
