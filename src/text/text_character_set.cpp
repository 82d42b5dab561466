#include "text/text_character_set.h"

#include "text/text_profile.h"

namespace append {

void failNotAText(const std::string& textFile) {
  throw dos::Failure(dos::FileOp::Check, textFile, "not an ASCII text file", dos::Cause::NotText);
}

TextProfile textProfileOf(dos::FileSystem& files, const std::string& textFile) {
  auto text = files.openText(textFile);
  TextBytes bytes(*text);
  TextProfile profile = profileText(bytes);
  text->close();
  if (!profile.characterSet) failNotAText(textFile);
  return profile;
}

CharacterSet textCharacterSet(dos::FileSystem& files, const std::string& textFile) {
  return *textProfileOf(files, textFile).characterSet;
}

}  // namespace append
