#include "text/text_profile.h"

#include <algorithm>
#include <memory>

#include "text/code_page_choice.h"
#include "text/note_limits.h"
#include "text/plain_forms.h"

namespace append {

namespace {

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
    ++lineLength_;
    ++profile_.otherCharacters;
  }
  void finish() {
    if (lineLength_ > 0) endLine();
  }

 private:
  void endLine() {
    if (lineLength_ > kLongLineCharacters) profile_.longLine = true;
    lineLength_ = 0;
  }

  TextProfile& profile_;
  std::size_t lineLength_ = 0;
  bool afterCr_ = false;
};

// One way of reading the text, followed through the whole of it.
struct Reading {
  explicit Reading(CharacterSet set) : set(set), decoder(set), tally(profile) {}

  CharacterSet set;
  TextDecoder decoder;
  TextProfile profile;
  CharacterTally tally;
  WordEvidence words;
  bool noText = false;  // a NUL character

  void take(std::u32string_view characters) {
    for (char32_t c : characters) {
      if (c == 0) noText = true;
      tally.add(c);
      words.add(c);
    }
  }
  void read(std::string_view bytes) {
    if (decoder.passesThrough(bytes)) {  // most pieces of most texts: no decoding needed
      decoder.passedOver();
      for (char c : bytes) {
        tally.add(static_cast<unsigned char>(c));
        words.add(static_cast<unsigned char>(c));
      }
      return;
    }
    characters.clear();
    decoder.decode(bytes, characters);
    take(characters);
  }
  std::u32string characters;  // of one piece, kept to save allocations
  void finish() {
    std::u32string characters;
    decoder.finish(characters);
    take(characters);
    tally.finish();
    words.finish();
  }
};

// Well-formed UTF-8 but for a few bytes: more characters of several bytes
// than bytes that form none.
bool mostlyUtf8(const TextDecoder& utf8) {
  return utf8.wellFormed() || utf8.multiByteCharacters() >= utf8.brokenBytes();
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

}  // namespace

TextProfile profileText(TextBytes& bytes) {
  // The first three bytes decide whether a byte-order mark names the set.
  std::string head;
  for (std::string_view piece = bytes.next(); !piece.empty(); piece = bytes.next()) {
    head.append(piece);
    if (head.size() >= 3) break;
  }
  std::optional<CharacterSet> marked = markedCharacterSet(head);
  std::vector<std::unique_ptr<Reading>> readings;
  if (marked) {
    readings.push_back(std::make_unique<Reading>(*marked));
  } else {
    for (CharacterSet set : kUnmarkedSets) readings.push_back(std::make_unique<Reading>(set));
  }
  bool utf16 = marked && *marked != CharacterSet::Utf8;
  auto ended = [&] {
    return std::all_of(readings.begin(), readings.end(), [](const auto& r) { return r->decoder.ended() || r->noText; });
  };

  WindowsPunctuation punctuation;
  std::string_view piece = head;
  while (!piece.empty() && !ended()) {
    if (!utf16 && holdsNulByte(piece)) return {};
    punctuation.add(piece.substr(0, piece.find('\x1A')));
    for (auto& reading : readings) reading->read(piece);
    piece = bytes.next();
  }
  for (auto& reading : readings) reading->finish();
  if (readings.front()->noText) return {};

  Reading* chosen = readings.front().get();  // the marked set, or UTF-8
  if (!marked && !mostlyUtf8(chosen->decoder)) chosen = readings[1].get();  // Windows-1252
  if (!marked && !mostlyUtf8(readings.front()->decoder) && !punctuation.onlyPunctuation()) {
    std::vector<std::pair<CharacterSet, const WordEvidence*>> singleByte;
    for (std::size_t i = 1; i < readings.size(); ++i) singleByte.emplace_back(readings[i]->set, &readings[i]->words);
    CharacterSet set = chooseCodePage(singleByte);
    for (auto& reading : readings)
      if (reading->set == set) chosen = reading.get();
  }
  TextProfile profile = chosen->profile;
  profile.characterSet = chosen->set;
  profile.marked = marked.has_value();
  return profile;
}

TextProfile profileText(std::string_view bytes) {
  TextBytes source(bytes);
  return profileText(source);
}

}  // namespace append
