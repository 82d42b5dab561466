#pragma once
// The survey's questions about a text: the size warning, the long-line note
// and the character-set screen. A fresh text is asked them once it is
// confirmed; a text that changed since its survey is asked them again before
// anything is written, unless the answers already given answer every
// question its new survey raises.
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "console/console.h"
#include "dos/file_system.h"
#include "session/answers.h"
#include "session/session.h"
#include "text/text_profile.h"

namespace append {

// The answers to a survey's questions: how the text is read, and how its
// long lines are stored.
struct SurveyAnswers {
  session::TextChoice reading;
  session::TextChoices choices;
};

// The look at the whole of `textFile`, a long reading showing its share on `c`.
std::shared_ptr<const text::SurveyedText> surveyText(console::Console& c, dos::FileSystem& files,
                                                     const std::string& textFile);

// Asks the questions `surveyed` raises: the answers, or the step a quit
// leads to (`settings` then says a quit was asked for where the finishing
// step follows).
std::variant<SurveyAnswers, session::Step> askSurveyQuestions(const session::Answerer& user, dos::FileSystem& files,
                                                              session::SessionSettings& settings,
                                                              const text::SurveyedText& surveyed);

// The answers `given` at the survey `before`, as they answer the survey `now`
// of the same file changed since, when they answer every question it raises:
// no size warning, no long lines and no character-set screen that the first
// survey did not show, the character set found the same, and what the user
// chose on that screen still storing the text faithfully. Nothing otherwise.
std::optional<SurveyAnswers> answersStillHold(const text::SurveyedText& before, const text::SurveyedText& now,
                                              const SurveyAnswers& given, dos::FileSystem& files);

}  // namespace append
