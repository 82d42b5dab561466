/*
 * Turns the words after "--import" into one ImportCall, or into a sentence saying what is wrong
 * with them. One pass takes switches from a table, options with the word that follows them, and
 * other words as places. The combination of targets and the number of places are checked after it,
 * since options and places may come in any order. isRin also serves the lines of a list.
 */
#include "program/import_call.h"

#include <algorithm>
#include <map>

namespace program {

namespace {

using Reading = std::variant<ImportCall, std::string>;


std::string trimmed(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  // Blanks alone must be caught here: substr throws when asked to start at npos.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// "LAST, FIRST" or "LAST": false when there is no last name.
bool readName(const std::string& text, ImportCall& call) {
  std::size_t comma = text.find(',');
  call.lastName = trimmed(text.substr(0, comma));
  // Only the first comma splits: "Smith, John, Jr" gives "Smith" and "John, Jr". Without the test
  // for npos, adding 1 would wrap to 0 and make the whole text the first name too.
  call.firstName = comma == std::string::npos ? "" : trimmed(text.substr(comma + 1));
  return !call.lastName.empty();
}

// The switches that take no value.
const std::map<std::string, bool ImportCall::*>& switches() {
  // readImportCall sets the field through the member pointer, so a new switch needs only a field
  // and a row here.
  static const std::map<std::string, bool ImportCall::*> table = {
      {"--again", &ImportCall::again},         {"--skip-same", &ImportCall::skipSame},
      {"--skip-damaged", &ImportCall::skipDamaged}, {"--wrap", &ImportCall::wrap},
      {"--long-lines", &ImportCall::longLines}, {"--ascii", &ImportCall::ascii},
      {"--truncate", &ImportCall::truncate},   {"--no-wait", &ImportCall::noWait},
  };
  return table;
}

// What two answers that exclude each other, or a missing choice, make wrong.
std::optional<std::string> contradiction(const ImportCall& call, int targets) {
  // Uses are counted, not kinds: "--rin 5 --rin 7" makes two targets and is refused as well.
  if (targets == 0) return "--import needs one of --rin N, --name \"LAST, FIRST\", --all or --list FILE";
  if (targets > 1) return "--rin, --name, --all and --list exclude each other";
  if (call.again && call.skipSame) return "--again and --skip-same exclude each other";
  if (call.wrap && call.longLines) return "--wrap and --long-lines exclude each other";
  return std::nullopt;
}

}  // namespace

bool isRin(const std::string& text) {
  // Leading zeros count towards the nine digits: "007" passes, "000" does not. Digits alone also
  // keep the std::stod of the callers from throwing.
  return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos &&
         text.find_first_not_of('0') != std::string::npos;
}

Reading readImportCall(const std::vector<std::string>& args) {
  ImportCall call;
  std::vector<std::string> places;  // DIR and TEXTFILE
  int targets = 0;
  bool optionsEnded = false;  // after "--", a name that begins with "-" is a name
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (optionsEnded) {
      places.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    if (auto flag = switches().find(word); flag != switches().end()) {
      call.*(flag->second) = true;
      continue;
    }
    bool takesValue = word == "--rin" || word == "--name" || word == "--list" || word == "--charset";
    // Tested before a value is read, so each args[++i] below stays within the list. The next word
    // is the value even when it begins with "-".
    if (takesValue && i + 1 >= args.size()) return word + " needs a value";
    if (word == "--rin") {
      call.target = ImportTarget::Rin, ++targets, call.rin = args[++i];
      if (!isRin(call.rin))
        return "--rin takes a RIN, a whole number from 1: not \"" + call.rin + "\"";
    } else if (word == "--name") {
      call.target = ImportTarget::Name, ++targets;
      if (!readName(args[++i], call)) return "--name takes \"LAST, FIRST\" or \"LAST\": not \"" + args[i] + "\"";
    } else if (word == "--all") {
      call.target = ImportTarget::All, ++targets;
    } else if (word == "--list") {
      call.target = ImportTarget::List, ++targets, call.listFile = args[++i];
      if (call.listFile.empty()) return "--list needs a file name";
    } else if (word == "--charset") {
      call.charset = args[++i];
    } else if (word.size() > 1 && word[0] == '-') {
      return "no such option for --import: " + word;
    } else {
      places.push_back(word);
    }
  }
  if (auto wrong = contradiction(call, targets)) return *wrong;
  // The target can be relied on only now: it starts as Rin, and contradiction has just refused a
  // call that named none.
  std::size_t wanted = call.target == ImportTarget::List ? 1 : 2;
  if (places.size() != wanted)
    return call.target == ImportTarget::List ? "--import DIR --list FILE takes no TEXTFILE"
                                             : "--import needs DIR and TEXTFILE";
  call.dataDir = places[0];
  if (wanted == 2) call.textFile = places[1];
  if (call.dataDir.empty() || (wanted == 2 && call.textFile.empty())) return "DIR and TEXTFILE cannot be empty";
  return call;
}

std::string asDataDir(std::string directory) {
  // An empty directory stays empty, as "/" alone would mean the root.
  if (!directory.empty() && directory.back() != '/' && directory.back() != '\\') directory += '/';
  return directory;
}

}  // namespace program
