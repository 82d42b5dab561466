#include "append/note_packer.h"

#include <algorithm>
#include <cstring>

namespace append {

namespace {

constexpr std::size_t kRecord = paf::kNotesRecordLength;
// Pending bytes plus a line above this do not fit what one record write can
// carry on; the line is cut, at most this many characters kept.
constexpr std::size_t kRoomForLine = 253;
constexpr std::size_t kCutAt = 80;

// The first 128 of `bytes` as one record, filled up with 0x00, into `record`
// (whose room is used again record after record).
const dos::Bytes& recordOf(std::string_view bytes, dos::Bytes& record) {
  record.assign(kRecord, 0);
  if (!bytes.empty()) std::memcpy(record.data(), bytes.data(), std::min(bytes.size(), kRecord));
  return record;
}

// The bytes of `record` from `from` up to and including its last byte that is not 0x00.
std::string withoutTrailingZeros(const dos::Bytes& record, std::size_t from) {
  std::size_t end = record.size();
  while (end > from && record[end - 1] == 0) --end;
  return std::string(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(end));
}

}  // namespace

NotePacker::NotePacker(paf::NotesFile& notes, std::int64_t freshBlock, std::string notesName,
                       session::LongLines longLines)
    : notes_(notes),
      fresh_(freshBlock),
      firstFresh_(freshBlock),
      notesName_(std::move(notesName)),
      longLines_(longLines) {}

std::int64_t NotePacker::currentRecord() const {
  return 2 * current_ + (nextHalf_ == Half::First ? 1 : 2);
}

void NotePacker::checkBlockNumber(std::int64_t block) const {
  if (block >= 1 && block <= paf::kMaxBlock) return;
  std::int64_t left = std::max<std::int64_t>(0, paf::kMaxBlock - firstFresh_ + 1);
  throw dos::Failure(dos::FileOp::Write, notesName_,
                     "the text needs more note blocks than the " + std::to_string(left) + " left",
                     dos::Cause::NoBlockLeft);
}

void NotePacker::startNewPad() {
  checkBlockNumber(fresh_);
  current_ = fresh_;
  nextHalf_ = Half::First;
  linkToFresh_ = false;
  pending_.assign(2, '\0');  // the new block's nextBlock
  nextStartByte_ = kAfterEmptyLine;
}

void NotePacker::continueAfter(std::int32_t lastBlock) {
  current_ = lastBlock;
  linkToFresh_ = true;
  std::int64_t first = paf::NotesFile::firstRecordOf(lastBlock);
  pending_ = withoutTrailingZeros(notes_.readRecord(first + 1), 0);
  if (!pending_.empty()) {
    nextHalf_ = Half::Second;
  } else {
    // Bytes 0-1 are the nextBlock field and stay whatever they hold.
    pending_ = withoutTrailingZeros(notes_.readRecord(first), 2);
    nextHalf_ = Half::First;
  }
  // The end byte of the last stored line, which the dropping removed (for a
  // text area of all 0x00 it comes before the first new line).
  pending_.push_back('\0');
  nextStartByte_ = kAfterEmptyLine;
}

bool NotePacker::storePiece(text::LineSource& line) {
  // The pending bytes never exceed 129 between lines, so there is room for
  // more than the 80 characters a cut keeps.
  std::size_t room = kRoomForLine - pending_.size();
  std::string_view head = line.peek(room + 1);
  Cut cut = cutOf(head, room);
  storeOne(head.substr(0, cut.kept));
  line.take(cut.kept + cut.dropped);
  return cut.kept < head.size();
}

NotePacker::Cut NotePacker::cutOf(std::string_view head, std::size_t room) const {
  bool wrapped = longLines_ == session::LongLines::Wrapped;
  std::size_t width = wrapped ? kCutAt : room;
  if (head.size() <= width) return {head.size(), 0};
  // A blank in the first place would leave nothing before it: it does not count.
  std::size_t blank = head.substr(0, kCutAt).find_last_of(' ');
  if (blank != std::string_view::npos && blank > 0) return {blank, 1};
  if (wrapped) {
    // One word longer than the width: whole, up to its end, where it fits.
    std::size_t end = std::min(head.find(' ', kCutAt), head.size());
    if (end <= room) return {end, end < head.size() ? 1u : 0u};
  }
  return {kCutAt, 0};
}

void NotePacker::storeOne(std::string_view line) {
  pending_.push_back(static_cast<char>(nextStartByte_));
  pending_.append(line);
  pending_.push_back('\0');
  nextStartByte_ = kLineFollows;
  if (pending_.size() > kRecord) writeFullRecord();
}

void NotePacker::writeFullRecord() {
  notes_.writeRecord(currentRecord(), recordOf(pending_, record_));
  pending_.erase(0, kRecord);
  if (nextHalf_ == Half::First) {
    nextHalf_ = Half::Second;
    return;
  }
  // The block is full and bytes remain: the note pad goes on in the next block.
  std::int64_t next = linkToFresh_ ? fresh_ : current_ + 1;
  checkBlockNumber(next);
  notes_.writeLink(static_cast<std::int32_t>(current_), static_cast<std::int32_t>(next));
  pending_.insert(0, 2, '\0');  // the new block's nextBlock
  current_ = next;
  nextHalf_ = Half::First;
  linkToFresh_ = false;
}

void NotePacker::finish() {
  // At most 129 bytes are pending here. When there are 129, the last is the
  // end byte 0x00 of the last stored line: either the final record goes to a
  // first record whose second record is then zeroed, which holds that 0x00, or
  // it goes back unchanged to a full second record that already lacked it. So
  // the first 128 bytes alone store the text exactly.
  bool toFirst = nextHalf_ == Half::First;
  notes_.writeRecord(currentRecord(), recordOf(pending_, record_));
  notes_.storeHighestBlock(static_cast<std::int32_t>(current_));
  if (toFirst) notes_.writeRecord(currentRecord() + 1, recordOf({}, record_));
  notes_.writeLink(static_cast<std::int32_t>(current_), 0);
  pending_.clear();
}

}  // namespace append
