/*
 * Turns the words of an undo call into one request to the journal, and the outcome into printed
 * lines and an exit status. The words are parsed first, so a malformed call ends with status 2
 * before the journal is reached. The journal code then calls back into this code to wait, to
 * confirm and to read the clock. The callbacks share local state with the caller, which must
 * therefore outlive the call to undoLastImport.
 */
#include "program/undo_call.h"

#include <chrono>
#include <optional>
#include <thread>

#include "journal/undo_restore.h"
#include "program/import_call.h"
#include "session/session.h"

namespace program {

namespace {

struct UndoArgs {
  std::string folder;
  bool yes = false;
  bool noWait = false;
};

// Nothing for a call that names no folder, names two, or has a flag this
// call does not know. After "--" a word is the folder, even one that begins
// with "-", as an import takes its names.
std::optional<UndoArgs> undoArgsOf(const std::vector<std::string>& args) {
  UndoArgs parsed;
  bool named = false;
  bool optionsEnded = false;
  // Starts at 1 because args[0] is "--undo" itself.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Only the first "--" is consumed. In "-- --yes" the second word fails the option tests and
    // becomes the folder.
    if (!optionsEnded && arg == "--") optionsEnded = true;
    else if (!optionsEnded && arg == "--yes") parsed.yes = true;
    else if (!optionsEnded && arg == "--no-wait") parsed.noWait = true;
    else if ((!optionsEnded && arg.rfind("--", 0) == 0) || named || arg.empty()) return std::nullopt;
    else {
      parsed.folder = arg;
      named = true;
    }
  }
  if (!named) return std::nullopt;
  return parsed;
}

// Compares the whole line, so " y" or "yes please" counts as no.
bool saidYes(const std::string& answer) {
  return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes" || answer == "YES";
}

}  // namespace

int runUndoCall(const std::vector<std::string>& args, dos::FileSystem& files, std::ostream& out, std::ostream& err,
                const Answering& answering) {
  std::optional<UndoArgs> call = undoArgsOf(args);
  if (!call) {
    err << "notein: --undo takes the folder of the database: notein --undo DIR [--yes] [--no-wait]\n";
    return 2;
  }
  // Tells a missing terminal (status 2) from an answered N, since confirm returns false for both.
  bool noTerminal = false;
  bool toldWaiting = false;
  // Counts the lines already written, so that the outcome's lines continue after those shown with
  // the question.
  std::size_t printed = 0;
  journal::UndoCalls calls;
  if (!call->noWait) {
    calls.keepWaiting = [&] {
      if (!toldWaiting) {
        err << "notein: another copy of the program is writing to this database; waiting for it to finish.\n";
        err.flush();
        toldWaiting = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      return true;
    };
  }
  calls.confirm = [&](const std::vector<std::string>& lines) {
    for (; printed < lines.size(); ++printed) out << lines[printed] << '\n';
    if (call->yes) return true;
    if (!answering.terminal || !answering.in) {
      noTerminal = true;
      return false;
    }
    out << "Undo this import ? [Y/N] ";
    out.flush();
    std::string answer;
    // End of input without a line counts as N.
    if (!std::getline(*answering.in, answer)) return false;
    return saidYes(answer);
  };
  calls.clock = session::clockText;
  journal::UndoOutcome outcome = journal::undoLastImport(files, asDataDir(call->folder), session::clockText(), calls);
  for (; printed < outcome.lines.size(); ++printed) out << outcome.lines[printed] << '\n';
  if (noTerminal) {
    err << "notein: --undo asks before it takes an import back, and there is no terminal to ask on; "
           "notein --undo DIR --yes takes it back without asking.\n";
    return 2;
  }
  return outcome.status;
}

}  // namespace program
