#include "program/command_line_import.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "append/append.h"
#include "append/database_lock.h"
#include "append/first_pass.h"
#include "append/group_commit.h"
#include "append/import_run.h"
#include "console/screen.h"
#include "console/silent_console.h"
#include "dos/failure_words.h"
#include "program/import_answers.h"
#include "program/program.h"
#include "select/select.h"
#include "session/error_route.h"
#include "session/run_report.h"
#include "session/setup_checks.h"
#include "text/list_text.h"

namespace program {

using session::Session;
using session::Step;

namespace {

constexpr int kImported = 0;
constexpr int kRefused = 1;
constexpr int kWrongCall = 2;
constexpr int kStopped = 3;
// The RINs a name refused for naming several individuals lists, so that
// --rin can pick one: no screen row bounds the line.
constexpr std::size_t kRinsNamed = 100;

// What the call comes to: its status and its line.
struct Outcome {
  int status = kRefused;
  std::string line;
};

Outcome refused(std::string why) { return {kRefused, std::move(why)}; }

std::string number(double value) { return console::plainNumberText(value); }

std::string linesText(double count) { return number(count) + (count == 1 ? " line" : " lines"); }
// "40", or "38 to 40" when the pads of a run stored different numbers.
std::string countText(const session::PadCounts& counts) {
  return counts.fewest < counts.most ? number(counts.fewest) + " to " + number(counts.most) : number(counts.most);
}
std::string linesText(const session::PadCounts& counts) {
  return counts.fewest < counts.most ? countText(counts) + " lines" : linesText(counts.most);
}

class CommandLineImport {
 public:
  CommandLineImport(const ImportCall& call, dos::FileSystem& files, std::ostream& err)
      : call_(call), s_(screen_, files), answers_(call), err_(err) {
    s_.answers = &answers_;
  }

  Outcome run() {
    Outcome outcome;
    try {
      outcome = runToEnd();
    } catch (const Unanswered& question) {
      outcome = refusedAtQuestion(question.what());
    }
    // As the finish screen says it at its foot: the import stands, and the
    // undo works from its journal alone.
    if (!s_.run.logFailure.empty())
      err_ << "notein: NOTEIN.LOG could not be written: " << s_.run.logFailure << ".\n";
    return outcome;
  }

 private:
  Outcome runToEnd() {
    if (auto wrong = openDatabase()) return *wrong;
    if (call_.target == ImportTarget::List) return importList();
    if (auto wrong = takeText(call_.textFile)) return *wrong;
    if (auto wrong = survey()) return *wrong;
    if (auto wrong = choose()) return *wrong;
    return import(Step::Append);
  }

  // The database as the setup tests it.
  std::optional<Outcome> openDatabase() {
    session::SessionSettings& v = s_.settings;
    v.dataDir = asDataDir(call_.dataDir);
    session::nameDataFiles(v);
    try {
      if (session::databasePresent(s_, v.indivFile)) return std::nullopt;
      return refused("no PAF database in " + call_.dataDir + " (indiv2.dat is missing or empty)");
    } catch (const dos::Failure& failure) {
      return refused("the database in " + call_.dataDir + " cannot be used: " + dos::failureWords(failure));
    }
  }

  // The text file as the setup names and tests it: its directory and name.
  std::optional<Outcome> takeText(const std::string& textFile) {
    session::SessionSettings& v = s_.settings;
    std::size_t name = textFile.find_last_of("/\\");
    name = name == std::string::npos ? 0 : name + 1;
    v.textDir = textFile.substr(0, name);
    v.textName = textFile.substr(name);
    v.textFile = textFile;
    answers_.aboutText(textFile);
    try {
      if (session::textPresent(s_, v.textFile)) return std::nullopt;
      return refused(textFile + " not found (or empty)");
    } catch (const dos::Failure& failure) {
      return refused(dos::failureWords(failure));
    }
  }

  std::optional<Outcome> survey() {
    Step next = drive(Step::Survey);
    if (next == Step::SpecificOrAll) return std::nullopt;
    return refused(failureText());
  }

  // The individual the selection would take, or all of them.
  std::optional<Outcome> choose() {
    session::SessionSettings& v = s_.settings;
    if (call_.target == ImportTarget::All) {
      v.importMode = "A";
      v.currentRin = 1;
      return std::nullopt;
    }
    try {
      if (call_.target == ImportTarget::Name) return chooseByName();
    } catch (const dos::Failure& failure) {
      return refused(dos::failureWords(failure));
    }
    v.currentRin = std::stod(call_.rin);
    return checkRin(call_.rin);
  }

  // currentRin is one the selection form takes.
  std::optional<Outcome> checkRin(const std::string& rin) {
    try {
      if (selection::rinWithinDatabase(s_)) return std::nullopt;
      return refused("RIN " + rin + " is not in this database: RIN must be between 1 and " +
                     number(s_.settings.lastRin));
    } catch (const dos::Failure& failure) {
      return refused(dos::failureWords(failure));
    }
  }

  std::optional<Outcome> chooseByName() {
    std::optional<std::string> last = selection::typedName(call_.lastName);
    std::optional<std::string> first = selection::typedName(call_.firstName);
    std::vector<double> rins;
    if (last && first) rins = selection::rinsNamed(s_, *last, *first);
    std::string name = call_.lastName + (call_.firstName.empty() ? "" : ", " + call_.firstName);
    if (rins.empty()) return refused("no individual named " + name + " in this database");
    if (rins.size() > 1)
      return refused(std::to_string(rins.size()) + " individuals are named " + name + " (" + append::rinList(rins, kRinsNamed) +
                     "): --rin N takes one of them");
    s_.settings.currentRin = rins.front();
    return std::nullopt;
  }

  // A list: every text and RIN checked as the setup, the survey and the
  // selection check them, then one run over all of them.
  Outcome importList() {
    std::vector<Listed> listed;
    if (auto wrong = readList(listed)) return *wrong;
    if (listed.empty()) return refused(call_.listFile + " lists no text");
    session::ImportList list;
    list.file = call_.listFile;
    list.texts = listed.size();
    list.lowestRin = list.highestRin = listed.front().rin;
    for (const Listed& one : listed) {
      if (auto wrong = checkListed(one)) return {wrong->status, call_.listFile + " line " + std::to_string(one.line) + ": " + wrong->line};
      list.lowestRin = std::min(list.lowestRin, one.rin);
      list.highestRin = std::max(list.highestRin, one.rin);
      listedRins_.push_back(one.rin);
      list.toFollow.push_back({one.rin, s_.settings.textDir, s_.settings.textName, s_.textChoice,
                               s_.textChoices, s_.surveyedText});
      if (s_.textChoices.longLinesNoted) list.longLines = s_.textChoices.longLines;
    }
    // The first text goes first; the run takes the others in their turn.
    s_.importList = std::move(list);
    s_.settings.importMode.clear();
    session::takeNextListed(s_);
    answers_.aboutText(s_.settings.textFile);
    return import(Step::Append);
  }

  struct Listed {
    std::size_t line = 0;
    double rin = 0;
    std::string textFile;
  };

  static constexpr std::uint64_t kLargestList = 8u << 20;

  // "RIN<tab>TEXTFILE" a line; empty lines are passed over.
  std::optional<Outcome> readList(std::vector<Listed>& listed) {
    try {
      auto text = s_.files.openText(call_.listFile);
      // A line of a list is a RIN and a path: a file larger than any list
      // (one with no line end, a file given by mistake) is not read whole.
      if (text->length() > kLargestList) {
        text->close();
        return Outcome{kWrongCall, call_.listFile + " is larger than any list of texts (" +
                                       std::to_string(kLargestList >> 20) + " MB)"};
      }
      std::string bytes(static_cast<std::size_t>(text->length()), '\0');
      std::size_t read = 0;
      while (std::size_t more = read < bytes.size() ? text->readBytes(bytes.data() + read, bytes.size() - read) : 0)
        read += more;
      text->close();
      bytes.resize(read);
      // Saved by Notepad or a spreadsheet: with a byte-order mark, maybe in UTF-16.
      const std::vector<std::string> lines = text::linesOfList(bytes);
      for (std::size_t line = 1; line <= lines.size(); ++line) {
        const std::string& entry = lines[line - 1];
        if (entry.empty()) continue;
        std::size_t tab = entry.find('\t');
        std::string rin = entry.substr(0, tab);
        if (tab == std::string::npos || !isRin(rin) || tab + 1 == entry.size())
          return Outcome{kWrongCall, call_.listFile + " line " + std::to_string(line) +
                                         " is not a RIN, a tab and a text file"};
        listed.push_back({line, std::stod(rin), entry.substr(tab + 1)});
      }
      return std::nullopt;
    } catch (const dos::Failure& failure) {
      return refused(dos::failureWords(failure));
    }
  }

  std::optional<Outcome> checkListed(const Listed& one) {
    if (auto wrong = takeText(one.textFile)) return wrong;
    if (auto wrong = survey()) return wrong;
    s_.settings.currentRin = one.rin;
    return checkRin(number(one.rin));
  }

  // The import run, step by step, to its end.
  Outcome import(Step step) {
    while (step == Step::DatabaseBusy || append::partOfImportRun(step)) {
      if (step == Step::DatabaseBusy && !waitForOtherCopy()) return refused(kBusy);
      answers_.aboutText(s_.settings.textFile);  // a list's text under way, as its questions name it
      step = drive(step);
    }
    if (step == Step::FinishTitled && !s_.settings.quitRequested) return finished();
    return unfinished(failureText());
  }

  // Why the import ended unfinished, and what of it the disk holds already.
  Outcome unfinished(const std::string& why) const {
    if (s_.run.written == 0) return refused(why);
    const std::string undo = " (notein --undo " + call_.dataDir + " --yes takes it back)";
    if (s_.importList)
      return {kStopped, why + "; the texts of " + call_.listFile + " are already in the notes of " +
                            append::rinList(rinsOfListWritten()) + undo};
    return {kStopped, why + "; the text is already in the notes of " + session::rinsWithText(s_.run) + undo};
  }

  // A list is written whole or not at all: once written, every RIN it lists
  // holds its text but those whose pads already ended with it, each named once
  // in the list's order (a list's RINs need not rise, so no range names them).
  std::vector<double> rinsOfListWritten() const {
    std::vector<double> rins = listedRins_;
    for (double passedBy : s_.run.skipped)
      if (auto at = std::find(rins.begin(), rins.end(), passedBy); at != rins.end()) rins.erase(at);
    std::vector<double> named;
    for (double rin : rins)
      if (std::find(named.begin(), named.end(), rin) == named.end()) named.push_back(rin);
    return named;
  }

  static constexpr const char* kBusy = "another copy of notein is writing to this database (--no-wait)";

  // False with --no-wait; otherwise the wait is said once, and goes on.
  bool waitForOtherCopy() {
    if (call_.noWait) return false;
    if (!toldWaiting_)
      err_ << "notein: another copy of notein is writing to this database; waiting until it is done "
              "(--no-wait refuses at once)\n"
           << std::flush;
    toldWaiting_ = true;
    return true;
  }

  Outcome finished() {
    const session::RunRecord& run = s_.run;
    const session::SessionSettings& v = s_.settings;
    if (run.declined)
      return {kImported, "nothing added: the notes of RIN " + number(run.firstRin) + " already end with " +
                             v.textFile + " (--skip-same)"};
    if (run.written == 0) return {kImported, "nothing added: " + nothingAddedBecause()};
    if (s_.importList) return finishedList(*s_.importList);
    bool all = session::allIndividuals(v);
    std::string line = "added " + v.textFile + " to RIN " + number(run.firstRin);
    if (all) line += " to " + number(session::lastIndividual(v));
    line += ": " + (all ? linesText(run.storedInPads) : linesText(run.linesStored)) + " stored";
    if (all) line += " in each of " + number(run.written) + " note pads";
    const session::PadCounts dropped = all ? run.droppedInPads : session::PadCounts{run.linesDropped, run.linesDropped};
    if (dropped.most > 0) line += ", " + countText(dropped) + " dropped at the line limit (--truncate)";
    if (!run.skipped.empty()) line += "; passed by " + append::rinList(run.skipped);
    return {kImported, line};
  }

  // A run that came to its end without adding the text to any note pad.
  std::string nothingAddedBecause() const {
    const session::RunRecord& run = s_.run;
    if (run.skipped.empty()) return call_.dataDir + " holds no individual";
    return "every note pad was passed by (" + append::rinList(run.skipped) + ")";
  }

  Outcome finishedList(const session::ImportList& list) {
    const session::RunRecord& run = s_.run;
    std::string line = "added the " + std::to_string(list.texts) + (list.texts == 1 ? " text" : " texts") + " of " +
                       list.file + ": " + linesText(list.linesStored) + " stored";
    if (list.linesDropped > 0) line += ", " + number(list.linesDropped) + " dropped at the line limit (--truncate)";
    if (!run.skipped.empty())
      line += "; passed by " + append::rinList(run.skipped) + ", whose notes already end with their text";
    return {kImported, line};
  }

  // A question without its answer: nothing of the import is kept that is not
  // on the disk already, and its log entry says why it ended.
  Outcome refusedAtQuestion(const std::string& why) {
    const append::RunState state = append::runStateOf(s_);
    if (s_.run.active) {
      if (run_.journalBegun()) {
        run_.settle(state);
        run_.finish(state, "stopped: " + why);
      } else {
        run_.dropBatch();  // worked out in memory only: dropped
        run_.finish(state, "refused before its first write: " + why);
      }
    }
    run_.end(state);
    return unfinished(why);
  }

  Step drive(Step step) {
    return advance(s_, run_, step, [this](const dos::Failure& failure) { failure_ = failureLine(failure); });
  }

  std::string failureLine(const dos::Failure& failure) const {
    if (session::operationOf(failure) == session::Operation::TextCleaning)
      return s_.settings.textFile + " seems not to be a text file";
    return dos::failureWords(failure);
  }

  // Why the run ended without finishing: its failure, or its refusal as its
  // log entry says.
  std::string failureText() const {
    if (failure_) return *failure_;
    const std::string& ending = s_.run.ending;
    if (ending.find("damaged") != std::string::npos || ending.find("header") != std::string::npos)
      return ending + " (paf-notes --check " + call_.dataDir + " shows where)";
    if (!ending.empty()) return ending;
    return "the import did not finish";
  }

  const ImportCall& call_;
  console::SilentConsole screen_;
  Session s_;
  append::ImportRun run_;  // the lock and the batch of the import, as the program loop holds them
  ImportAnswers answers_;
  std::ostream& err_;
  std::optional<std::string> failure_;
  bool toldWaiting_ = false;
  std::vector<double> listedRins_;  // a list's, in its order
};

}  // namespace

int runImportCall(const ImportCall& call, dos::FileSystem& files, std::ostream& out, std::ostream& err) {
  Outcome outcome;
  try {
    outcome = CommandLineImport(call, files, err).run();
  } catch (const std::exception& fault) {
    outcome = refused(std::string("the import could not go on: ") + fault.what());
  }
  out << "notein: " << outcome.line << ".\n";
  return outcome.status;
}

}  // namespace program
