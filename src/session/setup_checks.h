#pragma once
// The setup's tests of the database and the text file, for an import chosen
// on the screens and for one given on the command line alike.
#include <string>

#include "session/session.h"

namespace session {

// indivFile, nameFile and marrFile in dataDir.
void nameDataFiles(SessionSettings& settings);

// indiv2.dat there, holding at least one byte, and open for reading and
// writing; every failure of the test has the database route.
bool databasePresent(Session& s, const std::string& name);

// The text file there, holding at least one byte, and open for reading; a
// failure to open it has the text route.
bool textPresent(Session& s, const std::string& name);

}  // namespace session
