#include "text/text_character_set.h"

namespace append {

namespace {

std::shared_ptr<const SurveyedText> surveyed(TextBytes& bytes, const std::string& textFile) {
  auto text = std::make_shared<SurveyedText>(surveyText(bytes));
  text->textFile = textFile;
  bytes.close();
  if (!text->profile.characterSet) failNotAText(textFile);
  return text;
}

}  // namespace

std::shared_ptr<const SurveyedText> surveyTextFile(dos::FileSystem& files, const std::string& textFile) {
  TextBytes bytes(files, textFile);
  return surveyed(bytes, textFile);
}

std::shared_ptr<const SurveyedText> textFileAsSurveyed(dos::FileSystem& files, const std::string& textFile,
                                                       std::shared_ptr<const SurveyedText> known) {
  TextBytes bytes(files, textFile);
  if (known && known->textFile == textFile && bytes.identity().length == known->identity.length &&
      bytes.identity().changed == known->identity.changed) {
    bytes.readToEnd();
    if (bytes.identity() == known->identity) {
      bytes.close();
      return known;
    }
    bytes.restart();  // the same length and time, other bytes
  }
  return surveyed(bytes, textFile);
}

void checkTextFileOpens(dos::FileSystem& files, const std::string& textFile) { TextBytes(files, textFile).close(); }

CharacterSet textCharacterSet(dos::FileSystem& files, const std::string& textFile) {
  return *surveyTextFile(files, textFile)->profile.characterSet;
}

}  // namespace append
