#include "note_chains.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "dos/record_files.h"
#include "note_text.h"
#include "paf/individual_file.h"

namespace paftools {

namespace {

constexpr std::size_t kBlockText = 254;
// indiv2.dat is read on 1024 records at a time, about 94 KB.
constexpr std::size_t kCheckRecordsPerRead = 1024;

std::string range(std::int32_t highestBlock) { return "1.." + std::to_string(highestBlock); }

struct OpenDatabase {
  std::unique_ptr<dos::RecordFile> indiv, notesRecords;
  std::unique_ptr<paf::NotesFile> notes;
  std::int32_t individuals = 0;
  std::int32_t highestBlock = 0;
  std::int32_t lastInFile = 0;  // the last block all 256 bytes of which the file holds

  OpenDatabase(dos::FileSystem& files, const std::string& dir) {
    indiv = files.openRecords(dir + "indiv2.dat", paf::kIndividualRecordLength, dos::Access::Read);
    individuals = static_cast<std::int32_t>(indiv->length() / paf::kIndividualRecordLength) - 1;
    // Without notes2.dat (as before the first note pad, or after the undo
    // of the import that made it) no block is in use.
    try {
      notesRecords = files.openRecords(dir + "notes2.dat", paf::kNotesRecordLength, dos::Access::Read);
    } catch (const dos::Failure&) {
      if (files.probeLength(dir + "notes2.dat", dos::Access::Read)) throw;
      return;
    }
    notes = std::make_unique<paf::NotesFile>(*notesRecords);
    highestBlock = notes->readHighestBlock();
    lastInFile = static_cast<std::int32_t>(std::min<std::uint64_t>(notesRecords->length() / 256, 32768)) - 1;
  }
  std::int16_t notesRef(std::int32_t rin) { return paf::readIndividual(*indiv, rin).notesRef; }
};

std::string pastTheEnd(std::int32_t lastInFile) {
  // A file cut inside its first note block holds none, not "blocks 1..0".
  if (lastInFile < 1) return "past the end of notes2.dat (it holds no note block)";
  return "past the end of notes2.dat (it holds blocks " + range(lastInFile) + ")";
}

// The fault of a chain's start, if any, in `db`.
std::optional<std::string> startFault(std::int16_t notesRef, const OpenDatabase& db) {
  const std::int32_t highestBlock = db.highestBlock, lastInFile = db.lastInFile;
  if (notesRef == 0) return std::nullopt;  // no notes
  if (notesRef < 0) return "notesRef " + std::to_string(notesRef) + " is negative";
  if (!db.notes) return "notesRef " + std::to_string(notesRef) + " names a block, but there is no notes2.dat";
  if (notesRef > highestBlock) return "notesRef " + std::to_string(notesRef) + " is outside " + range(highestBlock);
  if (notesRef > lastInFile) return "notesRef " + std::to_string(notesRef) + " is " + pastTheEnd(lastInFile);
  return std::nullopt;
}

std::string hex(std::uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

// Where text byte t of a chain lies.
std::string place(const ChainWalk& walk, std::size_t t) {
  return "block " + std::to_string(walk.blocks[t / kBlockText]) + " offset " + std::to_string(2 + t % kBlockText);
}

void checkTextBytes(const ChainWalk& walk, const std::string& who, std::vector<std::string>& faults) {
  for (std::size_t k = 0; k < walk.blocks.size(); ++k) {
    std::size_t bad = 0, first = 0;
    for (std::size_t i = k * kBlockText; i < (k + 1) * kBlockText; ++i) {
      if (isStoredLineByte(walk.text[i])) continue;
      if (bad++ == 0) first = i;
    }
    if (bad > 0)
      faults.push_back(who + std::to_string(bad) + " byte(s) in the text area of block " +
                       std::to_string(walk.blocks[k]) + " are not stored-line bytes, the first " +
                       hex(walk.text[first]) + " at " + place(walk, first));
  }
}

void checkTextEnd(const ChainWalk& walk, const std::string& who, std::vector<std::string>& faults) {
  NoteText decoded = decodeNoteText(walk.text);
  if (decoded.unterminated) faults.push_back(who + "the last stored line has no end byte");
  for (std::size_t i = decoded.end; i < walk.text.size(); ++i) {
    if (walk.text[i] == 0) continue;
    faults.push_back(who + "non-zero bytes after the end of the text, the first " + hex(walk.text[i]) + " at " +
                     place(walk, i));
    break;
  }
}

}  // namespace

ChainWalk walkChain(paf::NotesFile& notes, std::int32_t first, std::int32_t highestBlock, std::int32_t lastInFile) {
  ChainWalk walk;
  std::set<std::int32_t> seen;
  std::int32_t block = first;
  while (true) {
    seen.insert(block);
    walk.blocks.push_back(block);
    paf::NoteBlock note = notes.readBlock(block);
    walk.text.insert(walk.text.end(), note.text.begin(), note.text.end());
    std::int16_t next = note.nextBlock;
    if (next == 0) break;
    if (next < 1 || next > highestBlock) {
      walk.fault = "block " + std::to_string(block) + " links to block " + std::to_string(next) + ", outside " +
                   range(highestBlock);
      break;
    }
    if (next > lastInFile) {
      walk.fault = "block " + std::to_string(block) + " links to block " + std::to_string(next) + ", " +
                   pastTheEnd(lastInFile);
      break;
    }
    if (seen.count(next)) {
      walk.fault = "the note chain loops: block " + std::to_string(block) + " links back to block " +
                   std::to_string(next);
      break;
    }
    block = next;
  }
  return walk;
}

NotePad readNotePad(dos::FileSystem& files, const std::string& dir, std::int32_t rin) {
  OpenDatabase db(files, dir);
  NotePad pad;
  if (rin < 1 || rin > db.individuals) {
    pad.fault = "not in the database (RINs 1.." + std::to_string(db.individuals) + ")";
    return pad;
  }
  std::int16_t ref = db.notesRef(rin);
  if (ref == 0) return pad;
  if ((pad.fault = startFault(ref, db))) return pad;
  ChainWalk walk = walkChain(*db.notes, ref, db.highestBlock, db.lastInFile);
  pad.lines = decodeNoteText(walk.text).lines;
  pad.fault = walk.fault;
  return pad;
}

std::vector<std::string> checkNotes(dos::FileSystem& files, const std::string& dir) {
  OpenDatabase db(files, dir);
  std::vector<std::string> faults;
  // The import refuses a count below 0 even where no pad has notes.
  if (db.highestBlock < 0)
    faults.push_back("notes2.dat: highestBlock " + std::to_string(db.highestBlock) + " is below 0");
  // The individuals with notes, in RIN order: indiv2.dat is read once, through
  // a buffer, and one of millions of records without notes costs nothing.
  std::vector<std::pair<std::int32_t, std::int16_t>> refs;
  dos::SequentialRecords records(*db.indiv, kCheckRecordsPerRead);
  for (std::int32_t rin = 1; rin <= db.individuals; ++rin) {
    std::int16_t ref = paf::readInt16(records.at(rin + 1, db.individuals + 1) + paf::kNotesRefOffset);
    if (ref != 0) refs.emplace_back(rin, ref);
  }
  std::map<std::int32_t, ChainWalk> walks;    // RIN -> its chain
  std::map<std::int32_t, std::int32_t> ownerOf;  // block -> first RIN whose chain holds it
  std::map<std::int32_t, std::size_t> users;   // block -> number of chains that hold it
  for (const auto& [rin, ref] : refs) {
    if (startFault(ref, db)) continue;
    ChainWalk& walk = walks[rin] = walkChain(*db.notes, ref, db.highestBlock, db.lastInFile);
    for (std::int32_t block : walk.blocks) {
      ownerOf.emplace(block, rin);
      ++users[block];
    }
  }
  for (const auto& [rin, ref] : refs) {
    std::string who = "RIN " + std::to_string(rin) + ": ";
    if (auto fault = startFault(ref, db)) faults.push_back(who + *fault);
    auto found = walks.find(rin);
    if (found == walks.end()) continue;
    const ChainWalk& walk = found->second;
    if (walk.fault) faults.push_back(who + *walk.fault);
    bool shared = false;
    for (std::int32_t block : walk.blocks) {
      if (users[block] == 1) continue;
      shared = true;
      if (ownerOf[block] == rin) continue;
      faults.push_back(who + "block " + std::to_string(block) + " is also in the note chain of RIN " +
                       std::to_string(ownerOf[block]));
      break;  // the rest of a shared tail is the same fault
    }
    checkTextBytes(walk, who, faults);
    // A chain cut short or merged into another has no end of its own to check.
    if (!walk.fault && !shared) checkTextEnd(walk, who, faults);
  }
  return faults;
}

}  // namespace paftools
