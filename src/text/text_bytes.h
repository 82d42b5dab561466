#pragma once
// The bytes of a text a piece at a time, from the text file or from memory,
// so that a reader of any text holds one piece at most; and what identifies
// the text that was read, to tell later whether the file still holds it.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "dos/file_system.h"
#include "dos/read_buffer.h"

namespace text {

// A text file's length and time of change as it was opened, and a digest of
// every byte read from it.
struct TextIdentity {
  std::uint64_t length = 0;
  std::int64_t changed = 0;
  std::uint64_t digest = 0;
  bool operator==(const TextIdentity&) const = default;
};

// A digest of a stream of bytes, the same however the stream is cut into
// pieces; fast enough to go over a large text beside its reading.
class ByteDigest {
 public:
  void add(std::string_view bytes);
  std::uint64_t value() const;

 private:
  void block(const char* bytes);
  std::array<std::uint64_t, 4> lanes_ = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                                         0x27D4EB2F165667C5ull};
  std::array<char, 32> staged_{};
  std::size_t held_ = 0;
  std::uint64_t total_ = 0;
};

class TextBytes {
 public:
  // A text file opened already; it is read once, from where it stands.
  explicit TextBytes(dos::TextFile& file);
  explicit TextBytes(std::string_view bytes) : memory_(bytes), whole_(bytes), status_{true, bytes.size(), 0} {}
  // Opens `name` itself, and may read it again from the start. Fails, as a
  // text that cannot be read (the not-ASCII route), for anything but a
  // regular file.
  TextBytes(dos::FileSystem& files, std::string name);

  // The next piece of at most `most` bytes (at most kPieceSize); empty at the end of the file.
  std::string_view next(std::size_t most = kPieceSize);
  // Reads on to the end, for the digest.
  void readToEnd();
  // Back to the first byte, the file opened once more.
  void restart();
  std::uint64_t position() const { return position_; }
  // Called with the bytes read so far after each piece, for a screen that
  // shows how far a long reading has come.
  void onRead(std::function<void(std::uint64_t)> progress) { progress_ = std::move(progress); }
  // Called with each piece as it is read, for a second look at the same
  // bytes within the one reading.
  void onPiece(std::function<void(std::string_view)> look) { look_ = std::move(look); }
  // The text read so far.
  TextIdentity identity() const { return {status_.length, status_.changed, digest_.value()}; }
  void close();

  static constexpr std::size_t kPieceSize = 16384;
  static constexpr std::size_t kFirstPieceSize = 512;

 private:
  void open();

  dos::FileSystem* files_ = nullptr;
  std::string name_;
  std::unique_ptr<dos::TextFile> owned_;
  dos::TextFile* file_ = nullptr;
  std::string_view memory_, whole_;
  dos::TextFile::Status status_;
  dos::ReadBuffer piece_{kFirstPieceSize, kPieceSize};
  ByteDigest digest_;
  std::uint64_t position_ = 0;
  std::function<void(std::uint64_t)> progress_;
  std::function<void(std::string_view)> look_;
};

// The text-file failure for a text that is no longer a regular file, or that
// cannot be read as a text (the not-ASCII route).
[[noreturn]] void failNotAText(const std::string& textFile);

}  // namespace text
