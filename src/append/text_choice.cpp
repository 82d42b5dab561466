/*
 * Converts between the reading the text code works with and the choice a session keeps, where the
 * set is held by name and the letters as one flag.
 */
#include "append/text_choice.h"

#include "text/text_character_set.h"

namespace append {

text::TextReading textReadingOf(const session::TextChoice& choice, const std::string& textFile,
                                dos::FileSystem& files) {
  // A choice for another file, or one naming an unknown set, is passed over and the file's own set
  // looked up.
  if (!choice.textFile.empty() && choice.textFile == textFile)
    if (std::optional<text::CharacterSet> set = text::characterSetNamed(choice.characterSet))
      return {*set, choice.plainAsciiOnly ? text::Letters::PlainAscii : text::Letters::CodePage437};
  return {text::textCharacterSet(files, textFile), text::Letters::CodePage437};
}

session::TextChoice textChoiceFor(const std::string& textFile, const text::TextReading& reading) {
  return {textFile, std::string(text::characterSetName(reading.set)), reading.letters == text::Letters::PlainAscii};
}

std::string readingText(const text::TextReading& reading) {
  std::string text(text::characterSetName(reading.set));
  return reading.letters == text::Letters::PlainAscii ? text + ", plain ASCII only" : text;
}

}  // namespace append
