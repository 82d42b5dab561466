/*
 * Turns people, couples and overrides held in memory into the bytes of the four database files.
 * The builder's setters only collect; build() does the layout in one pass and leaves the builder
 * unchanged. Individuals come first, because writing them also fills the name tree that the names
 * file is then taken from. Note pads follow, and the first block of each chain is written back
 * into its person's record. Orphan blocks and then the queued patches go on last, so that a patch
 * can overwrite whatever the layout produced.
 */
#include "database_builder.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "name_tree_layout.h"
#include "paf/individual_file.h"
#include "paf/marriage_file.h"
#include "paf/name_file.h"
#include "paf/notes_file.h"

namespace paftools {

namespace {

// A note block is a two-byte link to the next block of its chain followed by 254 bytes of text.
constexpr std::size_t kBlockLength = 256;
constexpr std::size_t kBlockText = 254;

// Fills exactly `width` bytes: longer text is cut, shorter text is padded with blanks. The caller
// must have made the room, as nothing here grows `bytes`.
void putText(dos::Bytes& bytes, std::size_t offset, const std::string& text, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) bytes[offset + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
}

void putDate(dos::Bytes& bytes, std::size_t offset, const paf::PafDate& date) {
  std::copy(date.bytes.begin(), date.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

// The file starts with one header record, so the record of RIN r begins at byte r *
// kIndividualRecordLength; build() and setNotesRef() compute their offsets from that.
dos::Bytes individualsFile(const std::vector<Person>& people, NameTreeLayout& names, std::uint8_t fill) {
  dos::Bytes file(paf::kIndividualRecordLength, 0);
  putText(file, 1, " " + std::to_string(people.size()), 10);
  for (const Person& p : people) {
    dos::Bytes record(paf::kIndividualRecordLength, fill);
    // Each call may add a name to the tree, so the order of these three calls decides the
    // reference numbers and the shape of the tree.
    paf::putInt16(record, 0, names.referenceOf(p.surname));
    paf::putInt16(record, 2, names.referenceOf(p.givenName));
    paf::putInt16(record, 4, names.referenceOf(p.secondGivenName));
    record[10] = p.sex;
    putDate(record, 11, p.birth);
    putDate(record, 23, p.christening);
    paf::putInt16(record, 76, static_cast<std::int16_t>(p.marriage));
    paf::putInt16(record, 78, static_cast<std::int16_t>(p.parentsMarriage));
    // Without this, a nonzero fill would read as a note reference for people who have no pad.
    paf::putInt16(record, 90, 0);  // set when the notes are laid out
    file.insert(file.end(), record.begin(), record.end());
  }
  return file;
}

dos::Bytes marriagesFile(const std::vector<Couple>& couples, std::uint8_t fill) {
  dos::Bytes file(paf::kMarriageRecordLength, 0);
  putText(file, 1, " " + std::to_string(couples.size()), 10);
  for (const Couple& c : couples) {
    dos::Bytes record(paf::kMarriageRecordLength, fill);
    paf::putInt16(record, 0, static_cast<std::int16_t>(c.husbandRin));
    paf::putInt16(record, 2, static_cast<std::int16_t>(c.wifeRin));
    file.insert(file.end(), record.begin(), record.end());
  }
  return file;
}

// A list holding only empty lines still counts as a pad.
bool hasNotePad(const Person& p) { return !p.notes.empty() || !p.rawNoteText.empty(); }

// Rounds up: 254 bytes need one block, 255 need (255 + 253) / 254 = 2. Empty text still gets one
// block, so that the pad exists.
std::size_t blocksFor(const dos::Bytes& text) { return std::max<std::size_t>(1, (text.size() + kBlockText - 1) / kBlockText); }

// Chooses every pad's chain: named blocks first, the rest from the lowest free block.
std::vector<std::vector<std::int32_t>> chainBlocks(const std::vector<Person>& people,
                                                   const std::vector<dos::Bytes>& texts) {
  // Named blocks are collected from everyone before any are handed out, so an early pad cannot
  // take a block that a later person names.
  std::set<std::int32_t> taken;
  for (const Person& p : people) taken.insert(p.noteBlocks.begin(), p.noteBlocks.end());
  std::vector<std::vector<std::int32_t>> chains(people.size() + 1);
  // `next` only moves forward and is shared by all pads. If RIN 3 names block 2 and RIN 1 needs
  // two blocks, RIN 1 gets 1 and then 3.
  std::int32_t next = 1;
  for (std::size_t i = 0; i < people.size(); ++i) {
    if (!hasNotePad(people[i])) continue;
    std::size_t needed = blocksFor(texts[i]);
    std::vector<std::int32_t>& chain = chains[i + 1];
    chain = people[i].noteBlocks;
    // A short list is refused rather than extended. A longer one is kept whole, its surplus blocks
    // linked in without text.
    if (!chain.empty() && chain.size() < needed)
      throw std::invalid_argument("RIN " + std::to_string(i + 1) + " names too few note blocks");
    while (chain.size() < needed) {
      while (taken.count(next)) ++next;
      taken.insert(next);
      chain.push_back(next);
    }
    // Block numbers are stored in signed 16-bit links and also serve as file positions in
    // layOutChain(), so they must be in range before either use.
    for (std::int32_t b : chain)
      if (b < 1 || b > paf::kMaxBlock) throw std::invalid_argument("note block " + std::to_string(b) + " outside 1..32767");
  }
  return chains;
}

// Spreads the text over the chain and links its blocks. With chain {1, 3} and 300 bytes, block 1
// at byte 256 links to 3 and takes 254 bytes; block 3 at byte 768 has link 0 and takes the other
// 46.
void layOutChain(dos::Bytes& notes, const std::vector<std::int32_t>& chain, const dos::Bytes& text) {
  for (std::size_t k = 0; k < chain.size(); ++k) {
    std::size_t at = static_cast<std::size_t>(chain[k]) * kBlockLength;
    // A chain may run in any order, so the file grows only when a block lies past its present end.
    if (notes.size() < at + kBlockLength) notes.resize(at + kBlockLength, 0);
    paf::putInt16(notes, at, static_cast<std::int16_t>(k + 1 < chain.size() ? chain[k + 1] : 0));
    for (std::size_t i = 0; i < kBlockText && k * kBlockText + i < text.size(); ++i)
      notes[at + 2 + i] = text[k * kBlockText + i];
  }
}

}  // namespace

// Packs 12 bits of year, 5 of month, 5 of day, 2 of qualifier and a byte of dual year offset. 12
// March 1850, Exact, gives 73 A1 B2 00 in hexadecimal: 1850 is 73A, and the month's lowest bit
// goes to the top of the third byte. The checks follow the field widths, not the calendar, so
// month 31 is accepted.
paf::PafDate packDate(int year, int month, int day, Qualifier qualifier, int dualYearOffset) {
  if (year < 0 || year > 4095 || month < 0 || month > 31 || day < 0 || day > 31 || dualYearOffset < 0 ||
      dualYearOffset > 255)
    throw std::invalid_argument("date field out of range");
  paf::PafDate date;
  date.bytes[0] = static_cast<std::uint8_t>(year >> 4);
  date.bytes[1] = static_cast<std::uint8_t>(((year & 0x0F) << 4) | (month >> 1));
  date.bytes[2] = static_cast<std::uint8_t>(((month & 1) << 7) | (day << 2) | static_cast<int>(qualifier));
  date.bytes[3] = static_cast<std::uint8_t>(dualYearOffset);
  return date;
}

dos::Bytes& Database::file(DatabaseFile which) {
  switch (which) {
    case DatabaseFile::Individuals: return indiv;
    case DatabaseFile::Names: return names;
    case DatabaseFile::Marriages: return marriages;
    case DatabaseFile::Notes: break;
  }
  return notes;
}

std::int16_t Database::nameRef(const std::string& name) const {
  auto found = nameRefs.find(paf::nameKey(name));
  return found == nameRefs.end() ? 0 : found->second;
}

int DatabaseBuilder::add(Person person) {
  // RINs are written as signed 16-bit numbers elsewhere in the files, so 32767 is the last one
  // that fits.
  if (people_.size() >= 32767) throw std::invalid_argument("too many individuals");
  people_.push_back(std::move(person));
  return static_cast<int>(people_.size());
}

// A RIN of 0 or less turns into a huge index, so at() throws for it as it does for one past the
// end. The reference is good only until the next add(), which may move the people.
Person& DatabaseBuilder::person(int rin) { return people_.at(static_cast<std::size_t>(rin - 1)); }

int DatabaseBuilder::addMarriage(int husbandRin, int wifeRin) {
  marriages_.push_back(Couple{husbandRin, wifeRin});
  return static_cast<int>(marriages_.size());
}

// A RIN below 1 stands for no partner and is skipped; others must have been added already. Someone
// who marries twice keeps the first marriage number.
int DatabaseBuilder::marry(int husbandRin, int wifeRin) {
  int m = addMarriage(husbandRin, wifeRin);
  for (int rin : {husbandRin, wifeRin})
    if (rin >= 1 && person(rin).marriage == 0) person(rin).marriage = m;
  return m;
}

// Only queues the change, so a patch can be given before the people or blocks it touches exist.
void DatabaseBuilder::patch(DatabaseFile file, std::uint64_t offset, const dos::Bytes& bytes) {
  patches_.push_back(Patch{file, offset, bytes});
}

void DatabaseBuilder::setRecord(DatabaseFile file, std::int64_t record, const dos::Bytes& bytes) {
  std::size_t length = file == DatabaseFile::Individuals ? paf::kIndividualRecordLength
                       : file == DatabaseFile::Names     ? paf::kNameRecordLength
                       : file == DatabaseFile::Marriages ? paf::kMarriageRecordLength
                                                         : paf::kNotesRecordLength;
  // Record numbers count from 1 with the header as record 1, so RIN 4 is record 5 here.
  if (record < 1 || bytes.size() != length) throw std::invalid_argument("bad record for setRecord");
  patch(file, static_cast<std::uint64_t>(record - 1) * length, bytes);
}

void DatabaseBuilder::setNotesRef(int rin, std::int16_t value) {
  dos::Bytes bytes(2);
  paf::putInt16(bytes, 0, value);
  patch(DatabaseFile::Individuals, static_cast<std::uint64_t>(rin) * paf::kIndividualRecordLength + 90, bytes);
}

void DatabaseBuilder::setNextBlock(std::int32_t block, std::int16_t value) {
  dos::Bytes bytes(2);
  paf::putInt16(bytes, 0, value);
  patch(DatabaseFile::Notes, static_cast<std::uint64_t>(block) * kBlockLength, bytes);
}

// The text goes in as given, without the leading blank the normal layout puts before the digits.
// Anything past ten characters is dropped.
void DatabaseBuilder::setHighestRinText(const std::string& text) {
  dos::Bytes field(10, ' ');
  std::copy_n(text.begin(), std::min<std::size_t>(10, text.size()), field.begin());
  patch(DatabaseFile::Individuals, 1, field);
}

void DatabaseBuilder::setHighestBlockText(const std::string& text) {
  dos::Bytes field(10, ' ');
  std::copy_n(text.begin(), std::min<std::size_t>(10, text.size()), field.begin());
  patch(DatabaseFile::Notes, 1, field);
}

void DatabaseBuilder::addOrphanBlock(const dos::Bytes& block256) {
  if (block256.size() != kBlockLength) throw std::invalid_argument("a block is 256 bytes");
  orphans_.push_back(block256);
}

Database DatabaseBuilder::build() const {
  Database db;
  NameTreeLayout names(rootNameText, namePadding);
  // This must run before bytes() and references() are read, since it is what puts the names into
  // the tree.
  db.indiv = individualsFile(people_, names, uninterpretedFill);
  db.names = names.bytes();
  db.nameRefs = names.references();
  db.marriages = marriagesFile(marriages_, uninterpretedFill);

  // `texts` is indexed by RIN - 1 while blocksOfRin is indexed by RIN, whose entry 0 stays empty.
  std::vector<dos::Bytes> texts;
  for (const Person& p : people_) texts.push_back(p.rawNoteText.empty() ? packNoteLines(p.notes) : p.rawNoteText);
  db.blocksOfRin = chainBlocks(people_, texts);
  db.notes.assign(kBlockLength, 0);
  for (std::size_t rin = 1; rin < db.blocksOfRin.size(); ++rin) {
    const std::vector<std::int32_t>& chain = db.blocksOfRin[rin];
    if (chain.empty()) continue;
    layOutChain(db.notes, chain, texts[rin - 1]);
    paf::putInt16(db.indiv, rin * paf::kIndividualRecordLength + 90, static_cast<std::int16_t>(chain.front()));
    db.highestBlock = std::max(db.highestBlock, *std::max_element(chain.begin(), chain.end()));
  }
  db.notes.resize((static_cast<std::size_t>(db.highestBlock) + 1) * kBlockLength, 0);
  putText(db.notes, 1, std::to_string(db.highestBlock), 10);
  // Orphans are not counted in the header: with highestBlock 3, the first orphan becomes block 4
  // at byte 1024 while the header still says 3.
  for (const dos::Bytes& orphan : orphans_) db.notes.insert(db.notes.end(), orphan.begin(), orphan.end());

  // A later patch wins where two overlap, and a gap before one past the end is filled with zeros.
  // nameRefs, blocksOfRin and highestBlock keep describing the layout as it was before patching.
  for (const Patch& p : patches_) {
    dos::Bytes& file = db.file(p.file);
    if (file.size() < p.offset + p.bytes.size()) file.resize(p.offset + p.bytes.size(), 0);
    std::copy(p.bytes.begin(), p.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(p.offset));
  }
  return db;
}

void DatabaseBuilder::write(dos::FileSystem& files, const std::string& dir) const { write(build(), files, dir); }

void DatabaseBuilder::write(const Database& db, dos::FileSystem& files, const std::string& dir) {
  // The view carries its length, so zero bytes within the data do not end it early.
  auto text = [](const dos::Bytes& b) { return std::string_view(reinterpret_cast<const char*>(b.data()), b.size()); };
  files.replaceFile(dir + "indiv2.dat", text(db.indiv));
  files.replaceFile(dir + "name2.dat", text(db.names));
  files.replaceFile(dir + "marr2.dat", text(db.marriages));
  files.replaceFile(dir + "notes2.dat", text(db.notes));
}

}  // namespace paftools
