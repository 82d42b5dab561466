#pragma once
// A small database for the appender's tests, built byte by byte from the
// record layouts: indiv2.dat with one record per RIN, notes2.dat with its
// header, its untouched record 2 and the note blocks given.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "screen_test.h"

namespace appendtest {

inline const std::string kDataDir = "C:\\PAF\\";
inline const std::string kIndiv = kDataDir + "indiv2.dat";
inline const std::string kNotes = kDataDir + "notes2.dat";
inline const std::string kTextDir = "C:\\TEXT\\";
inline const std::string kTextName = "FAMILY.TXT";

using Blocks = std::map<std::int32_t, dos::Bytes>;  // block -> 256 bytes

dos::Bytes bytesOf(std::string_view text);
dos::Bytes operator+(dos::Bytes a, const dos::Bytes& b);

// A 256-byte note block: nextBlock, then the text area padded with 0x00.
dos::Bytes noteBlock(std::int16_t nextBlock, const dos::Bytes& textArea);
// The header's highestBlock field as given (ten bytes, blanks added).
dos::Bytes notesHeader(const std::string& highestBlockField);
dos::Bytes notesHeader(std::int32_t highestBlock);
// Header, record 2, and blocks 1 to the highest given (missing ones zero).
dos::Bytes notesFile(const dos::Bytes& header, const Blocks& blocks);
// indiv2.dat with RIN r's notesRef at index r - 1; the other bytes hold a
// pattern so that a change to them shows.
dos::Bytes individualsFile(const std::vector<std::int16_t>& notesRefs);

// Stored lines of text lines packed the plain way: 0x01 before the first
// line and after empty lines, 0x00 otherwise, an end byte after each.
dos::Bytes storedText(const std::vector<std::string>& lines);
// Stored text laid over the text areas of `chain`, linked in that order.
Blocks layOverChain(const std::vector<std::int32_t>& chain, const dos::Bytes& text);
// A new note pad's stored text laid over as many blocks from `first` on as it needs.
Blocks layOut(std::int32_t first, const dos::Bytes& text);

// Equal bytes, or where they first differ.
::testing::AssertionResult sameBytes(const dos::Bytes& actual, const dos::Bytes& expected);

std::string lines(const std::vector<std::string>& text);  // CR LF after each

// A session set up for an import into RIN `rin`, one individual at a time.
class AppendTest : public ScreenTest {
 protected:
  void SetUp() override;
  void setText(const std::string& text) { files.setFile(kTextDir + kTextName, text); }
  dos::Bytes notes() const { return files.bytes(kNotes); }
  dos::Bytes indiv() const { return files.bytes(kIndiv); }
  session::Step append();
};

}  // namespace appendtest
