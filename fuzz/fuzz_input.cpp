/*
 * Turns a flat fuzz input into a Case and back, and lays a Case out as files in memory. decodeCase
 * and encodeCase must go through the sections in one order, or saved inputs would decode into the
 * wrong files.
 */
#include "fuzz_input.h"

#include <algorithm>

namespace fuzzing {

namespace {

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  dos::Bytes section() {
    std::size_t length = byte();
    length |= static_cast<std::size_t>(byte()) << 8;
    // Keeps at_ within size_, so a length of 5 with 3 bytes left gives those 3, and later sections
    // come out empty.
    length = std::min(length, size_ - std::min(at_, size_));
    dos::Bytes bytes(data_ + at_, data_ + at_ + length);
    at_ += length;
    return bytes;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

void putSection(dos::Bytes& out, const dos::Bytes& bytes) {
  // The length field has 16 bits, so bytes past 65535 are dropped rather than letting the length
  // wrap.
  std::size_t length = std::min<std::size_t>(bytes.size(), 0xFFFF);
  out.push_back(static_cast<std::uint8_t>(length & 0xFF));
  out.push_back(static_cast<std::uint8_t>(length >> 8));
  out.insert(out.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

}  // namespace

Case decodeCase(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  Case c;
  for (std::uint8_t& b : c.control) b = in.byte();
  for (dos::Bytes* section : {&c.indiv, &c.names, &c.marriages, &c.notes, &c.text, &c.keys}) *section = in.section();
  return c;
}

dos::Bytes encodeCase(const Case& c) {
  dos::Bytes out(c.control.begin(), c.control.end());
  for (const dos::Bytes* section : {&c.indiv, &c.names, &c.marriages, &c.notes, &c.text, &c.keys})
    putSection(out, *section);
  return out;
}

// Lowest byte first: 0x34, 0x12 and six zeros give 0x1234.
std::uint64_t lossSeed(const Case& c) {
  std::uint64_t seed = 0;
  for (std::size_t i = 0; i < 8; ++i) seed |= static_cast<std::uint64_t>(c.control[kLossSeed + i]) << (8 * i);
  return seed;
}

void putFiles(const Case& c, dos::MemoryFileSystem& files) {
  files.addDirectory(kDataDir);
  files.setFile(kDataDir + "indiv2.dat", c.indiv);
  // Bits combine: 5 leaves out name2.dat and notes2.dat but keeps marr2.dat.
  std::uint8_t missing = c.control[kMissing];
  if (!(missing & 1)) files.setFile(kDataDir + "name2.dat", c.names);
  if (!(missing & 2)) files.setFile(kDataDir + "marr2.dat", c.marriages);
  if (!(missing & 4)) files.setFile(kDataDir + "notes2.dat", c.notes);
  files.setFile(kTextName, c.text);
}

}  // namespace fuzzing
