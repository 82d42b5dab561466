#include <gtest/gtest.h>

#include "database_builder.h"
#include "dos/memory_file_system.h"
#include "paf/individual_file.h"
#include "paf/name_file.h"

using namespace paf;

namespace {

dos::Bytes nameRecord(std::int16_t left, std::string_view text, std::int16_t right, std::uint8_t pad = ' ') {
  dos::Bytes record(kNameRecordLength, pad);
  putInt16(record, 0, left);
  for (std::size_t i = 0; i < text.size(); ++i) record[2 + i] = static_cast<std::uint8_t>(text[i]);
  putInt16(record, 19, right);
  return record;
}

// name2.dat from records 2 on (record 1, the header, is zeros).
struct NameFile {
  dos::MemoryFileSystem fs;
  std::unique_ptr<dos::RecordFile> names;
  explicit NameFile(const std::vector<dos::Bytes>& records) {
    dos::Bytes file(kNameRecordLength, 0);
    for (const dos::Bytes& r : records) file.insert(file.end(), r.begin(), r.end());
    fs.setFile("name2.dat", file);
    names = fs.openRecords("name2.dat", kNameRecordLength, dos::Access::Read);
  }
};

}  // namespace

TEST(NameFile, TrimDropsPaddingFromTheEndOnly) {
  struct Case { std::string stored; std::string trimmed; };
  const Case cases[] = {
      {"Smith" + std::string(12, ' '), "Smith"},
      {"Smith" + std::string(12, '\0'), "Smith"},
      {"Jos\x82", "Jos\x82"},           // é: a letter ends the name
      {"Ren\x82" "\0\0", "Ren\x82"},
      {"Stra\xE1 ", "Stra\xE1"},         // ß
      {"MU\xA5", "MU\xA5"},             // Ñ
      {"Jos\xE9", "Jos"},               // Θ: no Latin letter, padding
      {"Abc\x9B\xB0\xFF", "Abc"},       // ¢, box drawing, no-break blank
      {"Jos\xE9" "e", "Jos\xE9" "e"},
      {"Abc\x7F", "Abc\x7F"},
      {"Abc ", "Abc"},
      {std::string(17, ' '), ""},
      {"de la Cruz \x01\xFF ", "de la Cruz"},
      {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOPQ"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(trimNameText(c.stored), c.trimmed) << c.stored;
}

TEST(NameFile, FoldLowersEveryByteAboveZOnce) {
  struct Case { std::string text; std::string folded; };
  const Case cases[] = {
      {"McDonald", "MCDONALD"},
      {"o'Brien-Smith 2nd", "O'BRIEN-SMITH 2ND"},
      {"[", ";"},        // 91 -> 59
      {"`", "@"},        // 96 -> 64
      {"{\x7F", "[_"},   // 123 -> 91, 127 -> 95
      {"\x82", "b"},     // 130 -> 98, not folded again
      {"\xFF", "\xDF"},  // 255 -> 223
      {"ABC xyz", "ABC XYZ"},
  };
  for (const Case& c : cases) EXPECT_EQ(foldNameCase(c.text), c.folded) << c.text;
}

TEST(NameFile, ReadNameTextFollowsTheReferenceRule) {
  NameFile f({nameRecord(0, "Root", 0), nameRecord(0, "Smith", 0, 0)});
  EXPECT_EQ(readNameText(*f.names, 1), "Root");
  EXPECT_EQ(readNameText(*f.names, 2), "Smith");
  EXPECT_EQ(readNameText(*f.names, 40), "");  // past the end of the file
  f.names->close();  // a reference of 0 or below reads nothing, so a closed file does not matter
  EXPECT_EQ(readNameText(*f.names, 0), "");
  EXPECT_EQ(readNameText(*f.names, -5), "");
}

TEST(NameFile, DecodesTheThreeFields) {
  NameRecord r = decodeName(nameRecord(-2, "Abc", 300));
  EXPECT_EQ(r.leftRef, -2);
  EXPECT_EQ(r.nameText, "Abc" + std::string(14, ' '));
  EXPECT_EQ(r.rightRef, 300);
}

TEST(NameFile, FindWalksTheTreeWithTheRootTakenAsName) {
  // Record 2 (the root, stored text "ZED", never compared): left 2 (record 3 "Jones"),
  // right 3 (record 4 "NAME"). Record 3: left 5 (record 6 "Zulu", on the wrong side),
  // right 4 (record 5 "name").
  NameFile f({nameRecord(2, "ZED", 3), nameRecord(5, "Jones", 4), nameRecord(0, "NAME", 0),
              nameRecord(0, "name", 0), nameRecord(0, "Zulu", 0)});
  struct Case { std::string key; std::optional<std::int64_t> record; };
  const Case cases[] = {
      {"JONES", 3},
      {foldNameCase("jOnEs"), 3},
      {"NAME", 5},            // equal to the root's name: looked for on the left
      {"JONES ", std::nullopt},  // the key keeps its blank, the stored name is trimmed
      {"ZED", std::nullopt},     // the root's own text is never compared
      {"ZULU", std::nullopt},    // lies on the wrong side, so the walk cannot reach it
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(findNameRecord(*f.names, c.key), c.record) << '"' << c.key << '"';
}

TEST(NameFile, FindEndsOnADamagedTree) {
  struct Case { std::vector<dos::Bytes> records; };
  const Case cases[] = {
      {{nameRecord(2, "", 0), nameRecord(2, "Jones", 2)}},             // a node that names itself
      {{nameRecord(2, "", 0), nameRecord(0, "Jones", 3), nameRecord(2, "Lee", 0)}},  // a cycle of two
      {{nameRecord(2, "", 0), nameRecord(0, "Jones", 1)}},             // back to the root
      {{nameRecord(2, "", 0), nameRecord(0, "Jones", 900)}},           // past the end of the file
  };
  for (const Case& c : cases) {
    NameFile f(c.records);
    EXPECT_EQ(findNameRecord(*f.names, "KING"), std::nullopt);
  }
}

TEST(NameFile, FindFindsEveryNameOfABuiltTreeButNotTheRootText) {
  paftools::DatabaseBuilder b;
  b.rootNameText = "Root";
  for (const char* name : {"Miller", "Baker", "Taylor", "Zimmer", "Abbot", "Nash", "Mabe", "Root"})
    b.add({.surname = name});
  paftools::Database db = b.build();
  dos::MemoryFileSystem fs;
  fs.setFile("name2.dat", db.names);
  auto names = fs.openRecords("name2.dat", kNameRecordLength, dos::Access::Read);
  for (const auto& [key, reference] : db.nameRefs) EXPECT_EQ(findNameRecord(*names, key), reference + 1) << key;
  EXPECT_EQ(readNameText(*names, 1), "Root");
  EXPECT_EQ(findNameRecord(*names, "ROOT"), db.nameRef("Root") + 1);  // the word stored again, not record 2
  EXPECT_NE(db.nameRef("Root"), 1);
}
