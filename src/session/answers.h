#pragma once
// The questions an import asks before it writes. On the screens the user
// answers them with a key; an import run from the command line has its
// answers given beforehand (Session::answers), and refuses when one is
// missing. Every screen that asks one of these asks through askKey or
// askChoice, so that both ways go through the same code.
#include <string_view>

#include "session/session.h"

namespace session {

enum class Question {
  LargeText,      // the size warning: P proceeds
  LongLines,      // lines over 80 characters: W wraps them, P proceeds
  CharacterSet,   // the set and letters the text is read with: P proceeds, N steps to the next set, A switches
                  // to plain ASCII only and back (shown: "Windows-1250" or "Windows-1250, plain ASCII only")
  Unfaithful,     // more than one character in ten would be left out: any key quits
  SameText,       // one pad already ends with this text: Y adds it again, N keeps it so
  DamagedPads,    // a run over damaged pads: S skips them
  SameTextInRun,  // pads of a run that already end with this text: S skips them, A adds it again
  LineLimit,      // the text was cut at the line limit: any key goes on
  NoIndividuals,  // an all-individuals run over a database without individuals: any key
};

// The answers of an import that draws no screen.
class Answers {
 public:
  virtual ~Answers() = default;
  // The key that answers `question`; `shown` is what the screen shows with
  // it (a RIN, a character set's name). Throws when there is no answer.
  virtual console::Key answer(Question question, std::string_view shown) = 0;
  // Whether the character-set screen starts at the set of this name (as the
  // screen shows it) rather than at the one the survey found.
  virtual bool startsAt(std::string_view /*setName*/) const { return false; }
};

// Who answers the questions: the user at `screen`, or, for an import that
// draws no screen, the answers `given` beforehand.
struct Answerer {
  console::Console& screen;
  Answers* given = nullptr;
};
inline Answerer answererOf(const Session& s) { return {s.screen, s.answers}; }

// The key the user presses, or the answer given beforehand.
console::Key askKey(const Answerer& who, Question question, std::string_view shown = {});
// As console::WaitChoice: the position from 1 of the answer in `accepted`.
int askChoice(const Answerer& who, Question question, std::string_view accepted, std::string_view shown = {});

}  // namespace session
