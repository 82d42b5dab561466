/*
 * Turns whatever escapes the call into one line on the stream and a fixed status; a normal return
 * passes its own status through.
 */
#include "dos/last_catch.h"

#include <cstdio>
#include <exception>
#include <string>

#include "dos/failure_words.h"

namespace dos {

namespace {

void tell(const char* program, std::ostream& err, const std::string& words) noexcept {
  // A stream set to throw would otherwise end the program here, through noexcept.
  try {
    err << program << ": stopped: " << words << ".\n";
    err.flush();
  } catch (...) {
    // The stream itself failed: the status alone says it.
    std::fputs("notein: stopped on an unexpected fault.\n", stderr);
  }
}

}  // namespace

int withLastCatch(const char* program, std::ostream& err, const std::function<int()>& call) noexcept {
  try {
    return call();
  } catch (const Failure& failure) {
    std::string words;
    // Building the words allocates and may itself throw; a short plain text then takes their
    // place.
    try {
      words = failureWords(failure);
    } catch (...) {
      words = "a file could not be used";
    }
    tell(program, err, words);
  } catch (const std::bad_alloc&) {
    // Must stand before std::exception, its base, which would otherwise take it.
    tell(program, err, "there was not enough memory");
  } catch (const std::exception& fault) {
    tell(program, err, std::string("an unexpected fault (") + fault.what() + ")");
  } catch (...) {
    tell(program, err, "an unexpected fault");
  }
  return kUnexpectedFaultStatus;
}

}  // namespace dos
