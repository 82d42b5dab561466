#include "append/run_text.h"

#include <functional>
#include <variant>

#include "append/progress_screen.h"
#include "append/survey_questions.h"
#include "append/text_choice.h"
#include "dos/failure.h"
#include "text/text_character_set.h"
#include "text/text_profile.h"

namespace append {

namespace {

// How many times the run reads a text before it gives up on one that has
// changed again since each look at it (a file another program is still
// writing).
constexpr int kReadings = 4;

std::shared_ptr<const text::ImportText> readAsAnswered(const session::Answerer& user, dos::FileSystem& files,
                                                       const std::string& textFile, const TextSurveyed& answered) {
  ReadingShare share(user.screen);
  return text::readTextFile(files, textFile, textReadingOf(answered.reading, textFile, files), std::ref(share));
}

}  // namespace

RunText readRunText(const session::Answerer& user, dos::FileSystem& files, session::SessionSettings& settings,
                    const TextSurveyed& answered) {
  const std::string& textFile = settings.textFile;
  RunText run;
  run.text = readAsAnswered(user, files, textFile, answered);
  for (int reading = 1;; ++reading) {
    const std::shared_ptr<const text::SurveyedText>& last = answered.surveyed;
    if (!last || last->textFile != textFile || last->identity == run.text->identity) return run;
    if (reading == kReadings)
      throw dos::Failure(dos::FileOp::Read, textFile, "it changed again each time it was read");
    // Changed since its survey: surveyed again, before anything is written.
    std::shared_ptr<const text::SurveyedText> now = surveyText(user.screen, files, textFile);
    std::optional<SurveyAnswers> answers = answersStillHold(*last, *now, {answered.reading, answered.choices}, files);
    if (!answers) {
      std::variant<SurveyAnswers, session::Step> asked = askSurveyQuestions(user, files, settings, *now);
      run.asked = true;
      if (const session::Step* quit = std::get_if<session::Step>(&asked)) {
        run.text.reset();
        run.quit = *quit;
        return run;
      }
      answers = std::get<SurveyAnswers>(asked);
    }
    answered.reading = answers->reading;
    answered.choices = answers->choices;
    answered.surveyed = now;
    // The text read before this survey serves when the survey saw the same
    // bytes and the reading stays as it was.
    if (!(now->identity == run.text->identity) ||
        !(textReadingOf(answered.reading, textFile, files) == run.text->reading))
      run.text = readAsAnswered(user, files, textFile, answered);
  }
}

}  // namespace append
