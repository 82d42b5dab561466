#include "session/answers.h"

#include <stdexcept>

#include "console/screen.h"

namespace session {

console::Key askKey(const Answerer& who, Question question, std::string_view shown) {
  if (!who.given) return console::WaitKey(who.screen);
  return who.given->answer(question, shown);
}

int askChoice(const Answerer& who, Question question, std::string_view accepted, std::string_view shown) {
  if (!who.given) return console::WaitChoice(who.screen, accepted);
  console::Key key = who.given->answer(question, shown);
  std::size_t at = key.size() == 1 ? accepted.find(key[0]) : std::string_view::npos;
  // An answer the question does not take is a fault of the caller, not of the user.
  if (at == std::string_view::npos) throw std::logic_error("an answer the question does not take");
  return static_cast<int>(at) + 1;
}

}  // namespace session
