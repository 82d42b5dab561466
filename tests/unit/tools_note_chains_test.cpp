#include <gtest/gtest.h>

#include "database_builder.h"
#include "dos/memory_file_system.h"
#include "note_chains.h"
#include "note_text.h"

using namespace paftools;

namespace {

dos::Bytes bytesOf(std::initializer_list<int> values) {
  dos::Bytes b;
  for (int v : values) b.push_back(static_cast<std::uint8_t>(v));
  return b;
}

// Three individuals with notes (RIN 2's over three blocks) and one without.
DatabaseBuilder family() {
  DatabaseBuilder b;
  b.add({.surname = "Smith", .givenName = "John", .notes = {"Farmer at Leeds."}});
  b.add({.surname = "Smith", .givenName = "Mary", .notes = std::vector<std::string>(12, std::string(50, 'm'))});
  b.add({.surname = "Jones", .givenName = "Ann"});
  b.add({.surname = "Jones", .givenName = "Tom", .notes = {"", "Sailor."}});
  return b;
}

std::vector<std::string> faultsOf(const DatabaseBuilder& b) {
  dos::MemoryFileSystem fs;
  fs.addDirectory("PAF");
  b.write(fs, "PAF/");
  return checkNotes(fs, "PAF/");
}

}  // namespace

TEST(NoteText, DecodesStoredLines) {
  struct Case { dos::Bytes text; std::vector<std::string> lines; std::size_t end; bool unterminated; };
  const Case cases[] = {
      {{}, {}, 0, false},
      {bytesOf({0, 0, 0}), {}, 0, false},
      {bytesOf({1, 'A', 0, 1, 'B', 0, 0, 0}), {"", "A", "", "B"}, 6, false},
      {bytesOf({0, 'A', 0, 0, 'B', 0}), {"A", "B"}, 6, false},
      // the byte an append puts in front of the first line of a pad without text
      {bytesOf({0, 1, 'A', 0, 0}), {"", "A"}, 4, false},
      // an empty stored line between two lines; at the end it is the zeros after the text
      {bytesOf({0, 'A', 0, 0, 0, 0, 'B', 0}), {"A", "", "B"}, 8, false},
      {bytesOf({0, 'A', 0, 0, 0, 0, 0}), {"A"}, 3, false},
      {bytesOf({0, 'A', 0, 1, 0, 0}), {"A", "", ""}, 5, false},
      {bytesOf({0, 'A', 'B'}), {"AB"}, 3, true},
      // an odd run of zeros leaves the next byte where a start byte is due: the text ended
      {bytesOf({0, 'A', 0, 0, 0, 'B', 0}), {"A", ""}, 5, false},
      {bytesOf({0, 'A', 1, 'B', 0}), {}, 0, false},
  };
  for (const Case& c : cases) {
    NoteText t = decodeNoteText(c.text);
    EXPECT_EQ(t.lines, c.lines);
    EXPECT_EQ(t.end, c.end);
    EXPECT_EQ(t.unterminated, c.unterminated);
  }
}

TEST(NotesCheck, BuiltDatabasesAreSound) {
  EXPECT_TRUE(faultsOf(family()).empty());
  EXPECT_TRUE(faultsOf(DatabaseBuilder()).empty());
  DatabaseBuilder withOrphans = family();
  withOrphans.addOrphanBlock(dos::Bytes(256, 0xFF));  // left by a failed import: no fault
  EXPECT_TRUE(faultsOf(withOrphans).empty());
}

TEST(NotesCheck, NamesEachPlantedFault) {
  // family(): RIN 1 block 1; RIN 2 blocks 2, 3, 4; RIN 4 block 5; highestBlock 5.
  struct Case {
    const char* what;
    std::function<void(DatabaseBuilder&)> plant;
    std::string fault;
  };
  const Case cases[] = {
      {"loop", [](DatabaseBuilder& b) { b.setNextBlock(4, 2); },
       "RIN 2: the note chain loops: block 4 links back to block 2"},
      {"shared block", [](DatabaseBuilder& b) { b.setNextBlock(1, 3); },
       "RIN 2: block 3 is also in the note chain of RIN 1"},
      {"same start", [](DatabaseBuilder& b) { b.setNotesRef(3, 5); },
       "RIN 4: block 5 is also in the note chain of RIN 3"},
      {"link past highestBlock", [](DatabaseBuilder& b) { b.setNextBlock(3, 9); },
       "RIN 2: block 3 links to block 9, outside 1..5"},
      {"negative link", [](DatabaseBuilder& b) { b.setNextBlock(3, -2); },
       "RIN 2: block 3 links to block -2, outside 1..5"},
      {"notesRef past highestBlock", [](DatabaseBuilder& b) { b.setNotesRef(3, 6); },
       "RIN 3: notesRef 6 is outside 1..5"},
      {"lowered highestBlock", [](DatabaseBuilder& b) { b.setHighestBlockText("4"); },
       "RIN 4: notesRef 5 is outside 1..4"},
      {"negative notesRef", [](DatabaseBuilder& b) { b.setNotesRef(1, -1); }, "RIN 1: notesRef -1 is negative"},
      // A header counting more blocks than the file holds: links past the
      // file's end are faults even within the count.
      {"link past the end of the file",
       [](DatabaseBuilder& b) {
         b.setHighestBlockText("9");
         b.setNextBlock(3, 7);
       },
       "RIN 2: block 3 links to block 7, past the end of notes2.dat (it holds blocks 1..5)"},
      {"notesRef past the end of the file",
       [](DatabaseBuilder& b) {
         b.setHighestBlockText("9");
         b.setNotesRef(3, 8);
       },
       "RIN 3: notesRef 8 is past the end of notes2.dat (it holds blocks 1..5)"},
      {"tab in the text", [](DatabaseBuilder& b) { b.patch(DatabaseFile::Notes, 256 + 5, {0x09}); },
       "RIN 1: 1 byte(s) in the text area of block 1 are not stored-line bytes, the first 0x09 at block 1 offset 5"},
      {"control bytes in the second record",
       [](DatabaseBuilder& b) { b.patch(DatabaseFile::Notes, 3 * 256 + 200, {0x05, 0x1B}); },
       "RIN 2: 2 byte(s) in the text area of block 3 are not stored-line bytes, the first 0x05 at block 3 offset 200"},
      // Zeros between lines pair up as empty stored lines, so only bytes after an
      // unpaired zero show as lying past the end of the text.
      {"bytes after the end", [](DatabaseBuilder& b) { b.patch(DatabaseFile::Notes, 5 * 256 + 199, {'x'}); },
       "RIN 4: non-zero bytes after the end of the text, the first 0x78 at block 5 offset 199"},
      {"no end byte",
       [](DatabaseBuilder& b) {
         dos::Bytes tail(128, 'z');
         b.setRecord(DatabaseFile::Notes, 12, tail);
         b.patch(DatabaseFile::Notes, 5 * 256 + 8, dos::Bytes(120, 'z'));
       },
       "RIN 4: the last stored line has no end byte"},
  };
  for (const Case& c : cases) {
    DatabaseBuilder b = family();
    c.plant(b);
    std::vector<std::string> faults = faultsOf(b);
    EXPECT_EQ(faults, std::vector<std::string>{c.fault}) << c.what;
  }
}

TEST(NotesCheck, ReaderStopsAtADamagedChain) {
  DatabaseBuilder b = family();
  b.setNextBlock(3, 2);
  dos::MemoryFileSystem fs;
  fs.addDirectory("PAF");
  b.write(fs, "PAF/");
  NotePad pad = readNotePad(fs, "PAF/", 2);
  ASSERT_TRUE(pad.fault);
  EXPECT_EQ(*pad.fault, "the note chain loops: block 3 links back to block 2");
  EXPECT_FALSE(pad.lines.empty());
  b.setNotesRef(1, -7);
  b.write(fs, "PAF/");
  EXPECT_EQ(*readNotePad(fs, "PAF/", 1).fault, "notesRef -7 is negative");
}

// A database without notes2.dat, or with an empty one, as the program reads
// it: no note pads. It is sound while no individual names a note block, and
// a notesRef then points into nothing; a pad reads as none.
TEST(NoteChains, ADatabaseWithoutANotesFileHasNoPads) {
  dos::MemoryFileSystem fs;
  fs.addDirectory("PAF");
  DatabaseBuilder b;
  b.add({.surname = "Smith", .givenName = "John"});
  b.add({.surname = "Jones", .givenName = "Ann"});
  b.write(fs, "PAF/");
  for (bool empty : {true, false}) {
    SCOPED_TRACE(empty);
    if (empty) fs.setFile("PAF/NOTES2.DAT", dos::Bytes{});
    else fs.remove("PAF/NOTES2.DAT");
    EXPECT_EQ(checkNotes(fs, "PAF/"), std::vector<std::string>{});
    EXPECT_EQ(readNotePad(fs, "PAF/", 2).lines, std::vector<std::string>{});
    EXPECT_EQ(readNotePad(fs, "PAF/", 2).fault, std::nullopt);
  }
  dos::Bytes indiv = fs.bytes("PAF/INDIV2.DAT");
  indiv[92 * 2 + 90] = 3;  // RIN 2's notesRef: block 3
  fs.setFile("PAF/INDIV2.DAT", indiv);
  EXPECT_EQ(checkNotes(fs, "PAF/"), std::vector<std::string>{"RIN 2: notesRef 3 names a block, but there is no notes2.dat"});
  EXPECT_EQ(readNotePad(fs, "PAF/", 2).fault, "notesRef 3 names a block, but there is no notes2.dat");
  fs.setFile("PAF/NOTES2.DAT", dos::Bytes{});
  EXPECT_EQ(checkNotes(fs, "PAF/"), std::vector<std::string>{"RIN 2: notesRef 3 is outside 1..0"});
}

// A notes file cut before the end of its first note block holds no block at
// all, however much of its header is left.
TEST(NotesCheck, AFileCutBeforeItsFirstWholeBlockHoldsNone) {
  for (std::size_t length : {11u, 127u, 128u, 300u, 511u}) {
    SCOPED_TRACE(length);
    dos::MemoryFileSystem fs;
    fs.addDirectory("PAF");
    DatabaseBuilder b;
    b.add({.surname = "Smith", .givenName = "John", .notes = {"Farmer at Leeds."}});
    b.write(fs, "PAF/");
    dos::Bytes notes = fs.bytes("PAF/NOTES2.DAT");
    notes.resize(length);
    fs.setFile("PAF/NOTES2.DAT", notes);
    EXPECT_EQ(checkNotes(fs, "PAF/"),
              std::vector<std::string>{"RIN 1: notesRef 1 is past the end of notes2.dat (it holds no note block)"});
  }
}

// A header below 0 counts no block, however many the file holds: the import
// refuses it, so the check names it, with notes or without.
TEST(NotesCheck, AHeaderBelowZeroIsAFault) {
  for (bool withNotes : {false, true}) {
    SCOPED_TRACE(withNotes);
    DatabaseBuilder b;
    b.add({.surname = "Smith", .givenName = "John"});
    if (withNotes) b.add({.surname = "Jones", .givenName = "Ann", .notes = {"Sailor."}});
    b.setHighestBlockText("-5");
    std::vector<std::string> faults = faultsOf(b);
    std::vector<std::string> expected{"notes2.dat: highestBlock -5 is below 0"};
    if (withNotes) expected.push_back("RIN 2: notesRef 1 is outside 1..-5");
    EXPECT_EQ(faults, expected);
  }
}
