#pragma once
// The text as an import run takes it: read once, when the run begins, before
// anything is written. A text that changed since its survey (saved over
// while a screen waited, or while another copy held the database) is
// surveyed again first, and its questions are asked again unless the
// answers given already answer them all; a later change during the run
// changes nothing of what it stores.
#include <memory>
#include <optional>
#include <string>

#include "dos/file_system.h"
#include "session/answers.h"
#include "session/session.h"
#include "text/text_lines.h"

namespace append {

// What the run takes: its text, or the step a quit at a question leads to.
struct RunText {
  std::shared_ptr<const text::ImportText> text;
  std::optional<session::Step> quit;
  bool asked = false;  // the survey's questions were asked again, on the screens they draw
};

// The answers and the survey the text is checked against: the session's, or
// those of a list's text under way. Each is set to the survey the text was
// last found to match.
struct TextSurveyed {
  session::TextChoice& reading;
  session::TextChoices& choices;
  std::shared_ptr<const text::SurveyedText>& surveyed;
};

// Reads `settings.textFile`. Fails, as a text that cannot be read, when it
// changes again at every one of several looks.
RunText readRunText(const session::Answerer& user, dos::FileSystem& files, session::SessionSettings& settings,
                    const TextSurveyed& answered);

}  // namespace append
