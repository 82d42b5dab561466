#include "session/setup_checks.h"

#include <optional>

#include "session/error_route.h"

namespace session {

namespace {

// Present when the file holds at least one byte. The probe never creates a
// file, so a test that finds nothing leaves nothing.
bool lengthAboveZero(const std::optional<std::uint64_t>& length) { return length.has_value() && *length > 0; }

}  // namespace

void nameDataFiles(SessionSettings& v) {
  v.indivFile = v.dataDir + "indiv2.dat";
  v.nameFile = v.dataDir + "name2.dat";
  v.marrFile = v.dataDir + "marr2.dat";
}

// indiv2.dat must open for reading and writing; every failure of its test
// (opening, length, closing) has the database route.
bool databasePresent(Session& s, const std::string& name) {
  return lengthAboveZero(
      asOperation(Operation::DatabaseExistenceTest, [&] { return s.files.probeLength(name, dos::Access::ReadWrite); }));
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
