#include "append/text_choice.h"

#include "text/text_character_set.h"

namespace append {

TextReading textReadingOf(session::Session& s) {
  const session::TextChoice& choice = s.textChoice;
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
