#pragma once
// The character sets a text file may be written in, and the decoding of its
// bytes into characters, a piece at a time so that no reader holds the file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace text {

enum class CharacterSet {
  Utf8,
  Utf16LittleEndian,
  Utf16BigEndian,
  Windows1252,
  Windows1250,
  Iso8859_1,
  Iso8859_2,
  Iso8859_15,
  CodePage437,
  CodePage850,
  CodePage852,
  CodePage865,
};

// The sets a text without a byte-order mark may be in, in the order the
// character-set screen steps through them (and a tie between two readings
// goes to the earlier).
inline constexpr CharacterSet kUnmarkedSets[] = {
    CharacterSet::Utf8,       CharacterSet::Windows1252, CharacterSet::Iso8859_1,   CharacterSet::Iso8859_15,
    CharacterSet::Windows1250, CharacterSet::Iso8859_2,  CharacterSet::CodePage437, CharacterSet::CodePage850,
    CharacterSet::CodePage865, CharacterSet::CodePage852};

// The name the survey shows and the log writes: "UTF-8", "Windows-1252",
// "DOS code page 850" and so on.
std::string_view characterSetName(CharacterSet set);
// The set of that name; none for a name no set has.
std::optional<CharacterSet> characterSetNamed(std::string_view name);

bool isSingleByte(CharacterSet set);

// The character a byte stands for in a single-byte code page. Bytes below
// 0x80 are ASCII in all of them; a byte a code page leaves unassigned reads
// as the control character of the same number.
char32_t singleByteCharacter(CharacterSet set, unsigned char byte);

// A character that the bytes do not form: a broken UTF-8 sequence, a lone
// UTF-16 surrogate, an odd last byte.
constexpr char32_t kUndecodable = 0xFFFD;

// Turns the bytes of a text into its characters. A byte-order mark at the
// very start is no character of the text and is dropped. In UTF-8, a byte
// that forms no character is read as Windows-1252 (a line from an older
// editor pasted into a UTF-8 text). The text ends at the
// end of the file or at its first Ctrl-Z (byte 26, or the character 26 in
// UTF-16), whatever follows it.
class TextDecoder {
 public:
  explicit TextDecoder(CharacterSet set) : set_(set) {}

  // Appends the characters of the next bytes to `out`. Bytes of a sequence
  // that `bytes` cuts off wait for the next call.
  void decode(std::string_view bytes, std::u32string& out);
  // The end of the file: a sequence left unfinished is one undecodable character.
  void finish(std::u32string& out);
  // Whether `bytes` would decode to themselves: ASCII without NUL or Ctrl-Z, and
  // no sequence pending. Such bytes may then be taken as characters directly,
  // after passedOver().
  bool passesThrough(std::string_view bytes) const { return takesAsciiAsItStands() && isPlainAscii(bytes); }
  // No sequence is pending: ASCII bytes next would decode to themselves.
  bool takesAsciiAsItStands() const;
  // ASCII without NUL or Ctrl-Z, which every character set but UTF-16 reads
  // as the same characters; looked at without a branch per byte.
  static bool isPlainAscii(std::string_view bytes);
  void passedOver() { started_ = true; }
  // The Ctrl-Z came: later bytes are no text.
  bool ended() const { return ended_; }
  // No broken sequence so far.
  bool wellFormed() const { return brokenBytes_ == 0; }
  // UTF-8: bytes read as Windows-1252 so far, and the characters of two or
  // more bytes that were well formed.
  std::uint64_t brokenBytes() const { return brokenBytes_; }
  std::uint64_t multiByteCharacters() const { return multiByteCharacters_; }

 private:
  // How many of the bytes at the front are ASCII that goes over as it stands.
  std::size_t asciiRun(std::string_view bytes) const;
  void emit(char32_t c, std::u32string& out);
  void utf8Byte(unsigned char byte, std::u32string& out);
  void utf16Unit(char32_t unit, std::u32string& out);
  void broken(std::u32string& out);
  // The bytes of a UTF-8 sequence that formed no character, as Windows-1252.
  void brokenSequence(std::u32string& out);

  CharacterSet set_;
  bool started_ = false;  // a character has come (a mark after it is text)
  bool ended_ = false;
  std::uint64_t brokenBytes_ = 0;
  std::uint64_t multiByteCharacters_ = 0;
  // UTF-8: the character so far, the continuation bytes still due and the
  // range the next one must lie in (which rules out overlong forms and
  // surrogates). UTF-16: a held high surrogate, and the first byte of a unit.
  char32_t partial_ = 0;
  int due_ = 0;
  unsigned char sequence_[4] = {};  // the bytes of the UTF-8 sequence so far
  int sequenceLength_ = 0;
  unsigned char low_ = 0x80, high_ = 0xBF;
  char32_t highSurrogate_ = 0;
  int heldByte_ = -1;
};

}  // namespace text
