#pragma once
// Plain ASCII looked at eight bytes at a time: most of any text is plain
// ASCII, and a large one is gone through faster than a byte at a time.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace text {

namespace ascii {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHigh = 0x8080808080808080ull;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;

inline std::uint64_t word(const char* at) {
  std::uint64_t w;
  std::memcpy(&w, at, 8);
  return w;
}
// The high bit of each byte of `w` (ASCII only) that equals `byte`, exactly.
inline std::uint64_t equalBytes(std::uint64_t w, unsigned char byte) {
  std::uint64_t t = w ^ (kOnes * byte);
  return ~(((t & kLow7) + kLow7) | t) & kHigh;
}
// The high bit of each byte of `w` (ASCII only) below 0x20.
inline std::uint64_t controlBytes(std::uint64_t w) { return ~(w + kOnes * 0x60) & kHigh; }
// How many high bits `mask` has (only high bits set), without a popcount instruction.
inline std::size_t marked(std::uint64_t mask) { return static_cast<std::size_t>(((mask >> 7) * kOnes) >> 56); }

}  // namespace ascii

// How many bytes at the front are plain ASCII (none above 0x7F, no NUL, no Ctrl-Z).
inline std::size_t plainAsciiPrefix(std::string_view bytes) {
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t w = ascii::word(bytes.data() + at);
    if ((w & ascii::kHigh) != 0 || (ascii::equalBytes(w, 0) | ascii::equalBytes(w, 0x1A)) != 0) break;
  }
  while (at < bytes.size()) {
    auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte >= 0x80 || byte == 0 || byte == 0x1A) break;
    ++at;
  }
  return at;
}

// No byte above 0x7F, no NUL and no Ctrl-Z.
inline bool isPlainAsciiBytes(std::string_view bytes) { return plainAsciiPrefix(bytes) == bytes.size(); }

// How many bytes at the front are above 0x7F.
inline std::size_t highPrefix(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) >= 0x80) ++at;
  return at;
}

}  // namespace text
