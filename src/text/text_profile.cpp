#include "text/text_profile.h"

#include <algorithm>
#include <bit>
#include <string>
#include <memory>

#include "text/ascii_scan.h"
#include "text/code_page_choice.h"
#include "text/note_limits.h"
#include "text/plain_forms.h"
#include "text/text_lines.h"

namespace text {

namespace {

// A text that reads as UTF-8 is read only that way until a byte breaks it;
// its bytes are kept up to this many, so that the single-byte sets can then
// read it from its start without reading the file again.
constexpr std::size_t kKeptForSingleByteSets = 1 << 20;

// What one reading of the text shows: its line lengths and whether any
// character will not be stored as it stands.
class CharacterTally {
 public:
  explicit CharacterTally(TextProfile& profile) : profile_(profile) {}

  void add(char32_t c) {
    if (isStoredAsItStands(c)) {  // most of any text
      ++lineLength_;
      afterCr_ = false;
      return;
    }
    bool lineEnd = c == '\n' || c == '\r';
    bool secondHalfOfCrLf = c == '\n' && afterCr_;
    afterCr_ = c == '\r';
    if (lineEnd) {
      if (!secondHalfOfCrLf) endLine();
      return;
    }
    // A combining mark is part of the letter before it.
    if (!isCombiningMark(c)) ++lineLength_;
    ++profile_.otherCharacters;
  }
  void addPlainRun(std::size_t length) {
    lineLength_ += length;
    afterCr_ = false;
  }
  // ASCII without NUL or Ctrl-Z, taken from one line end to the next rather
  // than a character at a time.
  void addAscii(std::string_view piece) {
    if (piece.size() < kShortRun) {  // a run between two letters above 0x7F
      for (char c : piece) add(static_cast<unsigned char>(c));
      return;
    }
    // Eight bytes at a time: only the line ends matter to the line lengths
    // (an empty line is never long, so the LF of a CR LF may end one too),
    // and within eight bytes only the first and the last of them.
    std::size_t controls = 0, lineEnds = 0, at = 0;
    for (; at + 8 <= piece.size(); at += 8) {
      const std::uint64_t w = ascii::word(piece.data() + at);
      const std::uint64_t control = ascii::controlBytes(w);
      const std::uint64_t ends = control ? ascii::equalBytes(w, '\n') | ascii::equalBytes(w, '\r') : 0;
      controls += control ? ascii::marked(control) : 0;
      if (ends == 0) {
        lineLength_ += 8;
        continue;
      }
      lineEnds += ascii::marked(ends);
      lineLength_ += static_cast<std::size_t>(std::countr_zero(ends)) / 8;
      endLine();
      lineLength_ = 7 - static_cast<std::size_t>(63 - std::countl_zero(ends)) / 8;
    }
    for (; at < piece.size(); ++at) {
      const char c = piece[at];
      controls += static_cast<unsigned char>(c) < 0x20;
      if (c != '\n' && c != '\r') {
        ++lineLength_;
        continue;
      }
      ++lineEnds;
      endLine();
    }
    profile_.otherCharacters += controls - lineEnds;
    afterCr_ = piece.back() == '\r';
  }
  void finish() {
    if (lineLength_ > 0) endLine();
  }

 private:
  void endLine() {
    if (lineLength_ > kLongLineCharacters) profile_.longLine = true;
    lineLength_ = 0;
  }

  static constexpr std::size_t kShortRun = 64;  // taken a byte at a time, faster than looked for

  TextProfile& profile_;
  std::size_t lineLength_ = 0;
  bool afterCr_ = false;
};

bool isAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A character of two UTF-8 bytes that Windows-1252 reads as a capital
// accented letter or ß and a quote, a dash or the ellipsis after it ("ß…" is
// U+07C5): an IPA letter, or one of the scripts from Armenian to NKo. Stuck to
// a Latin letter before it, no UTF-8 text holds one.
bool isMisplacedAfterLatin(char32_t c) { return (c >= 0x0250 && c <= 0x02AF) || (c >= 0x0530 && c <= 0x07FF); }

// ASCII characters for the word count: only a word that also holds a letter
// above 0x7F counts, so after the first character that ends a word only the
// letters at the end, which may begin such a word, need to be seen.
template <class Characters>
void addAsciiWords(WordEvidence& words, const Characters& characters, std::size_t from, std::size_t to) {
  std::size_t at = from;
  for (; at < to; ++at) {
    words.add(static_cast<char32_t>(characters[at]));
    if (!isAsciiLetter(static_cast<char32_t>(characters[at]))) break;
  }
  if (at >= to) return;
  std::size_t trailing = to;
  while (trailing > at + 1 && isAsciiLetter(static_cast<char32_t>(characters[trailing - 1]))) --trailing;
  for (; trailing < to; ++trailing) words.add(static_cast<char32_t>(characters[trailing]));
}

// One way of reading the text, followed through the whole of it.
struct Reading {
  explicit Reading(CharacterSet set) : set(set), decoder(set), tally(profile), weighsWords(isSingleByte(set)) {}

  CharacterSet set;
  TextDecoder decoder;
  TextProfile profile;
  CharacterTally tally;
  WordEvidence words;
  // Only the single-byte sets are chosen between by their words.
  bool weighsWords;
  bool noText = false;  // a NUL character
  // UTF-8: characters that are no UTF-8 text's (isMisplacedAfterLatin), and
  // whether the last character was an ASCII letter.
  std::uint64_t misplaced = 0;
  bool afterLatin = false;
  std::u32string characters;  // of one piece, kept to save allocations

  bool over() const { return decoder.ended() || noText; }

  void take(const std::u32string& decoded) {
    const std::size_t size = decoded.size();
    for (std::size_t at = 0; at < size;) {
      char32_t c = decoded[at];
      if (!isStoredAsItStands(c)) {
        if (c == 0) noText = true;
        if (afterLatin && isMisplacedAfterLatin(c)) ++misplaced;
        afterLatin = false;
        tally.add(c);
        if (weighsWords) words.add(c);
        ++at;
        continue;
      }
      std::size_t end = at + 1;
      while (end < size && isStoredAsItStands(decoded[end])) ++end;
      tally.addPlainRun(end - at);
      if (weighsWords) addAsciiWords(words, decoded, at, end);
      afterLatin = isAsciiLetter(decoded[end - 1]);
      at = end;
    }
  }
  // `ascii`: the bytes are plain ASCII (TextDecoder::isPlainAscii).
  void read(std::string_view bytes, bool ascii) {
    if (ascii && decoder.takesAsciiAsItStands()) {  // most pieces of most texts: no decoding needed
      decoder.passedOver();
      tally.addAscii(bytes);
      if (weighsWords) addAsciiWords(words, bytes, 0, bytes.size());
      if (!bytes.empty()) afterLatin = isAsciiLetter(static_cast<unsigned char>(bytes.back()));
      return;
    }
    if (set == CharacterSet::Utf8) return readMixed(bytes);
    characters.clear();
    decoder.decode(bytes, characters);
    take(characters);
  }
  // UTF-8 with letters above 0x7F here and there: its ASCII runs are taken as
  // bytes, only the rest is decoded.
  void readMixed(std::string_view bytes) {
    while (!bytes.empty()) {
      std::size_t run = decoder.takesAsciiAsItStands() ? plainAsciiPrefix(bytes) : 0;
      if (run > 0) {
        decoder.passedOver();
        std::string_view ascii = bytes.substr(0, run);
        tally.addAscii(ascii);
        afterLatin = isAsciiLetter(static_cast<unsigned char>(ascii.back()));
        bytes.remove_prefix(run);
        continue;
      }
      std::size_t other = std::max<std::size_t>(1, highPrefix(bytes));
      characters.clear();
      decoder.decode(bytes.substr(0, other), characters);
      take(characters);
      bytes.remove_prefix(other);
    }
  }
  void finish() {
    characters.clear();
    decoder.finish(characters);
    take(characters);
    tally.finish();
    words.finish();
  }
};

// Well-formed UTF-8 but for a few bytes: more characters of several bytes
// than bytes that form none, a character no UTF-8 text holds counting against.
bool mostlyUtf8(const Reading& utf8) {
  const TextDecoder& decoder = utf8.decoder;
  if (utf8.misplaced == 0) return decoder.wellFormed() || decoder.multiByteCharacters() >= decoder.brokenBytes();
  return decoder.multiByteCharacters() - utf8.misplaced >= decoder.brokenBytes() + utf8.misplaced;
}

std::optional<CharacterSet> markedCharacterSet(std::string_view head) {
  if (head.starts_with("\xFF\xFE")) return CharacterSet::Utf16LittleEndian;
  if (head.starts_with("\xFE\xFF")) return CharacterSet::Utf16BigEndian;
  if (head.starts_with("\xEF\xBB\xBF")) return CharacterSet::Utf8;
  return std::nullopt;
}

// A NUL byte before the Ctrl-Z that ends the text.
bool holdsNulByte(std::string_view piece) {
  return piece.substr(0, piece.find('\x1A')).find('\0') != std::string_view::npos;
}

// The whole text read the way a byte-order mark names or, without one, as
// UTF-8 and, from the first byte that breaks UTF-8 on, in every single-byte
// set as well (from the text's start).
class Survey {
 public:
  explicit Survey(TextBytes& bytes) : bytes_(bytes) {}

  TextProfile run() {
    // The first three bytes decide whether a byte-order mark names the set.
    std::string head;
    for (std::string_view piece = bytes_.next(); !piece.empty(); piece = bytes_.next()) {
      head.append(piece);
      if (head.size() >= 3) break;
    }
    marked_ = markedCharacterSet(head);
    readings_.push_back(std::make_unique<Reading>(marked_.value_or(CharacterSet::Utf8)));
    bool utf16 = marked_ && *marked_ != CharacterSet::Utf8;
    for (std::string_view piece = head; !piece.empty() && !over(); piece = bytes_.next()) {
      if (!utf16 && holdsNulByte(piece)) return {};
      feed(piece, !utf16 && TextDecoder::isPlainAscii(piece));
    }
    readings_.front()->finish();
    // It broke at the very end, or it may be no UTF-8 for all its well-formed bytes.
    if (waiting() && !(readings_.front()->decoder.wellFormed() && readings_.front()->misplaced == 0))
      readAsSingleBytes();
    for (std::size_t r = 1; r < readings_.size(); ++r) readings_[r]->finish();
    if (readings_.front()->noText) return {};

    Reading* chosen = readings_.front().get();  // the marked set, or UTF-8
    if (!marked_ && !mostlyUtf8(*chosen)) chosen = readings_[1].get();  // Windows-1252
    if (!marked_ && !mostlyUtf8(*readings_.front()) && !punctuation_.onlyPunctuation()) {
      std::vector<std::pair<CharacterSet, const WordEvidence*>> singleByte;
      for (std::size_t i = 1; i < readings_.size(); ++i)
        singleByte.emplace_back(readings_[i]->set, &readings_[i]->words);
      CharacterSet set = chooseCodePage(singleByte);
      for (auto& reading : readings_)
        if (reading->set == set) chosen = reading.get();
    }
    TextProfile profile = chosen->profile;
    profile.characterSet = chosen->set;
    profile.marked = marked_.has_value();
    return profile;
  }

 private:
  // No byte-order mark, and UTF-8 has not broken yet.
  bool waiting() const { return !marked_ && readings_.size() == 1; }
  bool over() const {
    return std::all_of(readings_.begin(), readings_.end(), [](const auto& r) { return r->over(); });
  }

  void feed(std::string_view piece, bool ascii) {
    if (waiting()) {
      if (kept_.size() + piece.size() <= kKeptForSingleByteSets) kept_.append(piece);
      else keptAll_ = false;
    }
    readings_.front()->read(piece, ascii);
    if (waiting()) {
      if (!readings_.front()->decoder.wellFormed()) readAsSingleBytes();
      return;
    }
    feedSingleBytes(piece, ascii);
  }

  void feedSingleBytes(std::string_view piece, bool ascii) {
    punctuation_.add(piece.substr(0, piece.find('\x1A')));
    for (std::size_t r = 1; r < readings_.size(); ++r) readings_[r]->read(piece, ascii);
  }

  // UTF-8 broke: the single-byte sets read the text so far, from what was
  // kept or, past that, from the file once more.
  void readAsSingleBytes() {
    for (CharacterSet set : kUnmarkedSets)
      if (set != CharacterSet::Utf8) readings_.push_back(std::make_unique<Reading>(set));
    auto again = [&](std::string_view bytes) { feedSingleBytes(bytes, TextDecoder::isPlainAscii(bytes)); };
    if (keptAll_) {
      for (std::size_t at = 0; at < kept_.size(); at += TextBytes::kPieceSize)
        again(std::string_view(kept_).substr(at, TextBytes::kPieceSize));
    } else {
      std::uint64_t upTo = bytes_.position();
      bytes_.restart();
      while (bytes_.position() < upTo) {
        std::string_view piece = bytes_.next(static_cast<std::size_t>(upTo - bytes_.position()));
        if (piece.empty()) break;
        again(piece);
      }
    }
    kept_ = std::string();
  }

  TextBytes& bytes_;
  std::optional<CharacterSet> marked_;
  std::vector<std::unique_ptr<Reading>> readings_;
  WindowsPunctuation punctuation_;
  std::string kept_;
  bool keptAll_ = true;
};

}  // namespace

TextProfile profileText(TextBytes& bytes) { return Survey(bytes).run(); }

TextProfile profileText(std::string_view bytes) {
  TextBytes source(bytes);
  return profileText(source);
}

}  // namespace text
