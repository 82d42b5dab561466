#pragma once
// The answers of an import run from the command line: each question the
// screens would ask is answered by the flag of the call that answers it, or
// the import is refused with a line that names that flag.
#include <stdexcept>
#include <string>

#include "program/import_call.h"
#include "session/answers.h"

namespace program {

// A question the call gives no answer to: the import stops before its first
// write, and `what()` says which flag answers it.
class Unanswered : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ImportAnswers : public session::Answers {
 public:
  explicit ImportAnswers(const ImportCall& call) : call_(call) {}
  ImportAnswers(ImportCall&&) = delete;  // it keeps a reference: the call must outlive it
  // The text the questions are about, as the messages name it.
  void aboutText(std::string textFile) { textFile_ = std::move(textFile); }
  console::Key answer(session::Question question, std::string_view shown) override;
  // --charset: its set.
  bool startsAt(std::string_view setName) const override;

 private:
  const ImportCall& call_;
  std::string textFile_;
};

// Whether a character set's name, as given, names the set `shown` (case,
// blanks and hyphens aside: "cp437" is "DOS code page 437").
bool namesCharacterSet(const std::string& given, std::string_view shown);

}  // namespace program
