// The last catch of every program: anything thrown becomes one line and
// status 3; a call that returns keeps its status.
#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <stdexcept>

#include "dos/failure.h"
#include "dos/last_catch.h"

namespace {

TEST(LastCatch, AnythingThrownIsOneLineAndAStatus) {
  struct Case {
    const char* name;
    // The lambdas that only throw spell out "-> int": their deduced return type would be void,
    // which does not convert to this type.
    std::function<int()> call;
    int status;
    std::string said;
  };
  // The failure's path PAF\NOTES2.DAT is reported as NOTES2.DAT, without its directory. The thrown
  // 7 is no std::exception, so its line has no what() text in parentheses.
  const Case cases[] = {
      {"a status", [] { return 2; }, 2, ""},
      {"a failure", []() -> int { throw dos::Failure(dos::FileOp::Read, "PAF\\NOTES2.DAT", "", dos::Cause::DeviceError); },
       3, "notein: stopped: NOTES2.DAT could not be read: the disk reported an error.\n"},
      {"memory", []() -> int { throw std::bad_alloc(); }, 3, "notein: stopped: there was not enough memory.\n"},
      {"a fault", []() -> int { throw std::out_of_range("basic_string::compare"); }, 3,
       "notein: stopped: an unexpected fault (basic_string::compare).\n"},
      {"anything", []() -> int { throw 7; }, 3, "notein: stopped: an unexpected fault.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new stream for each case, since the whole text is compared, line end included.
    std::ostringstream err;
    EXPECT_EQ(dos::withLastCatch("notein", err, c.call), c.status);
    EXPECT_EQ(err.str(), c.said);
  }
}

}  // namespace
