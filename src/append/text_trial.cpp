/*
 * Packs a text into a scratch notes file to learn how many blocks it takes and which bytes it
 * adds, leaving the real pad alone. A trial first imitates the end of the pad, lets the packer
 * carry on from there, then reads the blocks back. Results are kept by how full the last block
 * was.
 */
#include "append/text_trial.h"

#include <algorithm>
#include <vector>

#include "append/note_packer.h"
#include "append/staged_record_file.h"
#include "append/text_import.h"
#include "dos/record_files.h"

namespace append {

namespace {

constexpr std::size_t kRecord = paf::kNotesRecordLength;
constexpr std::int32_t kTrialBlock = 1;  // the pad's last block in the trial; fresh blocks follow it

// Block b's text area: the first record after its link, and the second record.
std::string textArea(paf::NotesFile& notes, std::int32_t block) {
  dos::Bytes first = notes.readRecord(paf::NotesFile::firstRecordOf(block));
  dos::Bytes second = notes.readRecord(paf::NotesFile::firstRecordOf(block) + 1);
  std::string area(first.begin() + 2, first.end());
  area.append(second.begin(), second.end());
  return area;
}

void dropTrailingZeros(std::string& bytes) {
  while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
}

// A last block whose text area holds `used` bytes that are not 0x00.
void writeFilledBlock(paf::NotesFile& notes, std::int32_t block, std::int32_t used) {
  dos::Bytes first(kRecord, 0), second(kRecord, 0);
  for (std::int32_t i = 0; i < used; ++i) {
    std::size_t at = static_cast<std::size_t>(i);
    // With records of N bytes, places 0 to N - 3 go to bytes 2 to N - 1 of the first record, and
    // place N - 2 opens the second at byte 0.
    if (at < kRecord - 2) first[at + 2] = 'x';
    else second[at - (kRecord - 2)] = 'x';
  }
  notes.writeRecord(paf::NotesFile::firstRecordOf(block), first);
  notes.writeRecord(paf::NotesFile::firstRecordOf(block) + 1, second);
}

}  // namespace

TextTrial tryText(const text::ImportText& text, const paf::PadEnd& pad, session::LongLines longLines) {
  const std::string kScratch = "notes2.dat";
  auto empty = dos::emptyRecords(kScratch, kRecord);
  StagedRecordFile scratch(*empty, kScratch);
  paf::NotesFile notes(scratch);
  NotePacker packer(notes, kTrialBlock + 1, kScratch, longLines);
  if (pad.hasNotes()) {
    writeFilledBlock(notes, kTrialBlock, pad.lastBlockUsed);
    packer.continueAfter(kTrialBlock);
  } else {
    packer.startNewPad();
  }
  HeldLines lines(text.lines);
  double lineCount = 0;
  const bool limitReached = packText(lines, packer, lineCount, [] {}).limitReached;
  packer.finish();

  TextTrial trial;
  trial.limitReached = limitReached;
  // The imitated block is read back only for a pad with notes; a new pad is read from block 2.
  std::int32_t first = pad.hasNotes() ? kTrialBlock : kTrialBlock + 1;
  // A packer that ends on block 3 took 3 - 1 = 2 fresh blocks; one still on block 1 took none.
  trial.freshBlocks = std::max<std::int64_t>(0, packer.currentBlock() - kTrialBlock);
  for (std::int32_t block = first; block <= packer.currentBlock(); ++block) trial.added += textArea(notes, block);
  // Cuts off the filler that writeFilledBlock put in front of the text.
  if (pad.hasNotes()) trial.added.erase(0, static_cast<std::size_t>(pad.lastBlockUsed));
  dropTrailingZeros(trial.added);
  return trial;
}

// The reference stays valid while further pads are tried, since inserting into a std::map does not
// move its elements.
const TextTrial& TextTrials::forPad(const paf::PadEnd& pad) {
  std::int32_t key = pad.hasNotes() ? pad.lastBlockUsed : -1;
  auto known = trials_.find(key);
  if (known == trials_.end()) known = trials_.emplace(key, tryText(text_, pad, longLines_)).first;
  return known->second;
}

}  // namespace append
