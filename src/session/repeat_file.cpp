#include "session/repeat_file.h"

#include <array>
#include <charconv>
#include <iterator>
#include <optional>
#include <cmath>
#include <cstdint>

#include "dos/failure.h"

namespace session {

namespace {

// One carried value: a text or a number of the settings.
struct CarriedValue {
  std::string SessionSettings::*text = nullptr;
  double SessionSettings::*number = nullptr;
};

using S = SessionSettings;
const CarriedValue kRecord[] = {
    {&S::indivFile}, {&S::notesFile},         {&S::textFile},   {&S::nameFile},
    {&S::marrFile},  {&S::dataDir},           {nullptr, &S::currentRin},
    {nullptr, &S::lastRin}, {&S::importMode}, {nullptr, &S::noteLineCount},
    {&S::textName},
};

// The text in quotes, each quote in it doubled.
void appendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t quote; (quote = text.find('"')) != std::string_view::npos; text.remove_prefix(quote + 1))
    out.append(text.substr(0, quote + 1)) += '"';
  out.append(text) += '"';
}

// A number as decimal text that reads back as the very same number: a whole
// number as its digits, a fraction with as few digits as that takes (12.5 is
// 12.5), never an exponent; of any size. Put after `out`.
void appendNumber(std::string& out, double value) {
  if (value == 0) {
    out += '0';  // -0 too
    return;
  }
  char text[400];
  // A RIN or a count: a whole number held exactly by an integer, written as its digits.
  if (std::fabs(value) < 1e15 && value == std::floor(value)) {
    auto written = std::to_chars(text, text + sizeof text, static_cast<std::int64_t>(value));
    out.append(text, written.ptr);
    return;
  }
  auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  out.append(text, written.ptr);
}

// A RIN or a count as appendNumber writes it, read without the general
// reading: at most 15 digits, held exactly.
bool wholeNumber(const char* first, const char* last, double& value) {
  if (first == last || last - first > 15) return false;
  std::int64_t whole = 0;
  for (const char* at = first; at != last; ++at) {
    if (*at < '0' || *at > '9') return false;
    whole = whole * 10 + (*at - '0');
  }
  value = static_cast<double>(whole);
  return true;
}

[[noreturn]] void malformed() { throw dos::Failure(dos::FileOp::Read, kRepeatFile, "not a carry-over record"); }

// Reads the values one after another from the line.
class RecordReader {
 public:
  explicit RecordReader(std::string_view line) : line_(line) {}

  void expect(char ch) {
    if (at_ >= line_.size() || line_[at_] != ch) malformed();
    ++at_;
  }

  // A text without a doubled quote, as it stands in the line (as a rule:
  // a path or a name); nothing for one that needs text().
  std::optional<std::string_view> plainText() {
    if (at_ >= line_.size() || line_[at_] != '"') return std::nullopt;
    std::size_t quote = line_.find('"', at_ + 1);
    if (quote == std::string_view::npos || (quote + 1 < line_.size() && line_[quote + 1] == '"')) return std::nullopt;
    std::string_view value = line_.substr(at_ + 1, quote - at_ - 1);
    at_ = quote + 1;
    return value;
  }

  std::string text() {
    expect('"');
    std::string value;
    while (true) {
      std::size_t quote = line_.find('"', at_);
      if (quote == std::string_view::npos) malformed();
      value.append(line_.substr(at_, quote - at_));
      at_ = quote + 1;
      if (at_ >= line_.size() || line_[at_] != '"') return value;
      value += '"';  // a doubled quote is one quote of the text
      ++at_;
    }
  }

  double number() {
    std::size_t end = line_.find(',', at_);
    if (end == std::string_view::npos) end = line_.size();
    double value = 0;
    const char* first = line_.data() + at_;
    const char* last = line_.data() + end;
    if (wholeNumber(first, last, value)) {
      at_ = end;
      return value;
    }
    auto [stop, error] = std::from_chars(first, last, value);
    if (first == last || error != std::errc() || stop != last) malformed();
    at_ = end;
    return value;
  }

  bool done() const { return at_ == line_.size(); }

 private:
  std::string_view line_;
  std::size_t at_ = 0;
};

}  // namespace

std::string repeatRecord(const SessionSettings& settings) {
  std::string record;
  record.reserve(256);  // a record of typical names in one allocation
  for (const CarriedValue& value : kRecord) {
    if (!record.empty()) record += ',';
    if (value.text) appendQuoted(record, settings.*value.text);
    else appendNumber(record, settings.*value.number);
  }
  record += "\r\n";
  return record;
}

void takeCarriedValues(SessionSettings& from, SessionSettings& to) {
  for (const CarriedValue& value : kRecord) {
    if (value.text) to.*value.text = std::move(from.*value.text);
    else to.*value.number = from.*value.number == 0 ? 0.0 : from.*value.number;
  }
}

void readRepeatRecord(std::string_view line, SessionSettings& settings) {
  // The values are read first and taken over only when the whole record reads.
  constexpr std::size_t kValues = std::size(kRecord);
  // A text with a doubled quote is made in `made`; every other one is seen
  // where it stands in the line.
  std::array<std::string_view, kValues> texts;
  std::array<std::string, kValues> made;
  std::array<double, kValues> numbers{};
  RecordReader reader(line);
  for (std::size_t at = 0; at < kValues; ++at) {
    if (at > 0) reader.expect(',');
    if (!kRecord[at].text) {
      numbers[at] = reader.number();
    } else if (std::optional<std::string_view> plain = reader.plainText()) {
      texts[at] = *plain;
    } else {
      made[at] = reader.text();
      texts[at] = made[at];
    }
  }
  if (!reader.done()) malformed();
  for (std::size_t at = 0; at < kValues; ++at) {
    if (kRecord[at].text) (settings.*kRecord[at].text).assign(texts[at]);
    else settings.*kRecord[at].number = numbers[at];
  }
}

}  // namespace session
