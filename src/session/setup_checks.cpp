#include "session/setup_checks.h"

#include <optional>

#include "session/error_route.h"

namespace session {

namespace {

// Present when the file holds at least one byte. The probe never creates a
// file, so a test that finds nothing leaves nothing.
bool lengthAboveZero(const std::optional<std::uint64_t>& length) { return length.has_value() && *length > 0; }

// indiv2.dat's length, opened for reading and writing. Where the platform
// lets a writer share the file with readers only, another copy of this
// program writing the database bars that: the database is there all the same
// (the import waits for that copy on the lock screen). Held so by any other
// program, it fails as in use.
std::optional<std::uint64_t> databaseLength(dos::FileSystem& files, const std::string& name) {
  try {
    return files.probeLength(name, dos::Access::ReadWrite);
  } catch (const dos::Failure& failure) {
    if (failure.cause != dos::Cause::InUse || files.tryLock(name) != nullptr) throw;
    return files.probeLength(name, dos::Access::Read);
  }
}

}  // namespace

void nameDataFiles(SessionSettings& v) {
  v.indivFile = v.dataDir + "indiv2.dat";
  v.nameFile = v.dataDir + "name2.dat";
  v.marrFile = v.dataDir + "marr2.dat";
}

// indiv2.dat must open for reading and writing; every failure of its test
// (opening, length, closing) has the database route, which tells a file in
// use by another program from a path that is not there.
bool databasePresent(Session& s, const std::string& name) {
  return lengthAboveZero(
      asOperation(Operation::DatabaseExistenceTest, [&] { return databaseLength(s.files, name); }));
}

// The text file is only ever read, so it is tested for reading: a read-only
// text file is a good one. Only a text file that cannot be opened is a bad
// name; a failure in taking its length or closing it takes the general route.
bool textPresent(Session& s, const std::string& name) {
  try {
    return lengthAboveZero(s.files.probeLength(name, dos::Access::Read));
  } catch (const dos::Failure& failure) {
    if (failure.fileOp == dos::FileOp::Open) throw OperationFailure(failure, Operation::TextExistenceTest);
    throw;
  }
}


}  // namespace session
