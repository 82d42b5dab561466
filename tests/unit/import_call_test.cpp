// The words of notein --import: what each call asks for, and why a wrong one
// is wrong.
#include <gtest/gtest.h>

#include "program/import_answers.h"
#include "program/import_call.h"

namespace program {
namespace {

// Unwraps the variant that readImportCall returns: an ImportCall when the words are accepted, a
// string with the reason when they are not. The streamed std::get runs only when the expectation
// fails, which is when the variant does hold the string. A refused call is reported with its
// reason and yields an empty ImportCall, so the test goes on to its other checks instead of
// throwing.
ImportCall called(const std::vector<std::string>& args) {
  auto call = readImportCall(args);
  EXPECT_TRUE(std::holds_alternative<ImportCall>(call)) << std::get<std::string>(call);
  return std::holds_alternative<ImportCall>(call) ? std::get<ImportCall>(call) : ImportCall{};
}

TEST(ImportCall, TakesEachTargetAndTheFlagsInAnyOrder) {
  ImportCall rin = called({"PAF", "LETTER.TXT", "--rin", "25"});
  EXPECT_EQ(rin.dataDir, "PAF");
  EXPECT_EQ(rin.textFile, "LETTER.TXT");
  EXPECT_EQ(rin.target, ImportTarget::Rin);
  // The RIN stays text in the call, so it is compared with "25" and not with a number.
  EXPECT_EQ(rin.rin, "25");

  // A flag may come before DIR, and a flag with its value may stand between DIR and TEXTFILE. The
  // name splits at the comma and each half loses its outer blanks: " BAKER ,  Joan " gives "BAKER"
  // and "Joan".
  ImportCall name = called({"--again", "PAF", "--name", " BAKER ,  Joan ", "LETTER.TXT", "--charset", "cp850"});
  EXPECT_EQ(name.target, ImportTarget::Name);
  EXPECT_EQ(name.lastName, "BAKER");
  EXPECT_EQ(name.firstName, "Joan");
  EXPECT_TRUE(name.again);
  EXPECT_EQ(name.charset, "cp850");

  // Without a comma the whole value is the last name, and the first name stays empty.
  EXPECT_EQ(called({"PAF", "T", "--name", "BAKER"}).firstName, "");
  ImportCall all = called({"PAF", "T", "--all", "--skip-damaged", "--skip-same", "--wrap", "--truncate", "--no-wait"});
  EXPECT_EQ(all.target, ImportTarget::All);
  EXPECT_TRUE(all.skipDamaged && all.skipSame && all.wrap && all.truncate && all.noWait);

  // With --list the one plain word is DIR, and textFile stays empty.
  ImportCall list = called({"PAF", "--list", "LIST.TXT", "--ascii", "--long-lines"});
  EXPECT_EQ(list.target, ImportTarget::List);
  EXPECT_EQ(list.listFile, "LIST.TXT");
  EXPECT_EQ(list.textFile, "");
  EXPECT_TRUE(list.ascii && list.longLines);

  // After "--" every word is DIR or TEXTFILE, whatever it begins with.
  ImportCall dashed = called({"--rin", "3", "--", "-PAF", "--all"});
  EXPECT_EQ(dashed.target, ImportTarget::Rin);
  EXPECT_EQ(dashed.dataDir, "-PAF");
  EXPECT_EQ(dashed.textFile, "--all");
  // Only the first "--" ends the flags; a second one is an ordinary word, here the TEXTFILE.
  EXPECT_EQ(called({"PAF", "--all", "--", "--"}).textFile, "--");
}

TEST(ImportCall, AWrongCallSaysWhy) {
  struct Case {
    std::vector<std::string> args;
    std::string said;
  };
  // Each case gives a fragment that the reason must contain, so the rest of the wording may change
  // freely. In the case with "--" before "--rin", the flag is a plain word, so the call has no
  // target and gets the same reason as one that names none.
  const std::vector<Case> cases = {
      {{}, "--rin N"},
      {{"PAF", "T"}, "--rin N"},
      {{"PAF", "--rin", "3"}, "DIR and TEXTFILE"},
      {{"PAF", "T", "U", "--rin", "3"}, "DIR and TEXTFILE"},
      {{"PAF", "T", "--rin"}, "needs a value"},
      {{"PAF", "T", "--rin", "0"}, "whole number from 1"},
      {{"PAF", "T", "--rin", "-3"}, "whole number from 1"},
      {{"PAF", "T", "--rin", "2.5"}, "whole number from 1"},
      {{"PAF", "T", "--rin", "1234567890"}, "whole number from 1"},
      {{"PAF", "T", "--name", ", Joan"}, "LAST, FIRST"},
      {{"PAF", "T", "--rin", "3", "--all"}, "exclude"},
      {{"PAF", "T", "--all", "--again", "--skip-same"}, "exclude"},
      {{"PAF", "T", "--all", "--wrap", "--long-lines"}, "exclude"},
      {{"PAF", "T", "--all", "--yes"}, "--yes"},
      {{"PAF", "--", "T", "--rin", "3"}, "--rin N"},
      {{"PAF", "T", "--list", "L"}, "TEXTFILE"},
      {{"PAF", "--list", ""}, "file name"},
      {{"", "T", "--all"}, "empty"},
  };
  for (const Case& c : cases) {
    auto call = readImportCall(c.args);
    // Must be an ASSERT: std::get on the next line would throw if the call had been accepted.
    ASSERT_TRUE(std::holds_alternative<std::string>(call)) << c.said;
    EXPECT_NE(std::get<std::string>(call).find(c.said), std::string::npos) << std::get<std::string>(call);
  }
}

// Case, blanks and hyphens don't count in the comparison, "cp" stands for "DOS code page", and
// "le" for "little endian".
TEST(ImportCall, ACharacterSetIsNamedAsTheScreenNamesItOrShort) {
  EXPECT_TRUE(namesCharacterSet("Windows-1252", "Windows-1252"));
  EXPECT_TRUE(namesCharacterSet("windows1252", "Windows-1252"));
  EXPECT_TRUE(namesCharacterSet("cp437", "DOS code page 437"));
  EXPECT_TRUE(namesCharacterSet("utf-16le", "UTF-16 little endian"));
  EXPECT_TRUE(namesCharacterSet("ISO 8859-2", "ISO-8859-2"));
  EXPECT_FALSE(namesCharacterSet("cp850", "DOS code page 437"));
  // The family alone is not enough: the digits must agree too.
  EXPECT_FALSE(namesCharacterSet("utf-8", "UTF-16 big endian"));
}

// --charset starts the character-set screen at the set it names and takes
// it there; shown another set (the only one a byte-order mark allows), it
// refuses rather than step on.
TEST(ImportCall, CharsetStartsTheScreenAtItsSet) {
  ImportCall call = called({"PAF", "T", "--rin", "3", "--charset", "cp850"});
  ImportAnswers answers(call);
  answers.aboutText("T");
  EXPECT_TRUE(answers.startsAt("DOS code page 850"));
  EXPECT_FALSE(answers.startsAt("DOS code page 437"));
  EXPECT_EQ(answers.answer(session::Question::CharacterSet, "DOS code page 850"), "P");
  EXPECT_THROW(answers.answer(session::Question::CharacterSet, "UTF-16 little endian"), Unanswered);
  // The same question drew "P" above and draws "A" now, so the answers read this object and not a
  // copy: it must outlive them.
  call.ascii = true;
  EXPECT_EQ(answers.answer(session::Question::CharacterSet, "DOS code page 850"), "A");
  // Once the screen's name for the set says plain ASCII only, the set is taken with "P"; answering
  // "A" again would never get past the question.
  EXPECT_EQ(answers.answer(session::Question::CharacterSet, "DOS code page 850, plain ASCII only"), "P");
  const ImportCall plain = called({"PAF", "T", "--rin", "3"});
  ImportAnswers found(plain);
  // Without --charset no set is preferred, so the screen starts where it would by itself.
  EXPECT_FALSE(found.startsAt("UTF-8"));
}

}  // namespace
}  // namespace program
