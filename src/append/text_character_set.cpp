/*
 * Finds a text file's character set by profiling it, and turns a file that has none into a failure
 * of the text cleaning. The session keeps one choice of reading, tied to a file name. That choice
 * counts only while the name is still the session's text file; otherwise the file is profiled
 * again.
 */
#include "append/text_character_set.h"

#include "append/text_profile.h"
#include "session/error_route.h"

namespace append {

void failNotAText(const std::string& textFile) {
  throw session::OperationFailure(dos::Failure(dos::FileOp::Check, textFile, "not an ASCII text file"),
                                  session::Operation::TextCleaning);
}

TextProfile textProfileOf(dos::FileSystem& files, const std::string& textFile) {
  auto text = files.openText(textFile);
  TextBytes bytes(*text);
  TextProfile profile = profileText(bytes);
  text->close();
  // Past this check characterSet holds a value, which is what lets textCharacterSet dereference it
  // without a test.
  if (!profile.characterSet) failNotAText(textFile);
  return profile;
}

CharacterSet textCharacterSet(dos::FileSystem& files, const std::string& textFile) {
  return *textProfileOf(files, textFile).characterSet;
}

TextReading textReadingOf(session::Session& s) {
  const session::TextChoice& choice = s.textChoice;
  // A stored name that characterSetNamed does not know also falls through to profiling.
  if (!choice.textFile.empty() && choice.textFile == s.settings.textFile)
    if (std::optional<CharacterSet> set = characterSetNamed(choice.characterSet))
      return {*set, choice.plainAsciiOnly ? Letters::PlainAscii : Letters::CodePage437};
  return {textCharacterSet(s.files, s.settings.textFile), Letters::CodePage437};
}

void chooseTextReading(session::Session& s, const TextReading& reading) {
  s.textChoice = {s.settings.textFile, std::string(characterSetName(reading.set)),
                  reading.letters == Letters::PlainAscii};
}

std::string readingText(const TextReading& reading) {
  std::string text(characterSetName(reading.set));
  return reading.letters == Letters::PlainAscii ? text + ", plain ASCII only" : text;
}

}  // namespace append
