#pragma once
// Finding the POSIX path of a DOS name: part by part from the current
// directory (or the root), each part taken as typed when an entry of that name
// exists and otherwise matched case-insensitively against its directory, as a
// database copied from a DOS disk holds INDIV2.DAT where the user types
// indiv2.dat. Names are typed in code page 437: a part with accented letters
// is looked for in its UTF-8 spelling (the system's) before its raw bytes, and
// a new entry takes the UTF-8 spelling.
#include <string>

#include "dos/failure.h"

namespace dos {

struct PosixName {
  std::string path;   // the existing entry, or the last part as typed in its directory
  bool found = false; // an entry of that name (or a link, even a broken one) exists
};

// Fails with `op` and the name as typed when the name is rejected or a
// directory part is missing or not a directory. A missing last part is no
// failure: `found` tells.
PosixName findPosixName(const std::string& currentDirectory, const std::string& name, FileOp op);

// The system's spelling of a name typed in code page 437, in UTF-8; one that
// is UTF-8 already (plain ASCII, a name from the command line) as it is.
std::string systemSpelling(const std::string& name);

// A failure carrying the system's explanation of `error`.
Failure posixFailure(FileOp op, const std::string& name, int error);

}  // namespace dos
