/*
 * Surveys the whole text, asks the user what that look raises, and keeps the answers in the
 * session. The questions come in a fixed order: size, long lines, character set. The first one
 * answered with a quit ends the asking, and a step is returned in place of the answers. For a text
 * that changed later, a second survey is compared with the first to see whether the old answers
 * still serve.
 */
#include "append/append.h"
#include "append/character_set_screen.h"
#include "append/progress_screen.h"
#include "append/survey_questions.h"
#include "append/text_choice.h"
#include "text/note_limits.h"
#include "text/text_character_set.h"
#include "text/text_profile.h"
#include "text/text_summary.h"
#include "console/screen.h"
#include "session/answers.h"

namespace append {

using console::LineEnd;
using session::Question;
using session::Step;

namespace {

bool proceeds(const console::Key& key) { return console::isKey(key, 'P'); }

// A large file may run into the line limit of a note pad; true to go on.
bool largeFileWarning(const session::Answerer& user, std::uint64_t size) {
  console::Console& c = user.screen;
  console::ClearScreen(c);
  console::writeBrightAt(c, 9, 30, "*** WARNING ***", LineEnd::Ends);
  std::string sizeText = console::numberText(static_cast<double>(size));
  std::string limit = std::to_string(text::kNoteLineLimit);
  console::ShowHotKeys(c, 11, 12, {"The file you are importing is ", sizeText, " bytes long."}, LineEnd::Ends);
  console::writeAt(c, 12, 12, "If the total of lines in the text you are adding and", LineEnd::Ends);
  console::writeAt(c, 13, 12, "the lines already in this individuals note pad are", LineEnd::Ends);
  console::ShowHotKeys(c, 14, 12, {"more than ", limit + " ", "then input will terminate with "}, LineEnd::Ends);
  console::ShowHotKeys(c, 15, 12, {"the input of line number ", limit, "."}, LineEnd::Ends);
  console::ShowHotKeys(c, 18, 20, {"Do you want to <", "P", ">roceed or <", "Q", ">uit ?"}, LineEnd::Ends);
  // Every key but P counts as a quit, and the warning then stays on the screen, since the rows are
  // blanked only on the way on.
  if (!proceeds(session::askKey(user, Question::LargeText))) return false;
  for (int row = 8; row <= 18; ++row) console::BlankAt(c, row, 10, 60);
  console::writeBrightAt(c, 12, 27, "**  STANDBY  **", LineEnd::Ends);
  return true;
}

// Drawn over whatever the screen shows: W wraps the long lines, P stores them
// as they come; nothing for any other key, which quits.
std::optional<session::LongLines> longLineNote(const session::Answerer& user) {
  console::Console& c = user.screen;
  console::ErrorBeep(c);
  console::ErrorBeep(c);
  console::BlankAt(c, 10, 15, 40);
  console::writeBrightAt(c, 10, 29, "***  NOTE  ***", LineEnd::Ends);
  console::writeAt(c, 12, 15, "Your lines are more than 80 characters long !", LineEnd::Ends);
  console::writeAt(c, 13, 14, "Proper display formatting in PAF may not occur !", LineEnd::Ends);
  // The wrap offer goes under the question, drawn first so that the cursor
  // waits after the question as it always has.
  console::ShowHotKeys(c, 16, 18, {"or <", "W", ">rap them at 80 characters"}, LineEnd::Ends);
  console::ShowHotKeys(c, 15, 18, {"Do you want to <", "P", ">roceed or <", "Q", ">uit "}, LineEnd::Ends);
  console::Key key = session::askKey(user, Question::LongLines);
  std::optional<session::LongLines> chosen;
  if (console::isKey(key, 'W')) chosen = session::LongLines::Wrapped;
  if (proceeds(key)) chosen = session::LongLines::Kept;
  // The note was drawn over a screen still in use, so just the rows it wrote are blanked, and only
  // when the work goes on.
  if (chosen)
    for (int row : {10, 12, 13, 15, 16}) console::BlankAt(c, row, 10, 55);
  return chosen;
}

}  // namespace

std::shared_ptr<const text::SurveyedText> surveyText(console::Console& c, dos::FileSystem& files,
                                                     const std::string& textFile) {
  auto surveyed = std::make_shared<text::SurveyedText>();
  surveyed->textFile = textFile;
  ReadingShare share(c);
  // The std::ref keeps this one share object in use, where passing it plainly could work on a
  // copy. The identity filled in here supplies the length that the size question tests.
  surveyed->profile = text::textProfileOf(files, textFile, &surveyed->identity, std::ref(share));
  return surveyed;
}

std::variant<SurveyAnswers, Step> askSurveyQuestions(const session::Answerer& user, dos::FileSystem& files,
                                                     session::SessionSettings& settings,
                                                     const text::SurveyedText& surveyed) {
  const text::TextProfile& profile = surveyed.profile;
  // Starts from the set the survey found, with code page 437 letters, which stands unless the
  // character-set screen replaces it. The profile must hold a character set here.
  SurveyAnswers answers{textChoiceFor(surveyed.textFile, {*profile.characterSet, text::Letters::CodePage437}), {}};
  std::uint64_t size = surveyed.identity.length;
  // A file of exactly kLargeTextBytes already counts as large.
  if (size >= text::kLargeTextBytes && !largeFileWarning(user, size)) return session::quit(settings, Step::FinishUntitled);
  if (profile.longLine) {
    std::optional<session::LongLines> chosen = longLineNote(user);
    // Unlike the other two quits, this one does not go through session::quit, so settings stay as
    // they were.
    if (!chosen) return Step::Terminated;
    answers.choices = {.longLinesNoted = true, .longLines = *chosen};
  }
  if (!profile.storedAsItStands()) {
    std::optional<text::TextReading> chosen = CharacterSetScreen(user, files, surveyed.textFile, profile);
    if (!chosen) return session::quit(settings, Step::FinishUntitled);
    answers.reading = textChoiceFor(surveyed.textFile, *chosen);
  }
  return answers;
}

std::optional<SurveyAnswers> answersStillHold(const text::SurveyedText& before, const text::SurveyedText& now,
                                              const SurveyAnswers& given, dos::FileSystem& files) {
  const text::TextProfile& was = before.profile;
  const text::TextProfile& is = now.profile;
  // Only crossing the limit matters: a file grown from one byte below it to the limit raises a
  // warning the user never saw, while one that was already large may grow further.
  if (now.identity.length >= text::kLargeTextBytes && before.identity.length < text::kLargeTextBytes) return std::nullopt;
  if (is.longLine && !was.longLine) return std::nullopt;
  SurveyAnswers held = given;
  // The flag follows the new survey, so it is cleared when the long lines are gone; the choice to
  // wrap or keep them is carried over.
  held.choices.longLinesNoted = is.longLine;
  // Such a text raises no character-set screen, so the earlier choice of reading gives way to the
  // set just found.
  if (is.storedAsItStands()) {
    held.reading = textChoiceFor(now.textFile, {*is.characterSet, text::Letters::CodePage437});
    return held;
  }
  // An earlier choice can only be reused if the first survey led to the screen too, and for the
  // same set and mark.
  if (was.storedAsItStands() || was.characterSet != is.characterSet || was.marked != is.marked) return std::nullopt;
  text::TextReading reading = textReadingOf(given.reading, now.textFile, files);
  // Even with the same set, the changed text may hold new characters that the chosen letters
  // cannot store, so it is summarized under that reading before the answers are kept.
  if (!text::summarizeReading(files, now.textFile, reading).faithful()) return std::nullopt;
  return held;
}

Step TextFileSurvey(session::Session& s) {
  std::shared_ptr<const text::SurveyedText> surveyed = surveyText(s.screen, s.files, s.settings.textFile);
  // Which text was surveyed: an import reads it again only once it changed.
  s.surveyedText = surveyed;
  // Set before the questions, so that a quit leaves a choice made for this text and not one from
  // an earlier file.
  s.textChoice = textChoiceFor(s.settings.textFile, {*surveyed->profile.characterSet, text::Letters::CodePage437});
  s.textChoices = {};
  std::variant<SurveyAnswers, Step> asked = askSurveyQuestions(session::answererOf(s), s.files, s.settings, *surveyed);
  // The variant holds either a step or the answers, so once this test fails the std::get below
  // cannot throw.
  if (const Step* quit = std::get_if<Step>(&asked)) return *quit;
  const SurveyAnswers& answers = std::get<SurveyAnswers>(asked);
  s.textChoice = answers.reading;
  s.textChoices = answers.choices;
  return Step::SpecificOrAll;
}

}  // namespace append
