#include "session/answers.h"

#include <stdexcept>

#include "console/screen.h"

namespace session {

console::Key askKey(Session& s, Question question, std::string_view shown) {
  if (!s.answers) return console::WaitKey(s.screen);
  return s.answers->answer(question, shown);
}

int askChoice(Session& s, Question question, std::string_view accepted, std::string_view shown) {
  if (!s.answers) return console::WaitChoice(s.screen, accepted);
  console::Key key = s.answers->answer(question, shown);
  std::size_t at = key.size() == 1 ? accepted.find(key[0]) : std::string_view::npos;
  // An answer the question does not take is a fault of the caller, not of the user.
  if (at == std::string_view::npos) throw std::logic_error("an answer the question does not take");
  return static_cast<int>(at) + 1;
}

}  // namespace session
