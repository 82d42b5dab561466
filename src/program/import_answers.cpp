/*
 * Answers the questions of an import from the flags of its call, without reading a key. A question
 * that a flag settles gives back a key; one that no flag settles throws Unanswered, which
 * CommandLineImport catches to end the import with that message. aboutText must have named the
 * text beforehand, because messages quote it. Names of character sets are compared by a shortened
 * key.
 */
#include "program/import_answers.h"

#include <cctype>

namespace program {

using session::Question;

namespace {

// Lower-case letters and digits only, with the long words of set names short.
std::string nameKey(std::string_view name) {
  std::string key;
  for (char c : name)
    if (std::isalnum(static_cast<unsigned char>(c))) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto shorten = [&key](const std::string& from, const std::string& to) {
    if (std::size_t at = key.find(from); at != std::string::npos) key.replace(at, from.size(), to);
  };
  // The order matters: "DOS code page 437" is "doscodepage437" by now and becomes "cp437". With
  // "codepage" shortened first it would end as "doscp437" and no longer match a given "cp437".
  shorten("doscodepage", "cp");
  shorten("codepage", "cp");
  shorten("littleendian", "le");
  shorten("bigendian", "be");
  return key;
}

}  // namespace

bool namesCharacterSet(const std::string& given, std::string_view shown) { return nameKey(given) == nameKey(shown); }

bool ImportAnswers::startsAt(std::string_view setName) const {
  return call_.charset && namesCharacterSet(*call_.charset, setName);
}

console::Key ImportAnswers::answer(Question question, std::string_view shown) {
  const std::string text = textFile_;
  const std::string what(shown);
  switch (question) {
    case Question::LargeText:  // only a warning: the line limit has a question of its own
    case Question::NoIndividuals: return "P";
    case Question::LongLines:
      if (call_.longLines) return "P";
      if (call_.wrap) return "W";
      throw Unanswered(text + " has lines over 80 characters, which PAF may not show well: --wrap wraps them at "
                              "80, --long-lines stores them as they are");
    case Question::CharacterSet: {
      constexpr std::string_view kPlainOnly = ", plain ASCII only";
      const bool plainOnly = shown.ends_with(kPlainOnly);
      const std::string_view set = plainOnly ? shown.substr(0, shown.size() - kPlainOnly.size()) : shown;
      const std::string setName(set);
      // A set shown with the suffix does not get "A": --ascii then falls through to the "P" below,
      // unless --charset names another set, which is refused first.
      if (call_.ascii && !plainOnly) return "A";
      // --charset: the screen starts at that set, when it offers it.
      if (call_.charset && namesCharacterSet(*call_.charset, set)) return "P";
      if (call_.charset)
        throw Unanswered(text + " is read as " + setName + " and cannot be read as " + *call_.charset +
                         ": --charset names one of the sets the README lists");
      if (call_.ascii) return "P";
      throw Unanswered(text + " is read as " + setName +
                       " and holds characters that are not stored as they stand (paf-notes --preview shows how "
                       "they are): --ascii stores them in plain ASCII, or --charset \"" + setName + "\" confirms the set");
    }
    case Question::Unfaithful:
      throw Unanswered(text + " read as " + what +
                       " would lose more than one character in ten: it cannot be stored faithfully");
    case Question::SameText:
      // readImportCall refuses --again together with --skip-same, so the order of these two tests
      // decides nothing.
      if (call_.again) return "Y";
      if (call_.skipSame) return "N";
      throw Unanswered(what + "'s notes already end with " + text +
                       ": --again adds it again, --skip-same leaves them as they are");
    case Question::DamagedPads:
      if (call_.skipDamaged) return "S";
      throw Unanswered("damaged note pads in this database (" + what +
                       ", paf-notes --check lists them): --skip-damaged passes them by");
    case Question::SameTextInRun:
      if (call_.again) return "A";
      if (call_.skipSame) return "S";
      throw Unanswered("the notes of " + what + " already end with " + text +
                       ": --again adds it again there, --skip-same passes them by");
    case Question::LineLimit: {
      if (call_.truncate) return "P";
      // Blanks around the number are cut: "  12 " gives from 2 and to 3, so "12". Blanks alone are
      // kept as they are, since substr cannot start at npos.
      const std::size_t from = what.find_first_not_of(' '), to = what.find_last_not_of(' ');
      const std::string rin = from == std::string::npos ? what : what.substr(from, to - from + 1);
      throw Unanswered(text + " has more lines than the note pad of RIN " + rin +
                       " takes from one text (704, a line cut to fit there counting once for each piece): "
                       "--truncate stores the first 704 and drops the rest");
    }
  }
  // Each case above returns or throws, so only a value outside them comes here; it is refused
  // rather than given a guessed key.
  throw Unanswered("a question without an answer");
}

}  // namespace program
