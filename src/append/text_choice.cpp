#include "append/text_choice.h"

#include "text/text_character_set.h"

namespace append {

text::TextReading textReadingOf(session::Session& s) {
  const session::TextChoice& choice = s.textChoice;
  if (!choice.textFile.empty() && choice.textFile == s.settings.textFile)
    if (std::optional<text::CharacterSet> set = text::characterSetNamed(choice.characterSet))
      return {*set, choice.plainAsciiOnly ? text::Letters::PlainAscii : text::Letters::CodePage437};
  return {text::textCharacterSet(s.files, s.settings.textFile), text::Letters::CodePage437};
}

void chooseTextReading(session::Session& s, const text::TextReading& reading) {
  s.textChoice = {s.settings.textFile, std::string(text::characterSetName(reading.set)),
                  reading.letters == text::Letters::PlainAscii};
}

std::string readingText(const text::TextReading& reading) {
  std::string text(text::characterSetName(reading.set));
  return reading.letters == text::Letters::PlainAscii ? text + ", plain ASCII only" : text;
}

}  // namespace append
