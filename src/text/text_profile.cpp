#include "text/text_profile.h"

#include <algorithm>
#include <memory>

#include "text/code_page_choice.h"
#include "text/note_limits.h"
#include "text/plain_forms.h"
#include "text/stored_lines.h"
#include "console/cp437.h"

namespace append {

namespace {

constexpr std::size_t kExamples = 3;
// A text that reads as UTF-8 is read only that way; its bytes are kept up to
// this many, so that a sequence that breaks within them lets the code pages
// read the text from its start without reading the file again.
constexpr std::size_t kKeptForCodePages = 1 << 20;

// The bytes of `piece` that are no control character: a whole ASCII piece
// counted without a character at a time.
std::size_t controlCharacters(std::string_view piece, char which) {
  std::size_t count = 0;
  for (char c : piece) count += which ? c == which : static_cast<unsigned char>(c) < 0x20;
  return count;
}

// What one reading of the text shows: its line lengths and the characters
// that will not be stored as they stand.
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
    StoredForm form = storedFormOf(c);
    if (form.treatment == Treatment::Tab) ++profile_.tabs;
    if (form.treatment == Treatment::LeftOut) ++profile_.leftOut;
    if (form.treatment == Treatment::PlainForm) {
      ++profile_.plainForms;
      noteExample(c, form.plain);
    }
  }
  // A run of characters stored as they stand.
  void addPlainRun(std::size_t length) {
    lineLength_ += length;
    afterCr_ = false;
  }
  // ASCII without NUL or Ctrl-Z: past the first lines only its tabs and
  // control characters count.
  void addAscii(std::string_view piece) {
    std::size_t at = 0;
    for (; at < piece.size() && linesSeen_ < kSurveyedLines; ++at) add(static_cast<unsigned char>(piece[at]));
    if (at == piece.size()) return;
    std::string_view rest = piece.substr(at);
    std::size_t tabs = controlCharacters(rest, '\t');
    std::size_t lineEnds = controlCharacters(rest, '\n') + controlCharacters(rest, '\r');
    profile_.tabs += tabs;
    profile_.leftOut += controlCharacters(rest, 0) - tabs - lineEnds;
    afterCr_ = rest.back() == '\r';
  }
  void finish() {
    if (lineLength_ > 0) endLine();
  }

 private:
  void endLine() {
    if (linesSeen_ < kSurveyedLines && lineLength_ > kLongLineCharacters) profile_.longLine = true;
    ++linesSeen_;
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
  int linesSeen_ = 0;
  std::size_t lineLength_ = 0;
  bool afterCr_ = false;
};

bool isAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// ASCII characters for the word count: only a word that also holds a letter
// above 0x7F counts, so after the first character that ends a word only the
// letters at the end, which may begin such a word, need to be seen.
template <class Characters>
void addAsciiWords(WordEvidence& words, const Characters& characters, std::size_t from, std::size_t to) {
  std::size_t at = from;
  for (; at < to; ++at) {
    words.add(characters[at]);
    if (!isAsciiLetter(characters[at])) break;
  }
  if (at >= to) return;
  std::size_t trailing = to;
  while (trailing > at + 1 && isAsciiLetter(characters[trailing - 1])) --trailing;
  if (trailing > at + 1) words.add(' ');  // ends nothing: the word before ended already
  for (; trailing < to; ++trailing) words.add(characters[trailing]);
}

// One way of reading the text, followed through the whole of it.
struct Reading {
  explicit Reading(CharacterSet set) : set(set), decoder(set), tally(profile) {}

  CharacterSet set;
  TextDecoder decoder;
  TextProfile profile;
  CharacterTally tally;
  WordEvidence words;
  StoredLineGatherer lines;
  bool noText = false;  // a NUL character
  std::u32string characters;  // of one piece, kept to save allocations

  bool over() const { return decoder.ended() || noText; }

  void take(const std::u32string& characters) {
    const std::size_t size = characters.size();
    for (std::size_t at = 0; at < size;) {
      char32_t c = characters[at];
      if (!isStoredAsItStands(c)) {
        if (c == 0) noText = true;
        tally.add(c);
        words.add(c);
        lines.add(c);
        ++at;
        continue;
      }
      std::size_t end = at + 1;
      while (end < size && isStoredAsItStands(characters[end])) ++end;
      tally.addPlainRun(end - at);
      addAsciiWords(words, characters, at, end);
      for (std::size_t k = at; k < end; ++k) lines.add(characters[k]);
      at = end;
    }
  }
  void read(std::string_view bytes, bool ascii) {
    if (ascii && decoder.takesAsciiAsItStands()) {  // most pieces of most texts: no decoding needed
      decoder.passedOver();
      tally.addAscii(bytes);
      addAsciiWords(words, bytes, 0, bytes.size());
      lines.addAscii(bytes);
      return;
    }
    characters.clear();
    decoder.decode(bytes, characters);
    take(characters);
  }
  void finish() {
    characters.clear();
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

// The whole text read one way or, without a byte-order mark, as UTF-8 and,
// once that breaks, as the two code pages.
class Survey {
 public:
  explicit Survey(TextBytes& bytes) : bytes_(bytes) {}

  SurveyedText run() {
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
      feed(piece);
    }
    if (readings_.size() == 1) {
      readings_.front()->finish();
      if (!marked_ && !readings_.front()->decoder.wellFormed()) readAsCodePages();  // broke at the very end
    }
    for (std::size_t r = live_; r < readings_.size(); ++r) readings_[r]->finish();
    bytes_.readToEnd();
    if (readings_.front()->noText) return {};

    Reading* chosen = readings_.front().get();  // the marked set, or UTF-8
    if (!marked_ && !chosen->decoder.wellFormed())
      chosen = chooseCodePage(readings_[1]->words, readings_[2]->words) == CharacterSet::Windows1252
                   ? readings_[1].get()
                   : readings_[2].get();
    SurveyedText text;
    text.profile = chosen->profile;
    text.profile.characterSet = chosen->set;
    text.lines = chosen->lines.finish();
    text.identity = bytes_.identity();
    return text;
  }

 private:
  bool over() const {
    return std::all_of(readings_.begin() + static_cast<std::ptrdiff_t>(live_), readings_.end(),
                       [](const auto& r) { return r->over(); });
  }

  void feed(std::string_view piece) {
    bool ascii = !marked_ || *marked_ == CharacterSet::Utf8 ? TextDecoder::isPlainAscii(piece) : false;
    if (readings_.size() == 1 && !marked_) {
      if (kept_.size() + piece.size() <= kKeptForCodePages) kept_.append(piece);
      else keptAll_ = false;
    }
    for (std::size_t r = live_; r < readings_.size(); ++r) readings_[r]->read(piece, ascii);
    if (readings_.size() == 1 && !marked_ && !readings_.front()->decoder.wellFormed()) readAsCodePages();
  }

  // UTF-8 broke: the code pages read the text so far, from what was kept
  // or, past that, from the file once more, and UTF-8 reads no further.
  void readAsCodePages() {
    for (CharacterSet set : {CharacterSet::Windows1252, CharacterSet::CodePage437})
      readings_.push_back(std::make_unique<Reading>(set));
    live_ = 1;
    auto codePages = [&](std::string_view bytes) {
      bool ascii = TextDecoder::isPlainAscii(bytes);
      for (std::size_t r = 1; r < readings_.size(); ++r) readings_[r]->read(bytes, ascii);
    };
    if (keptAll_) {
      for (std::size_t at = 0; at < kept_.size(); at += TextBytes::kPieceSize)
        codePages(std::string_view(kept_).substr(at, TextBytes::kPieceSize));
    } else {
      std::uint64_t upTo = bytes_.position();
      bytes_.restart();
      while (bytes_.position() < upTo) {
        std::string_view again = bytes_.next(static_cast<std::size_t>(upTo - bytes_.position()));
        if (again.empty()) break;
        codePages(again);
      }
    }
    kept_ = std::string();
  }

  TextBytes& bytes_;
  std::optional<CharacterSet> marked_;
  std::vector<std::unique_ptr<Reading>> readings_;
  std::size_t live_ = 0;  // the readings from this one on still read
  std::string kept_;
  bool keptAll_ = true;
};

}  // namespace

SurveyedText surveyText(TextBytes& bytes) { return Survey(bytes).run(); }

TextProfile profileText(TextBytes& bytes) { return surveyText(bytes).profile; }

TextProfile profileText(std::string_view bytes) {
  TextBytes source(bytes);
  return profileText(source);
}

}  // namespace append
