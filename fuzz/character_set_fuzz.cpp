// The character-set decoding and the stored form of every character, on any
// bytes: the character set is found without any failure but the not-a-text
// one; decoding gives the same characters however the bytes are cut into
// pieces; every stored character lies within 0x20 to 0xFE (0x7F in plain
// ASCII only); the import's one reading holds the lines the reader gives.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "text/character_set.h"
#include "text/text_character_set.h"
#include "text/text_lines.h"
#include "text/text_reader.h"
#include "dos/memory_file_system.h"

namespace {

[[noreturn]] void finding(const char* what) {
  std::fprintf(stderr, "character set finding: %s\n", what);
  std::abort();
}

std::u32string decodeInPieces(text::CharacterSet set, std::string_view text, std::size_t piece) {
  text::TextDecoder decoder(set);
  std::u32string out;
  for (std::size_t at = 0; at < text.size() && !decoder.ended(); at += piece)
    decoder.decode(text.substr(at, piece), out);
  decoder.finish(out);
  return out;
}

void readStoredLines(text::TextReading reading, std::string_view text) {
  text::TextBytes bytes(text);
  text::TextReader reader(bytes, reading, "LETTER.TXT");
  text::TextBytes again(text);
  const text::TextLines held = text::readImportText(again, reading, "LETTER.TXT").lines;
  std::size_t lines = 0;
  while (reader.nextLine()) {
    if (++lines > text.size() + 1) finding("more lines than bytes");
    const bool hasCharacters = reader.lineHasCharacters();
    std::string line;
    while (true) {
      std::string_view stored = reader.peek(97);
      if (stored.empty()) break;
      line.append(stored);
      for (char c : stored) {
        auto code = static_cast<unsigned char>(c);
        if (code < 0x20 || code == 0xFF) finding("a stored character outside 0x20 to 0xFE");
        if (code > 0x7F && reading.letters == text::Letters::PlainAscii)
          finding("a stored character above 0x7F in plain ASCII only");
      }
      reader.take(stored.size());
    }
    if (lines <= held.held.size() &&
        (held.held[lines - 1].stored != line || held.held[lines - 1].hasCharacters != hasCharacters))
      finding("the import holds a line other than the reader gives");
  }
  if (lines != held.lineCount) finding("the import counts other lines than the reader gives");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
  auto set = static_cast<text::CharacterSet>(data[0] % 12);
  auto letters = data[0] & 0x80 ? text::Letters::PlainAscii : text::Letters::CodePage437;
  std::size_t piece = data[1] % 13 + 1;
  if (decodeInPieces(set, text, piece) != decodeInPieces(set, text, text.size() + 1))
    finding("pieces decode differently");
  dos::MemoryFileSystem files;
  files.setFile("LETTER.TXT", text);
  try {
    set = text::textCharacterSet(files, "LETTER.TXT");
  } catch (const dos::Failure&) {
    return 0;  // no text: the not-ASCII route
  }
  try {
    readStoredLines({set, letters}, text);
  } catch (const dos::Failure&) {
    // a NUL character in the text: the not-ASCII route
  }
  return 0;
}
