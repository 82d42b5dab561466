/*
 * Opens text files and passes them through the survey or the line reader. textProfileOf and
 * readTextFile hook up the progress reports before the first read and close the file afterwards.
 * checkTextFileOpens reads no text and only sorts out why an open failed.
 */
#include "text/text_character_set.h"

#include <optional>

#include "text/text_profile.h"

namespace text {

namespace {

void follow(TextBytes& bytes, const ReadProgress& progress) {
  if (!progress) return;
  std::uint64_t length = bytes.identity().length;
  bytes.onRead([progress, length](std::uint64_t read) { progress(read, length); });
}

}  // namespace

TextProfile textProfileOf(dos::FileSystem& files, const std::string& textFile, TextIdentity* identity,
                          const ReadProgress& progress) {
  TextBytes bytes(files, textFile);
  follow(bytes, progress);
  TextProfile profile = profileText(bytes);
  // The survey can stop early, at a Ctrl-Z or a NUL, so the rest is read before the identity is
  // handed out.
  bytes.readToEnd();
  bytes.close();
  if (!profile.characterSet) failNotAText(textFile);
  if (identity) *identity = bytes.identity();
  return profile;
}

CharacterSet textCharacterSet(dos::FileSystem& files, const std::string& textFile) {
  // textProfileOf fails when it finds no set, so there is one here.
  return *textProfileOf(files, textFile).characterSet;
}

std::shared_ptr<const ImportText> readTextFile(dos::FileSystem& files, const std::string& textFile,
                                               const TextReading& reading, const ReadProgress& progress) {
  TextBytes bytes(files, textFile);
  follow(bytes, progress);
  auto text = std::make_shared<const ImportText>(readImportText(bytes, reading, textFile));
  bytes.close();
  return text;
}

void checkTextFileOpens(dos::FileSystem& files, const std::string& textFile) {
  try {
    TextBytes(files, textFile).close();
  } catch (const dos::Failure& failure) {
    if (failure.fileOp != dos::FileOp::Open) throw;
    std::optional<std::uint64_t> there;
    try {
      there = files.probeLength(textFile, dos::Access::Read);
    } catch (const dos::Failure&) {
      throw failure;  // its folder is gone or cannot be read: the open's own failure says so
    }
    // A file still there passes the open's failure on; no length means it was deleted, which is
    // accepted.
    if (there) throw;
  }
}

}  // namespace text
