/*
 * Turns the bytes of a text into Unicode characters and maps character sets to their names and
 * back. decode copies runs of ASCII whole where it can and sends the other bytes down the path of
 * the set: a table look-up, the UTF-8 sequence state or the pairing of UTF-16 units, all of which
 * end in emit. A sequence, a surrogate or half a unit may stay open from one decode call to the
 * next, so finish must follow the last piece. Once emit meets Ctrl-Z, ended_ stops all further
 * output.
 */
#include "text/character_set.h"

#include "text/ascii_scan.h"

#include <array>

#include "console/cp437.h"

namespace text {

namespace {

constexpr char32_t kCtrlZ = 26;
constexpr char32_t kByteOrderMark = 0xFEFF;

#include "text/code_page_tables.inc"

bool isUtf16(CharacterSet set) { return set == CharacterSet::Utf16LittleEndian || set == CharacterSet::Utf16BigEndian; }

}  // namespace

std::string_view characterSetName(CharacterSet set) {
  switch (set) {
    case CharacterSet::Utf8: return "UTF-8";
    case CharacterSet::Utf16LittleEndian: return "UTF-16 little endian";
    case CharacterSet::Utf16BigEndian: return "UTF-16 big endian";
    case CharacterSet::Windows1252: return "Windows-1252";
    case CharacterSet::Windows1250: return "Windows-1250";
    case CharacterSet::Iso8859_1: return "ISO-8859-1";
    case CharacterSet::Iso8859_2: return "ISO-8859-2";
    case CharacterSet::Iso8859_15: return "ISO-8859-15";
    case CharacterSet::CodePage437: return "DOS code page 437";
    case CharacterSet::CodePage850: return "DOS code page 850";
    case CharacterSet::CodePage852: return "DOS code page 852";
    case CharacterSet::CodePage865: return "DOS code page 865";
  }
  return "";
}

std::optional<CharacterSet> characterSetNamed(std::string_view name) {
  for (CharacterSet set : {CharacterSet::Utf16LittleEndian, CharacterSet::Utf16BigEndian})
    if (characterSetName(set) == name) return set;
  for (CharacterSet set : kUnmarkedSets)
    if (characterSetName(set) == name) return set;
  return std::nullopt;
}

bool isSingleByte(CharacterSet set) { return set != CharacterSet::Utf8 && !isUtf16(set); }

char32_t singleByteCharacter(CharacterSet set, unsigned char byte) {
  if (byte < 0x80) return byte;
  // The tables start at byte 0x80: that byte is entry 0, and 0xFF is entry 127.
  const std::size_t at = byte - 0x80u;
  switch (set) {
    case CharacterSet::CodePage437: return console::cp437::toUnicode(byte);
    case CharacterSet::Windows1250: return kWindows1250[at];
    case CharacterSet::Iso8859_1: return kIso8859_1[at];
    case CharacterSet::Iso8859_2: return kIso8859_2[at];
    case CharacterSet::Iso8859_15: return kIso8859_15[at];
    case CharacterSet::CodePage850: return kCodePage850[at];
    case CharacterSet::CodePage852: return kCodePage852[at];
    case CharacterSet::CodePage865: return kCodePage865[at];
    default: return kWindows1252[at];
  }
}

void TextDecoder::emit(char32_t c, std::u32string& out) {
  if (c == kCtrlZ) {
    ended_ = true;
    return;
  }
  bool first = !started_;
  started_ = true;
  // A byte-order mark is dropped only as the very first character; started_ is already set by
  // then, so a later one stays in the text.
  if (first && c == kByteOrderMark && set_ != CharacterSet::Windows1252 && set_ != CharacterSet::CodePage437) return;
  out.push_back(c);
}

void TextDecoder::broken(std::u32string& out) {
  // In UTF-16 this counts one for a whole broken unit, not one for each of its bytes.
  ++brokenBytes_;
  emit(kUndecodable, out);
}

void TextDecoder::brokenSequence(std::u32string& out) {
  // The bytes held are read as Windows-1252 instead: 0xE9 followed by a space becomes U+00E9, and
  // the caller then takes the space by itself.
  for (int i = 0; i < sequenceLength_ && !ended_; ++i) {
    ++brokenBytes_;
    emit(singleByteCharacter(CharacterSet::Windows1252, sequence_[i]), out);
  }
  sequenceLength_ = 0;
  due_ = 0;
}

void TextDecoder::utf8Byte(unsigned char byte, std::u32string& out) {
  if (due_ > 0) {
    // low_ and high_ bound the next byte only; the lead byte may narrow them for the second byte,
    // after which the full range returns. E2 82 AC builds 0x2, 0x82, then 0x20AC.
    if (byte >= low_ && byte <= high_) {
      partial_ = (partial_ << 6) | (byte & 0x3F);
      low_ = 0x80;
      high_ = 0xBF;
      sequence_[sequenceLength_++] = byte;
      if (--due_ == 0) {
        sequenceLength_ = 0;
        ++multiByteCharacters_;
        emit(partial_, out);
      }
      return;
    }
    brokenSequence(out);  // the sequence broke off; this byte starts afresh
    if (ended_) return;
  }
  if (byte < 0x80) return emit(byte, out);
  sequence_[0] = byte;
  sequenceLength_ = 1;
  low_ = 0x80;
  high_ = 0xBF;
  if (byte >= 0xC2 && byte <= 0xDF) {
    partial_ = byte & 0x1F;
    due_ = 1;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    partial_ = byte & 0x0F;
    due_ = 2;
    if (byte == 0xE0) low_ = 0xA0;   // no overlong forms
    if (byte == 0xED) high_ = 0x9F;  // no surrogates
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    partial_ = byte & 0x07;
    due_ = 3;
    if (byte == 0xF0) low_ = 0x90;
    if (byte == 0xF4) high_ = 0x8F;  // nothing above U+10FFFF
  } else {
    // Stray continuation bytes, C0, C1 and anything from F5 up cannot start a sequence, so the one
    // byte held goes out at once.
    brokenSequence(out);
  }
}

void TextDecoder::utf16Unit(char32_t unit, std::u32string& out) {
  if (highSurrogate_ != 0) {
    char32_t high = highSurrogate_;
    highSurrogate_ = 0;
    // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
    if (unit >= 0xDC00 && unit <= 0xDFFF) return emit(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00), out);
    // Only the high surrogate is lost; the unit after it is still looked at below, and may itself
    // open a new pair.
    broken(out);
    if (ended_) return;
  }
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    highSurrogate_ = unit;
  } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
    broken(out);
  } else {
    emit(unit, out);
  }
}

void TextDecoder::decode(std::string_view bytes, std::u32string& out) {
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (ended_) return;
    if (std::size_t run = asciiRun(bytes.substr(at)); run > 0) {
      std::string_view ascii = bytes.substr(at, run);
      out.append(ascii.begin(), ascii.end());
      started_ = true;
      // The loop's own ++at steps over the last byte of the run.
      at += run - 1;
      continue;
    }
    auto byte = static_cast<unsigned char>(bytes[at]);
    if (set_ == CharacterSet::Utf8) {
      utf8Byte(byte, out);
    } else if (!isUtf16(set_)) {
      emit(singleByteCharacter(set_, byte), out);
    } else if (heldByte_ < 0) {
      heldByte_ = byte;
    } else {
      auto first = static_cast<char32_t>(heldByte_);
      heldByte_ = -1;
      utf16Unit(set_ == CharacterSet::Utf16LittleEndian ? first | (char32_t{byte} << 8) : (first << 8) | byte, out);
    }
  }
}

// While a sequence is open the answer is 0, so that an ASCII byte reaches utf8Byte and breaks the
// sequence off.
std::size_t TextDecoder::asciiRun(std::string_view bytes) const {
  // ASCII, the common case, stands for itself in every set but UTF-16; UTF-8
  // looks at its first character itself (a byte-order mark may come first).
  if (isUtf16(set_) || due_ > 0 || (set_ == CharacterSet::Utf8 && !started_)) return 0;
  std::size_t run = 0;
  while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 0x80 && bytes[run] != kCtrlZ) ++run;
  return run;
}

bool TextDecoder::takesAsciiAsItStands() const { return !ended_ && !isUtf16(set_) && due_ == 0; }

bool TextDecoder::isPlainAscii(std::string_view bytes) { return isPlainAsciiBytes(bytes); }

void TextDecoder::finish(std::u32string& out) {
  if (ended_) return;
  // A high surrogate and a held byte left over together still give one broken character.
  if (due_ > 0) brokenSequence(out);
  else if (highSurrogate_ != 0 || (isUtf16(set_) && heldByte_ >= 0)) broken(out);
  due_ = 0;
  highSurrogate_ = 0;
  heldByte_ = -1;
}

}  // namespace text
