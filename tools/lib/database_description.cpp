/*
 * Reads a line-based text description and fills a DatabaseBuilder from it. Parser::run() skips
 * blank lines and those starting with '#', and hands the others to item(), which picks a handler
 * by the first word. Attribute lines change the individual most recently added, so they must
 * directly follow it, before a marriage or damage line. Marriages are held back until the last
 * line has been read, because they may name people described further down. Input that breaks a
 * rule ends the parse with a DescriptionError.
 */
#include "database_description.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace paftools {

namespace {

std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The early return matters: with no first position, substr() would throw on an all-blank line.
std::string trimBlanks(const std::string& text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> result;
  for (std::string w; in >> w;) result.push_back(w);
  return result;
}

// A minus sign counts only with something after it, so "-5" passes while "-", "+5" and the empty
// word do not.
bool isNumber(const std::string& word) {
  std::size_t digits = word.size() > 1 && word[0] == '-' ? 1 : 0;
  return digits < word.size() && std::all_of(word.begin() + static_cast<std::ptrdiff_t>(digits), word.end(),
                                              [](char c) { return c >= '0' && c <= '9'; });
}

class Parser {
 public:
  DatabaseBuilder run(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      lineNumber_ = i + 1;
      std::string line = trimBlanks(lines[i]);
      if (line.empty() || line[0] == '#') continue;
      // The untrimmed line goes along with the words because notes and names need the spacing that
      // splitting loses.
      item(lines[i], words(line));
    }
    // Adding the couples in the order read gives them the same numbers as in the description,
    // since marriage() insists on an unbroken count from 1.
    for (const Couple& c : couples_) {
      int m = builder_.addMarriage(c.husbandRin, c.wifeRin);
      for (int rin : {c.husbandRin, c.wifeRin}) {
        // A RIN of 0 or less has no person to mark, but it has already gone into the marriage
        // record as given.
        if (rin < 1) continue;
        if (rin > builder_.highestRin()) fail("marriage " + std::to_string(m) + " names RIN " + std::to_string(rin) + ", which is not described");
        // The set is needed because "married 0" leaves the field looking unset; without it, such a
        // person would be given this marriage after all. Someone in several marriages gets the
        // first.
        if (!ownMarriageGiven_.count(rin) && builder_.person(rin).marriage == 0) builder_.person(rin).marriage = m;
      }
    }
    return std::move(builder_);
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw DescriptionError("line " + std::to_string(lineNumber_) + ": " + what);
  }

  long number(const std::string& word, long low, long high) const {
    // Seven characters leave room for "-32768" and keep std::stol from overflowing, so an overlong
    // number is reported as an error of the description.
    if (!isNumber(word) || word.size() > 7) fail("\"" + word + "\" is not a number");
    long value = std::stol(word);
    if (value < low || value > high)
      fail(word + " is outside " + std::to_string(low) + ".." + std::to_string(high));
    return value;
  }

  // Person lines append to the builder, so the individual being described is the one with the
  // highest RIN.
  Person& current() {
    if (!inIndividual_) fail("an attribute line must follow an individual line");
    return builder_.person(builder_.highestRin());
  }

  void item(const std::string& raw, const std::vector<std::string>& w) {
    std::string key = lower(w[0]);
    if (key == "individual") return individual(raw, w);
    if (key == "married") {
      if (w.size() != 2) fail("married takes one marriage number");
      current().marriage = static_cast<int>(number(w[1], -32768, 32767));
      ownMarriageGiven_.insert(builder_.highestRin());
      return;
    }
    if (key == "marriage") return marriage(w);
    if (key == "damage") {
      inIndividual_ = false;
      return damage(raw, w);
    }
    if (key == "sex") {
      if (w.size() != 2 || w[1].size() != 1) fail("sex takes one character");
      current().sex = static_cast<std::uint8_t>(w[1][0]);
      return;
    }
    if (key == "born" || key == "christened") {
      (key == "born" ? current().birth : current().christening) = date(w);
      return;
    }
    if (key == "parents") {
      if (w.size() != 2) fail("parents takes one marriage number");
      current().parentsMarriage = static_cast<int>(number(w[1], -32768, 32767));
      return;
    }
    if (key == "note") return note(raw);
    if (key == "blocks") {
      // A repeated "blocks" line replaces the earlier one, and one without numbers returns the pad
      // to automatically chosen blocks.
      current().noteBlocks.clear();
      for (std::size_t i = 1; i < w.size(); ++i)
        current().noteBlocks.push_back(static_cast<std::int32_t>(number(w[i], 1, 32767)));
      return;
    }
    fail("unknown item \"" + w[0] + "\"");
  }

  void individual(const std::string& raw, const std::vector<std::string>& w) {
    if (w.size() < 2 || number(w[1], 1, 32767) != builder_.highestRin() + 1)
      fail("expected \"individual " + std::to_string(builder_.highestRin() + 1) + "\" (RINs go up by one)");
    // The name is cut from the raw line so that blanks within it survive: "individual 3 Van Dyke /
    // Ann" gives "Van Dyke" and "Ann". Searching for the number finds the right place because the
    // keyword before it has no digits.
    std::string rest = trimBlanks(raw);
    rest = trimBlanks(rest.substr(rest.find(w[1]) + w[1].size()));
    std::vector<std::string> parts;
    std::istringstream names(rest);
    for (std::string part; std::getline(names, part, '/');) parts.push_back(trimBlanks(part));
    if (parts.size() > 3) fail("a name has at most three parts: surname / given name / second given name");
    // Missing parts become empty names. The count is checked first, as resizing would silently
    // drop a fourth part.
    parts.resize(3);
    for (const std::string& part : parts)
      if (part.size() > 17) fail("the name \"" + part + "\" is longer than 17 characters");
    builder_.add({.surname = parts[0], .givenName = parts[1], .secondGivenName = parts[2]});
    inIndividual_ = true;
  }

  // Takes role and RIN in pairs. A role left out stays 0, a repeated one takes the later value,
  // and RINs of 0 or below are accepted so that odd records can be described.
  void marriage(const std::vector<std::string>& w) {
    inIndividual_ = false;
    if (w.size() < 2 || number(w[1], 1, 32767) != static_cast<long>(couples_.size()) + 1)
      fail("expected \"marriage " + std::to_string(couples_.size() + 1) + "\" (marriages go up by one)");
    Couple c;
    for (std::size_t i = 2; i < w.size(); i += 2) {
      std::string role = lower(w[i]);
      if (i + 1 >= w.size() || (role != "husband" && role != "wife")) fail("expected \"husband RIN\" or \"wife RIN\"");
      (role == "husband" ? c.husbandRin : c.wifeRin) = static_cast<int>(number(w[i + 1], -32768, 32767));
    }
    couples_.push_back(c);
  }

  void note(const std::string& raw) {
    // Skips the indentation and the four letters of the keyword. Just one blank after it is a
    // separator, so further blanks belong to the text: with three blanks before "Born", the line
    // stored is "Born" with two in front. A bare "note" adds an empty line.
    std::string text = raw.substr(raw.find_first_not_of(" \t") + 4);
    if (!text.empty() && text[0] != ' ') fail("unknown item");
    current().notes.push_back(text.empty() ? text : text.substr(1));
  }

  paf::PafDate date(const std::vector<std::string>& w) {
    // The form "born bytes 73 A1 B2 00" stores four bytes untouched, which allows dates that
    // packDate() would refuse or never produce.
    if (w.size() == 6 && lower(w[1]) == "bytes") {
      paf::PafDate packed;
      for (std::size_t i = 0; i < 4; ++i) {
        std::size_t used = 0;
        unsigned long value = 0;
        try {
          value = std::stoul(w[2 + i], &used, 16);
        } catch (const std::exception&) {
          // used stays 0, so the line below names the bad byte
        }
        // `used` counts the characters converted, so "7G" is rejected: only one of its two was
        // read.
        if (used != w[2 + i].size() || value > 255) fail("\"" + w[2 + i] + "\" is not a byte in hexadecimal");
        packed.bytes[i] = static_cast<std::uint8_t>(value);
      }
      return packed;
    }
    std::vector<std::string> parts(w.begin() + 1, w.end());
    if (parts.empty()) fail("a date needs at least a year");
    Qualifier qualifier = Qualifier::Exact;
    // The position in this list is the Qualifier value. The empty entry holds the place of Exact,
    // which has no word of its own and is skipped in the search.
    const std::string qualifiers[] = {"bef", "abt", "", "aft"};
    for (int q = 0; q < 4; ++q)
      if (q != 2 && lower(parts.front()) == qualifiers[q]) {
        qualifier = static_cast<Qualifier>(q);
        parts.erase(parts.begin());
        break;
      }
    if (parts.empty() || parts.size() > 3) fail("a date is [bef|abt|aft] [day] [month] year[/second year]");
    // The year is taken off the end first, so a number still left can only be a day.
    std::string yearText = parts.back();
    parts.pop_back();
    int dual = 0;
    std::size_t slash = yearText.find('/');
    int year = static_cast<int>(number(yearText.substr(0, slash), 0, 4095));
    // The second year is written in full and kept as a difference: "1750/1751" gives 1, while
    // "1750/51" is refused because 51 is below 1750. The limit of 255 is what the packed byte can
    // hold.
    if (slash != std::string::npos) dual = static_cast<int>(number(yearText.substr(slash + 1), year, year + 255)) - year;
    int day = 0, month = 0;
    // Day and month are told apart by form, not position, so "12 Mar 1850" and "Mar 12 1850" give
    // the same date. A day without a month is accepted.
    for (const std::string& part : parts) {
      if (isNumber(part)) {
        day = static_cast<int>(number(part, 1, 31));
        continue;
      }
      month = monthNumber(part);
    }
    return packDate(year, month, day, qualifier, dual);
  }

  // Only the three-letter forms match, in either case; "March" fails.
  int monthNumber(const std::string& word) const {
    static const char* months[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    for (int m = 0; m < 12; ++m)
      if (lower(word) == months[m]) return m + 1;
    fail("\"" + word + "\" is not a month (Jan to Dec)");
  }

  // Queues overrides that the builder applies after its layout, so they may come before the people
  // or blocks they alter. A known word with the wrong number of arguments ends in the same error
  // as an unknown one.
  void damage(const std::string& raw, const std::vector<std::string>& w) {
    std::string what = w.size() > 1 ? lower(w[1]) : "";
    if (what == "notesref" && w.size() == 4) {
      builder_.setNotesRef(static_cast<int>(number(w[2], 1, 32767)),
                           static_cast<std::int16_t>(number(w[3], -32768, 32767)));
    } else if (what == "nextblock" && w.size() == 4) {
      builder_.setNextBlock(static_cast<std::int32_t>(number(w[2], 1, 32767)),
                            static_cast<std::int16_t>(number(w[3], -32768, 32767)));
    } else if (what == "highestrin" || what == "highestblock") {
      std::string text = trimBlanks(raw);
      text = trimBlanks(text.substr(text.find(w[1]) + w[1].size()));
      if (what == "highestrin") builder_.setHighestRinText(text);
      else builder_.setHighestBlockText(text);
    } else if (what == "orphan" && w.size() == 2) {
      dos::Bytes block(256, 0);
      dos::Bytes text = packNoteLines({"Left over by an import that did not finish."});
      // Text starts at byte 2; the two bytes before it stay zero, the link that ends a chain.
      std::copy(text.begin(), text.end(), block.begin() + 2);
      builder_.addOrphanBlock(block);
    } else {
      fail("expected \"damage notesref RIN VALUE\", \"damage nextblock BLOCK VALUE\", "
           "\"damage highestrin TEXT\", \"damage highestblock TEXT\" or \"damage orphan\"");
    }
  }

  DatabaseBuilder builder_;
  std::vector<Couple> couples_;
  // RINs that had a "married" line, whatever its number.
  std::set<int> ownMarriageGiven_;
  std::size_t lineNumber_ = 0;
  bool inIndividual_ = false;  // attribute lines belong to the individual above
};

}  // namespace

// Each call needs a new Parser, because run() moves the builder out of it.
DatabaseBuilder parseDescription(const std::vector<std::string>& lines) { return Parser().run(lines); }

}  // namespace paftools
