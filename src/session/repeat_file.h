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

// The eleven values moved from `from` into `to`, as reading their record
// back sets them (a -0 reads back as 0); the rest of `to` stays. For a
// record read back exactly as written, without reading it again.
void takeCarriedValues(SessionSettings& from, SessionSettings& to);

// Writes REPEAT.$$$ in the working directory with the record of `settings`,
// as every carry-over will: before an import's first write, so that a run
// never stops between two individuals for want of it. With `keep` it stays in
// place for the run's carry-overs (the caller marks it kept); otherwise it is
// removed again. The failure, if any; a failure leaves nothing behind.
std::optional<dos::Failure> tryRepeatFile(dos::FileSystem& files, const SessionSettings& settings, bool keep);

// The end of a run: the REPEAT.$$$ its carry-overs kept in place goes. A
// failing removal is tried once more, then passed over (the next carry-over
// writes the file anew).
// `kept` is the session's repeatFileKept, cleared here.
void releaseRepeatFile(dos::FileSystem& files, bool& kept) noexcept;

}  // namespace session
