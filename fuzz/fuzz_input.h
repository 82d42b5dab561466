#pragma once
// The input of the database fuzz targets: a few control bytes and the files
// of a database directory, a text and a key script, each as a length-prefixed
// section. decodeCase never fails: missing bytes read as zeros and empty
// sections. encodeCase writes the same layout, for the seed corpus.
//
// Layout: 16 control bytes, then six sections in the order of `Case`, each a
// 16-bit little-endian length and that many bytes (cut short at the end of
// the input).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "dos/file_system.h"
#include "dos/memory_file_system.h"

namespace fuzzing {

struct Case {
  std::array<std::uint8_t, 16> control{};
  dos::Bytes indiv, names, marriages, notes, text, keys;
};

Case decodeCase(const std::uint8_t* data, std::size_t size);
dos::Bytes encodeCase(const Case& c);

// The control bytes by meaning.
inline std::uint16_t controlWord(const Case& c, std::size_t at) {
  return static_cast<std::uint16_t>(c.control[at] | (c.control[at + 1] << 8));
}

// Control bytes: 0 how the session starts, 1-2 a RIN, 3 the kind of fault,
// 4-5 the operation it strikes, 6-13 which unflushed writes a power cut
// loses, 14 which files are missing (bit 0 name2.dat, 1 marr2.dat, 2 notes2.dat).
enum Control : std::size_t { kStart = 0, kRin = 1, kFault = 3, kFaultPoint = 4, kLossSeed = 6, kMissing = 14 };

std::uint64_t lossSeed(const Case& c);

// The directory the targets put the database in, and the text's name.
inline const std::string kDataDir = "PAF\\";
inline const std::string kTextName = "LETTER.TXT";

// The case's four database files (those marked missing left out; indiv2.dat
// is always there) and its text, in a fresh in-memory file system.
void putFiles(const Case& c, dos::MemoryFileSystem& files);


}  // namespace fuzzing
