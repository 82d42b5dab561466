#pragma once
// Builds a consistent PAF database (indiv2.dat, name2.dat, marr2.dat,
// notes2.dat) from plain records, for tests, the demo and paf-make.
//
//   paftools::DatabaseBuilder db;
//   int john = db.add({.surname = "Smith", .givenName = "John", .sex = 'M',
//                      .birth = paftools::packDate(1850, 3, 12)});
//   int mary = db.add({.surname = "Jones", .givenName = "Mary", .sex = 'F',
//                      .notes = {"Born in Leeds.", "", "Died young."}});
//   int m = db.marry(john, mary);                 // marriage 1, set on both
//   db.add({.surname = "Smith", .givenName = "Ann", .sex = 'F', .parentsMarriage = m});
//   dos::MemoryFileSystem files;
//   files.addDirectory("PAF");
//   db.write(files, "PAF\\");                     // the four files, whole
//
// What it lays out:
// - indiv2.dat: record 1 holds the highest RIN as a blank, the digits and
//   blanks in bytes 1-10; RIN r (the r-th person added) is record r + 1.
//   Bytes the program does not interpret hold `uninterpretedFill`.
// - name2.dat: record 2 is the root of the name tree (taken as "NAME"; its own
//   text is `rootNameText`); every name word is stored once from record 3 on,
//   in order of first use (RIN order; surname, given name, second given name),
//   words with the same comparison form (trimmed, case folded) sharing one
//   record, the first spelling kept. The tree is a plain binary search tree in
//   insertion order. An empty name is reference 0.
// - marr2.dat: record 1 a header, marriage m is record m + 1 (husband, wife).
// - notes2.dat: record 1 holds highestBlock (left-justified digits, blanks),
//   record 2 zeros; the note pads are laid out in RIN order, each in fresh
//   consecutive blocks from block 1 unless `Person::noteBlocks` names its
//   blocks; every block but the last of a chain is full, the rest of a last
//   block is zeros. The file holds blocks 0 to highestBlock, 256 bytes each.
//
// Damaged databases: the raw overrides below are applied, in the order given,
// to the finished bytes, so they can break any rule above.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dos/file_system.h"
#include "note_text.h"
#include "paf/paf_date.h"

namespace paftools {

enum class Qualifier { Before = 0, About = 1, Exact = 2, After = 3 };

// A packed date; month and day 0 mean none, a year of 0 means no date at all.
paf::PafDate packDate(int year, int month = 0, int day = 0, Qualifier qualifier = Qualifier::Exact,
                      int dualYearOffset = 0);

struct Person {
  std::string surname{};
  std::string givenName{};
  std::string secondGivenName{};
  std::uint8_t sex = 'M';
  paf::PafDate birth{};      // all zeros: no date
  paf::PafDate christening{};
  int marriage = 0;          // marriage number (marriageRef), 0 for none
  int parentsMarriage = 0;   // parentsMarriageRef, 0 for none
  // The note pad as text lines. An empty line becomes the start byte 0x01 of
  // the next stored line; empty lines at the end store nothing. A person with
  // no lines has no note pad (notesRef 0); one with only empty lines gets a
  // note pad whose text area is all zeros.
  std::vector<std::string> notes{};
  // When not empty: the stored text itself, placed in the chain byte for byte
  // instead of the packed `notes` (to plant damaged text).
  dos::Bytes rawNoteText{};
  // When not empty: the blocks of the chain, in chain order. Pads without
  // their own list take the lowest blocks no one has named.
  std::vector<std::int32_t> noteBlocks{};
};

struct Couple {
  int husbandRin = 0;
  int wifeRin = 0;
};

enum class DatabaseFile { Individuals, Names, Marriages, Notes };

// The built files, and where things went.
struct Database {
  dos::Bytes indiv, names, marriages, notes;
  std::map<std::string, std::int16_t> nameRefs;        // comparison form -> name reference
  std::vector<std::vector<std::int32_t>> blocksOfRin;  // [rin] -> chain, empty without notes
  std::int32_t highestBlock = 0;

  dos::Bytes& file(DatabaseFile which);
  // The reference of a name word (any spelling with its comparison form); 0 when absent.
  std::int16_t nameRef(const std::string& name) const;
};

class DatabaseBuilder {
 public:
  // Adds an individual; returns its RIN (1 for the first).
  int add(Person person);
  Person& person(int rin);
  int highestRin() const { return static_cast<int>(people_.size()); }

  // Adds a marriage record; returns its number. Sets nothing on the individuals.
  int addMarriage(int husbandRin, int wifeRin);
  // Adds a marriage and makes it the `marriage` of both partners that have none.
  int marry(int husbandRin, int wifeRin);

  // Layout choices.
  std::uint8_t uninterpretedFill = 0;
  std::uint8_t namePadding = ' ';
  std::string rootNameText;

  // Raw overrides, applied after the layout.
  void patch(DatabaseFile file, std::uint64_t offset, const dos::Bytes& bytes);
  // Replaces (or adds, growing the file) whole record `record` of a file.
  void setRecord(DatabaseFile file, std::int64_t record, const dos::Bytes& bytes);
  void setNotesRef(int rin, std::int16_t value);
  void setNextBlock(std::int32_t block, std::int16_t value);
  // The ten bytes 1-10 of a header record: the text, padded with blanks.
  void setHighestRinText(const std::string& text);
  void setHighestBlockText(const std::string& text);
  // Adds a block past every block in use (as a failed import leaves one).
  void addOrphanBlock(const dos::Bytes& block256);

  Database build() const;
  // Writes the four files into `dir` (which ends in a separator or is empty).
  void write(dos::FileSystem& files, const std::string& dir) const;
  static void write(const Database& database, dos::FileSystem& files, const std::string& dir);

 private:
  struct Patch {
    DatabaseFile file;
    std::uint64_t offset;
    dos::Bytes bytes;
  };
  std::vector<Person> people_;
  std::vector<Couple> marriages_;
  std::vector<Patch> patches_;
  std::vector<dos::Bytes> orphans_;
};

}  // namespace paftools
