#include "text/text_character_set.h"

#include "text/text_profile.h"

namespace append {

TextProfile textProfileOf(dos::FileSystem& files, const std::string& textFile, TextIdentity* identity) {
  TextBytes bytes(files, textFile);
  TextProfile profile = profileText(bytes);
  bytes.readToEnd();
  bytes.close();
  if (!profile.characterSet) failNotAText(textFile);
  if (identity) *identity = bytes.identity();
  return profile;
}

CharacterSet textCharacterSet(dos::FileSystem& files, const std::string& textFile) {
  return *textProfileOf(files, textFile).characterSet;
}

std::shared_ptr<const ImportText> readTextFile(dos::FileSystem& files, const std::string& textFile,
                                               const TextReading& reading) {
  TextBytes bytes(files, textFile);
  auto text = std::make_shared<const ImportText>(readImportText(bytes, reading, textFile));
  bytes.close();
  return text;
}

void checkTextFileOpens(dos::FileSystem& files, const std::string& textFile) { TextBytes(files, textFile).close(); }

}  // namespace append
