/*
 * Turns a text into the lines an import stores, holding the first ones and counting the rest.
 * readImportText feeds each piece to a TextLineGatherer in one of three ways: line ends counted in
 * the raw bytes, ASCII taken in runs, or characters decoded one by one. All three share the
 * gatherer's state, above all afterCr_ and holding_, so a piece may end even within a CR LF.
 * finish comes last and moves the lines out.
 */
#include "text/text_lines.h"

#include <cstring>
#include <utility>

#include "text/note_limits.h"
#include "text/plain_forms.h"

namespace text {

namespace {

// A note pad stores at most a line's room (253 characters) per counted line,
// so the lines up to the limit never reach past this many characters; what
// lies beyond is never stored and need not be held.
constexpr std::size_t kHeldCharacters = static_cast<std::size_t>(kNoteLineLimit) * 256;

}  // namespace

LineEndFinder::LineEndFinder(std::string_view text, std::size_t from)
    : text_(text), lf_(find('\n', from)), cr_(find('\r', from)) {}

// `from` must not go down between calls, as a place found is kept until it is passed. In
// "ab\r\ncd" next(0) gives 2, next(3) gives 3 and next(4) gives 6, the size, meaning no further
// line end.
std::size_t LineEndFinder::next(std::size_t from) {
  if (lf_ < from) lf_ = find('\n', from);
  if (cr_ < from) cr_ = find('\r', from);
  return std::min(lf_, cr_);
}

std::size_t LineEndFinder::find(char c, std::size_t from) const {
  const void* at = std::memchr(text_.data() + from, c, text_.size() - from);
  return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text_.data()) : text_.size();
}

bool appendStoredForm(std::string& out, char32_t character, Letters letters, std::size_t column, ReadingTally& tally) {
  StoredForm form = storedFormOf(character, letters);
  ++tally.characters;
  switch (form.treatment) {
    case Treatment::AsItStands: out.push_back(static_cast<char>(character)); break;
    case Treatment::Kept:
      ++tally.kept;
      out.append(form.plain);
      break;
    case Treatment::PlainForm:
      ++tally.plainForms;
      out.append(form.plain);
      break;
    case Treatment::Tab:
      ++tally.tabs;
      out.append(tabWidth(column), ' ');
      break;
    case Treatment::LeftOut: ++tally.leftOut; break;
  }
  return isCapitalOfSeveralLetters(form);
}

void settleCapitals(std::string& out, std::size_t at, char32_t before, char32_t after) {
  if (!spelledInCapitals(before, after)) return;
  for (std::size_t i = at; i < out.size(); ++i)
    if (out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 'a' + 'A');
}

TextLineGatherer::TextLineGatherer(Letters letters) : letters_(letters) { startLine(); }

// capitalAt_ is a place in the last held line, so this must run before startLine adds another.
void TextLineGatherer::settleCapital(char32_t after) {
  if (capitalAt_ == std::string::npos) return;
  settleCapitals(lines_.held.back().stored, capitalAt_, capitalBefore_, after);
  capitalAt_ = std::string::npos;
}

void TextLineGatherer::startLine() {
  lineHasCharacters_ = false;
  previous_ = 0;
  previousAt_ = std::string::npos;
  composed_ = {};
  // The limits are tested only as a line starts: a line under way when the characters run out
  // stays held but takes no more. Once false, this stays false.
  holding_ = lines_.held.size() < static_cast<std::size_t>(kNoteLineLimit) && heldCharacters_ < kHeldCharacters;
  if (holding_) lines_.held.emplace_back();
}

void TextLineGatherer::lineEnd(char32_t character) {
  // startLine leaves afterCr_ alone for this test: in "a\r\nb" the CR ends the line and the LF is
  // passed over, while "\n\n" ends two lines.
  bool secondHalfOfCrLf = character == '\n' && afterCr_;
  afterCr_ = character == '\r';
  if (secondHalfOfCrLf) return;
  settleCapital(character);
  ++lines_.lineCount;
  startLine();
}

bool TextLineGatherer::takeMark(TextLine& line, char32_t character) {
  if (previousAt_ != std::string::npos)
    if (char32_t letter = composedLetter(previous_, character)) {
      // The letter was stored before its mark came: it is stored afresh.
      composed_ = {previousAt_, previous_, character, line.tally};
      line.stored.resize(previousAt_);
      // The letter was counted when it came and appendStoredForm counts again, so an e and its
      // acute accent make one character, not two.
      --line.tally.characters;
      appendStoredForm(line.stored, letter, letters_, previousAt_, line.tally);
      previous_ = letter;
      previousAt_ = std::string::npos;
      return true;
    }
  previousAt_ = std::string::npos;
  if (composed_.at == std::string::npos) return false;
  Composed was = std::exchange(composed_, {});
  if (!isCombiningMark(character)) return false;
  // A second mark: the letter and the first are stored as written.
  line.stored.resize(was.at);
  // Back to the count with the letter alone, so only the first mark is counted anew below.
  // Returning false lets addToLine store the second mark.
  line.tally = was.tally;
  line.stored.push_back(static_cast<char>(was.letter));
  appendStoredForm(line.stored, was.mark, letters_, was.at + 1, line.tally);
  previous_ = was.mark;
  return false;
}

void TextLineGatherer::addToLine(char32_t character) {
  TextLine& line = lines_.held.back();
  line.hasCharacters = lineHasCharacters_ = true;
  const std::size_t sizeBefore = line.stored.size();
  const bool taken = takeMark(line, character);
  // takeMark can shorten the line. Adding the new size before taking off the old keeps the
  // unsigned count from dropping below zero.
  heldCharacters_ += line.stored.size();
  heldCharacters_ -= sizeBefore;
  if (taken || heldCharacters_ >= kHeldCharacters) return;
  settleCapital(character);
  std::size_t before = line.stored.size();
  if (appendStoredForm(line.stored, character, letters_, before, line.tally)) {
    capitalAt_ = before;
    capitalBefore_ = previous_;
  }
  previous_ = character;
  if (character < 0x80 && line.stored.size() == before + 1) previousAt_ = before;
  heldCharacters_ += line.stored.size() - before;
}

// The run must not be empty, as its front and back are read. No ASCII character is a combining
// mark, so takeMark's state is simply reset. The limit is tested only beforehand: a run begun
// below it is stored whole.
void TextLineGatherer::addPlainRun(std::string_view run) {
  TextLine& line = lines_.held.back();
  line.hasCharacters = lineHasCharacters_ = true;
  afterCr_ = false;
  previousAt_ = std::string::npos;
  composed_ = {};
  if (heldCharacters_ >= kHeldCharacters) return;
  settleCapital(static_cast<unsigned char>(run.front()));
  previous_ = static_cast<unsigned char>(run.back());
  line.stored.append(run);
  previousAt_ = line.stored.size() - 1;
  line.tally.characters += run.size();
  heldCharacters_ += run.size();
}

void TextLineGatherer::addAscii(std::string_view characters) {
  std::size_t at = 0;
  // The held lines, a run of characters stored as they stand at a time.
  while (holding_ && at < characters.size()) {
    std::size_t end = at;
    while (end < characters.size() && isStoredAsItStands(static_cast<unsigned char>(characters[end]))) ++end;
    if (end > at) addPlainRun(characters.substr(at, end - at));
    // Tabs and line ends go through add. A line end may clear holding_, which stops the loop and
    // leaves the rest to countLines.
    if (end < characters.size()) add(static_cast<unsigned char>(characters[end++]));
    at = end;
  }
  if (at < characters.size()) countLines(characters.substr(at));
}

void TextLineGatherer::countLines(std::string_view bytes) {
  LineEndFinder ends(bytes, 0);
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = ends.next(at);
    // A line end at the very start leaves afterCr_ as it was, so a CR LF split between two calls
    // counts once.
    if (end > at) {
      lineHasCharacters_ = true;
      afterCr_ = false;
    }
    if (end == bytes.size()) break;
    lineEnd(static_cast<unsigned char>(bytes[end]));
    at = end + 1;
  }
}

TextLines TextLineGatherer::finish() {
  if (holding_) settleCapital(0);
  // Characters after the last line end make a line of their own: "a\nb" has two lines, "a\n" has
  // one.
  if (lineHasCharacters_) ++lines_.lineCount;
  else if (holding_) lines_.held.pop_back();  // no line began after the last line end
  holding_ = false;
  return std::move(lines_);
}

ImportText readImportText(TextBytes& bytes, const TextReading& reading, const std::string& textFile) {
  TextDecoder decoder(reading.set);
  TextLineGatherer lines(reading.letters);
  std::u32string characters;
  auto take = [&] {
    for (char32_t c : characters) {
      if (c == 0) failNotAText(textFile);
      lines.add(c);
    }
  };
  // In UTF-16 a byte 0x0A or 0x0D may be half of another character, so line ends show only after
  // decoding.
  const bool byteLineEnds = reading.set != CharacterSet::Utf16LittleEndian && reading.set != CharacterSet::Utf16BigEndian;
  bool ended = false;
  for (std::string_view piece = bytes.next(); !piece.empty() && !decoder.ended() && !ended; piece = bytes.next()) {
    if (byteLineEnds && !lines.holding() && decoder.takesAsciiAsItStands()) {
      // Past the lines held only line ends count, found in the bytes themselves.
      std::string_view text = piece.substr(0, piece.find('\x1A'));
      if (text.find('\0') != std::string_view::npos) failNotAText(textFile);
      lines.countLines(text);
      ended = text.size() < piece.size();
      continue;
    }
    if (decoder.passesThrough(piece)) {  // most pieces of most texts: no decoding needed
      decoder.passedOver();
      lines.addAscii(piece);
      continue;
    }
    characters.clear();
    decoder.decode(piece, characters);
    take();
  }
  characters.clear();
  decoder.finish(characters);
  take();
  // The loop can stop at a Ctrl-Z; the rest is read before the identity is taken.
  bytes.readToEnd();
  return {textFile, reading, lines.finish(), bytes.identity()};
}

// Only the first line comes back: "a\nb" gives "a", and empty input an empty string.
std::string storedFormOfLine(std::string_view utf8) {
  std::u32string characters;
  TextDecoder decoder(CharacterSet::Utf8);
  decoder.decode(utf8, characters);
  decoder.finish(characters);
  TextLineGatherer gatherer(Letters::CodePage437);
  for (char32_t character : characters) gatherer.add(character);
  TextLines lines = gatherer.finish();
  return lines.held.empty() ? std::string() : lines.held.front().stored;
}

}  // namespace text
