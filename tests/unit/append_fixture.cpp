/*
 * Builds, byte by byte, the individuals and notes files that tests work with, and prepares the
 * session an append runs in. Lines of text become stored text, which is cut over a chain of
 * 256-byte blocks and joined behind a header. The block numbers in the chain are also the map keys
 * that fix each block's place in the file. The builders share no state; the fixture holds the
 * settings and the import run.
 */
#include "append_fixture.h"

#include <algorithm>

namespace appendtest {

dos::Bytes bytesOf(std::string_view text) { return dos::Bytes(text.begin(), text.end()); }

dos::Bytes operator+(dos::Bytes a, const dos::Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The link is stored low byte first: 300 becomes 0x2C, 0x01. textArea may hold at most 254 bytes,
// as the copy does not check.
dos::Bytes noteBlock(std::int16_t nextBlock, const dos::Bytes& textArea) {
  dos::Bytes block(256, 0);
  block[0] = static_cast<std::uint8_t>(nextBlock & 0xFF);
  block[1] = static_cast<std::uint8_t>((static_cast<std::uint16_t>(nextBlock) >> 8) & 0xFF);
  std::copy(textArea.begin(), textArea.end(), block.begin() + 2);
  return block;
}

dos::Bytes notesHeader(const std::string& field) {
  dos::Bytes header(128, 0xCD);  // bytes the program carries unchanged
  header[0] = 0xAB;
  std::string ten = field;
  // Pads a short field with spaces and cuts a long one, so exactly bytes 1 to 10 are overwritten.
  ten.resize(10, ' ');
  std::copy(ten.begin(), ten.end(), header.begin() + 1);
  return header;
}

dos::Bytes notesHeader(std::int32_t highestBlock) { return notesHeader(std::to_string(highestBlock)); }

// Header and record 2 fill 256 bytes, so block b starts at byte 256 * b. Numbers missing from the
// map become zero blocks to keep that true.
dos::Bytes notesFile(const dos::Bytes& header, const Blocks& blocks) {
  dos::Bytes file = header + dos::Bytes(128, 0xEE);  // record 2 is never touched
  std::int32_t last = blocks.empty() ? 0 : blocks.rbegin()->first;
  for (std::int32_t b = 1; b <= last; ++b) {
    auto it = blocks.find(b);
    file = file + (it == blocks.end() ? dos::Bytes(256, 0) : it->second);
  }
  return file;
}

dos::Bytes individualsFile(const std::vector<std::int16_t>& notesRefs) {
  dos::Bytes file(92, 0x20);
  std::string count = " " + std::to_string(notesRefs.size());
  std::copy(count.begin(), count.end(), file.begin() + 1);
  for (std::size_t r = 0; r < notesRefs.size(); ++r) {
    dos::Bytes record(92);
    // The filler shifts with r, so neighbouring records differ and a misplaced one shows.
    for (std::size_t i = 0; i < 92; ++i) record[i] = static_cast<std::uint8_t>(0x30 + (i + r) % 40);
    record[90] = static_cast<std::uint8_t>(notesRefs[r] & 0xFF);
    record[91] = static_cast<std::uint8_t>((static_cast<std::uint16_t>(notesRefs[r]) >> 8) & 0xFF);
    file = file + record;
  }
  return file;
}

// An empty line stores nothing itself but makes the next line start with 0x01: "one", "", "two"
// gives 01 one 00 01 two 00.
dos::Bytes storedText(const std::vector<std::string>& lines) {
  dos::Bytes text;
  std::uint8_t start = 0x01;
  for (const std::string& line : lines) {
    if (line.empty()) {
      start = 0x01;
      continue;
    }
    text.push_back(start);
    text = text + bytesOf(line);
    text.push_back(0x00);
    start = 0x00;
  }
  return text;
}

Blocks layOverChain(const std::vector<std::int32_t>& chain, const dos::Bytes& text) {
  Blocks blocks;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    // Clamping leaves surplus blocks empty. With chain {5, 2} and 300 bytes, block 5 takes 254 and
    // links to 2, which takes 46 and links to 0.
    auto from = text.begin() + static_cast<std::ptrdiff_t>(std::min(text.size(), i * 254));
    auto to = text.begin() + static_cast<std::ptrdiff_t>(std::min(text.size(), (i + 1) * 254));
    auto next = static_cast<std::int16_t>(i + 1 < chain.size() ? chain[i + 1] : 0);
    blocks[chain[i]] = noteBlock(next, dos::Bytes(from, to));
  }
  return blocks;
}

Blocks layOut(std::int32_t first, const dos::Bytes& text) {
  std::vector<std::int32_t> chain;
  // Rounds up, with one block even for no text: 254 bytes need one, 255 two.
  std::size_t count = std::max<std::size_t>(1, (text.size() + 253) / 254);
  for (std::size_t i = 0; i < count; ++i) chain.push_back(first + static_cast<std::int32_t>(i));
  return layOverChain(chain, text);
}

::testing::AssertionResult sameBytes(const dos::Bytes& actual, const dos::Bytes& expected) {
  std::size_t common = std::min(actual.size(), expected.size());
  for (std::size_t i = 0; i < common; ++i)
    if (actual[i] != expected[i])
      return ::testing::AssertionFailure() << "first difference at byte " << i << " (record " << i / 128 + 1
                                           << " of 128 bytes, offset " << i % 128 << "): " << int(actual[i])
                                           << " instead of " << int(expected[i]);
  // Reached only when the common part agrees, so a differing byte is reported before a differing
  // length.
  if (actual.size() != expected.size())
    return ::testing::AssertionFailure() << actual.size() << " bytes instead of " << expected.size();
  return ::testing::AssertionSuccess();
}

std::string lines(const std::vector<std::string>& text) {
  std::string joined;
  for (const std::string& line : text) joined += line + "\r\n";
  return joined;
}

// Writes no files: a test supplies database and text before calling append().
void AppendTest::SetUp() {
  files.addDirectory(kDataDir);
  files.addDirectory(kTextDir);
  s.settings.dataDir = kDataDir;
  s.settings.indivFile = kIndiv;
  s.settings.nameFile = kDataDir + "name2.dat";
  s.settings.marrFile = kDataDir + "marr2.dat";
  s.settings.textDir = kTextDir;
  s.settings.textName = kTextName;
  s.settings.textFile = kTextDir + kTextName;
  s.settings.importMode = "S";
  s.settings.currentRin = 1;
}

// Constructing the appender does the whole run; importRun outlives it in the fixture.
session::Step AppendTest::append() { return append::NoteAppender(s, importRun); }

}  // namespace appendtest
