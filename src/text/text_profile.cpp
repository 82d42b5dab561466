#include "text/text_profile.h"

#include <algorithm>
#include <memory>

#include "text/code_page_choice.h"
#include "text/note_limits.h"
#include "text/plain_forms.h"
#include "console/cp437.h"

namespace append {

namespace {

constexpr std::size_t kExamples = 3;

// What one reading of the text shows: its line lengths and the characters
// that will not be stored as they stand.
class CharacterTally {
 public:
  explicit CharacterTally(TextProfile& profile) : profile_(profile) {}

  void add(char32_t c) {
    if (c >= 0x20 && c < 0x7F) {  // most of any text: stored as it stands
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
    StoredForm form = storedFormOf(c);
    if (form.treatment == Treatment::Tab) ++profile_.tabs;
    if (form.treatment == Treatment::LeftOut) ++profile_.leftOut;
    if (form.treatment == Treatment::PlainForm) {
      ++profile_.plainForms;
      noteExample(c, form.plain);
    }
  }
  void finish() {
    if (lineLength_ > 0) endLine();
  }

 private:
  void endLine() {
    if (lineLength_ > kLongLineCharacters) profile_.longLine = true;
    lineLength_ = 0;
  }
  void noteExample(char32_t c, std::string_view plain) {
    if (profile_.examples.size() == kExamples || plain.find_first_not_of(' ') == std::string_view::npos) return;
    std::optional<unsigned char> shown = console::cp437::fromUnicode(c);
    if (!shown || *shown < 0x80 || *shown == 0xFF) return;  // 0xFF is the screen's no-break space
    std::string example = std::string(1, static_cast<char>(*shown)) + " as " + std::string(plain);
    if (std::find(profile_.examples.begin(), profile_.examples.end(), example) == profile_.examples.end())
      profile_.examples.push_back(example);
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
    for (CharacterSet set : {CharacterSet::Utf8, CharacterSet::Windows1252, CharacterSet::CodePage437})
      readings.push_back(std::make_unique<Reading>(set));
  }
  bool utf16 = marked && *marked != CharacterSet::Utf8;
  auto ended = [&] {
    return std::all_of(readings.begin(), readings.end(), [](const auto& r) { return r->decoder.ended() || r->noText; });
  };

  std::string_view piece = head;
  while (!piece.empty() && !ended()) {
    if (!utf16 && holdsNulByte(piece)) return {};
    for (auto& reading : readings) reading->read(piece);
    piece = bytes.next();
  }
  for (auto& reading : readings) reading->finish();
  if (readings.front()->noText) return {};

  Reading* chosen = readings.front().get();  // the marked set, or UTF-8
  if (!marked && !chosen->decoder.wellFormed())
    chosen = chooseCodePage(readings[1]->words, readings[2]->words) == CharacterSet::Windows1252 ? readings[1].get()
                                                                                                  : readings[2].get();
  TextProfile profile = chosen->profile;
  profile.characterSet = chosen->set;
  return profile;
}

TextProfile profileText(std::string_view bytes) {
  TextBytes source(bytes);
  return profileText(source);
}

}  // namespace append
