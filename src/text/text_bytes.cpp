/*
 * Hands out a text piece by piece, from a file or from memory, and digests it on the way. next()
 * fetches a piece, digests it, shows it to the onPiece callback and then reports the new position.
 * restart() clears digest and position, so that the same bytes read again give the same digest.
 * ByteDigest holds back an incomplete block between calls, which is why the cuts between pieces do
 * not matter.
 */
#include "text/text_bytes.h"

#include <algorithm>
#include <cstring>


namespace text {

namespace {

constexpr std::uint64_t kPrime = 0x9E3779B185EBCA87ull;

std::uint64_t mixed(std::uint64_t lane, std::uint64_t word) {
  lane ^= word;
  lane *= kPrime;
  return (lane << 31) | (lane >> 33);
}

}  // namespace

void ByteDigest::block(const char* bytes) {
  for (std::size_t lane = 0; lane < 4; ++lane) {
    std::uint64_t word;
    // Copied, since the bytes may start at an address not aligned for a 64-bit word.
    std::memcpy(&word, bytes + 8 * lane, 8);
    lanes_[lane] = mixed(lanes_[lane], word);
  }
}

void ByteDigest::add(std::string_view bytes) {
  total_ += bytes.size();
  // With 20 bytes held and 50 coming, 12 fill the staged block, 32 are mixed directly and 6 are
  // staged for the next call.
  if (held_ > 0) {
    std::size_t taken = std::min(bytes.size(), staged_.size() - held_);
    std::memcpy(staged_.data() + held_, bytes.data(), taken);
    held_ += taken;
    bytes.remove_prefix(taken);
    if (held_ < staged_.size()) return;
    block(staged_.data());
    held_ = 0;
  }
  // The lanes in locals while the blocks go by: a member could be changed
  // through the bytes' pointer, for all the compiler knows, and would be
  // written back after every block.
  std::array<std::uint64_t, 4> lanes = lanes_;
  while (bytes.size() >= staged_.size()) {
    for (std::size_t lane = 0; lane < 4; ++lane) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + 8 * lane, 8);
      lanes[lane] = mixed(lanes[lane], word);
    }
    bytes.remove_prefix(staged_.size());
  }
  lanes_ = lanes;
  std::memcpy(staged_.data(), bytes.data(), bytes.size());
  held_ = bytes.size();
}

// Works on a copy and leaves the state alone, so it may be asked for in mid-stream and more bytes
// added after.
std::uint64_t ByteDigest::value() const {
  std::uint64_t value = total_;
  for (std::uint64_t lane : lanes_) value = mixed(value, lane);
  for (std::size_t at = 0; at < held_; ++at) value = mixed(value, static_cast<unsigned char>(staged_[at]));
  return value;
}

void failNotAText(const std::string& textFile) {
  throw dos::Failure(dos::FileOp::Check, textFile, "not an ASCII text file", dos::Cause::NotText);
}

// files_ and owned_ stay null for a file passed in: restart() throws and close() leaves the file
// to the caller.
TextBytes::TextBytes(dos::TextFile& file) : file_(&file), status_(file.status()) {
  if (!status_.regular) failNotAText("");
}

TextBytes::TextBytes(dos::FileSystem& files, std::string name) : files_(&files), name_(std::move(name)) { open(); }

void TextBytes::open() {
  owned_ = files_->openText(name_);
  file_ = owned_.get();
  status_ = file_->status();
  if (!status_.regular) {
    // Closed first, because failNotAText() does not return.
    owned_->close();
    failNotAText(name_);
  }
}

std::string_view TextBytes::next(std::size_t most) {
  std::string_view piece;
  if (!file_) {
    piece = memory_.substr(0, std::min({memory_.size(), kPieceSize, most}));
    memory_.remove_prefix(piece.size());
  } else {
    char* room = piece_.room();
    piece_.took(file_->readBytes(room, std::min(piece_.size(), most)));
    piece = {room, piece_.held()};
  }
  // The empty piece at the end comes through here too: it leaves the digest as it is, but both
  // callbacks are still called.
  digest_.add(piece);
  if (look_) look_(piece);
  position_ += piece.size();
  if (progress_) progress_(position_);
  return piece;
}

void TextBytes::readToEnd() {
  while (!next().empty()) {
  }
}

void TextBytes::restart() {
  digest_ = ByteDigest();
  position_ = 0;
  if (!file_) {
    memory_ = whole_;
    return;
  }
  if (!files_) throw dos::Failure(dos::FileOp::ReadLine, name_, "the text cannot be read again");
  owned_->close();
  // Takes the status afresh, so identity() then gives the length and time of this opening.
  open();
}

void TextBytes::close() {
  if (owned_) owned_->close();
}

}  // namespace text
