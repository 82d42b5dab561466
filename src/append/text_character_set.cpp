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
  if (!profile.characterSet) failNotAText(textFile);
  return profile;
}

CharacterSet textCharacterSet(dos::FileSystem& files, const std::string& textFile) {
  return *textProfileOf(files, textFile).characterSet;
}

}  // namespace append
