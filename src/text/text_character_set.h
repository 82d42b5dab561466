#pragma once
// The text file as an import takes it: surveyed once, and taken again from
// that survey while the file is unchanged.
#include <memory>
#include <string>

#include "text/character_set.h"
#include "text/text_profile.h"
#include "dos/file_system.h"

namespace append {

// The whole text read once. Fails, as a failure of the text cleaning (the
// not-ASCII route), for a file that is no text or no regular file.
std::shared_ptr<const SurveyedText> surveyTextFile(dos::FileSystem& files, const std::string& textFile);

// The survey `known` when the file still holds the text it surveyed (the
// same length, time of change and bytes), or else a new one.
std::shared_ptr<const SurveyedText> textFileAsSurveyed(dos::FileSystem& files, const std::string& textFile,
                                                       std::shared_ptr<const SurveyedText> known);

// The text file opened again, as each individual of a run does: it must
// still be a regular file.
void checkTextFileOpens(dos::FileSystem& files, const std::string& textFile);

CharacterSet textCharacterSet(dos::FileSystem& files, const std::string& textFile);

}  // namespace append
