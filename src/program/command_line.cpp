/*
 * Chooses what a call does from its first argument, runs it and turns the outcome into an exit
 * status. Help and version text fail the call if they cannot be written, while undo and import
 * keep the status their own run returned. Wrong calls are explained on the error stream and give
 * 2. An empty argument list gives no status at all, which leaves the next step to the caller.
 */
#include "program/command_line.h"

#include "notein_version.h"

#include "program/command_line_import.h"
#include "program/import_call.h"
#include "program/undo_call.h"

namespace program {

namespace {

// Adjacent literals join into one string. The exit statuses listed at its end describe what the
// functions below return, so a changed status needs a changed text here too.
constexpr const char* kHelp =
    "Usage: notein              add a text file to PAF notes, screen by screen\n"
    "       notein --undo DIR   show the last import into the database in DIR, ask,\n"
    "                           and take it back (--yes: without asking; --no-wait:\n"
    "                           refuse at once while another copy writes)\n"
    "       notein --import DIR TEXTFILE --rin N [FLAGS]\n"
    "       notein --import DIR TEXTFILE --name \"LAST, FIRST\" [FLAGS]\n"
    "       notein --import DIR TEXTFILE --all [FLAGS]\n"
    "       notein --import DIR --list FILE [FLAGS]\n"
    "                           the same import without the screens, for scripts;\n"
    "                           FILE holds one \"RIN<tab>TEXTFILE\" a line. FLAGS\n"
    "                           answer what the screens would ask: --again,\n"
    "                           --skip-same, --skip-damaged, --wrap, --long-lines,\n"
    "                           --ascii, --charset NAME, --truncate, --no-wait\n"
    "       notein --help       this text\n"
    "       notein --version    the version\n"
    "\n"
    "notein adds the lines of a plain text file to the end of the notes of one\n"
    "individual, or of every individual, of a PAF database (indiv2.dat, name2.dat,\n"
    "marr2.dat, notes2.dat). It never changes a note already there.\n"
    "\n"
    "Keys: C continues at the opening screen. Type the data directory, the text\n"
    "directory and the text name, each ended by Enter; Y or Enter says the data\n"
    "is correct. S imports into one individual (a RIN, or a last name and first\n"
    "name, Enter to go on; Y takes the individual shown, N shows the next one),\n"
    "A into all of them (Y to start, R to enter again, Q to quit). R restarts and\n"
    "Q quits wherever they are offered.\n"
    "\n"
    "Files: notein reads indiv2.dat, name2.dat and marr2.dat and the text file,\n"
    "and writes notes2.dat and the notes reference of indiv2.dat. Beside the\n"
    "database it keeps NOTEIN.LOG (one line for each import: when, which text,\n"
    "which RINs, how many lines, how it ended) and NOTEIN.UND (what the last\n"
    "import changed, for notein --undo; one level). In the current directory it\n"
    "makes REPEAT.$$$ for a moment between two imports and between two\n"
    "individuals.\n"
    "\n"
    "Exit status: 0 done; 1 an import refused (nothing written), an undo refused,\n"
    "nothing to undo, answered N, --help or --version that could not be written,\n"
    "or the screens without a terminal or in one smaller than 80 by 24;\n"
    "2 a wrong call, or an undo without a terminal to ask on and without --yes;\n"
    "3 an import stopped by a failure after part of it was written (notein --undo\n"
    "takes that part back), or stopped on an unexpected fault.\n";

constexpr const char* kWrongCall = "notein: wrong call; notein --help says how to call it.\n";

// Says on standard error when a text never reached standard output (a full
// disk, a closed pipe); true when it did.
bool reached(std::ostream& out, std::ostream& err) {
  // Output may sit in a buffer, and a full disk or closed pipe may show only when it is pushed
  // out. Testing the stream before the flush could therefore report success too early.
  out.flush();
  // The stream keeps its failed state, so this also catches an earlier write that went wrong.
  if (out) return true;
  err << "notein: standard output could not be written.\n";
  return false;
}

// A call that only prints has failed when its text never arrived.
int printed(std::ostream& out, std::ostream& err, int status) { return reached(out, err) ? status : 1; }

// An import or an undo keeps its own status however its summary line fared:
// the status tells what the database holds (1 every note pad as it was, 0 or
// 3 written), and a lost line changes nothing of that.
int reported(std::ostream& out, std::ostream& err, int status) {
  // The result is dropped on purpose; the call is made for its flush and its message on the error
  // stream.
  reached(out, err);
  return status;
}

}  // namespace

std::optional<int> runCommandLine(const std::vector<std::string>& args, dos::FileSystem& files, std::ostream& out,
                                  std::ostream& err, const Answering& answering) {
  // This must come first, because the tests for undo and import read args[0] without checking that
  // it exists.
  if (args.empty()) return std::nullopt;
  // The word must stand alone: "--help" followed by anything else matches no branch and ends as a
  // wrong call with status 2.
  if (args.size() == 1 && args[0] == "--help") {
    out << kHelp;
    return printed(out, err, 0);
  }
  if (args.size() == 1 && args[0] == "--version") {
    out << build_version::versionLine("notein");
    return printed(out, err, 0);
  }
  // The undo call receives the whole list, its own "--undo" included, unlike the import reader
  // below. It runs to its end before reported flushes the output, because its status is an
  // argument of that call.
  if (args[0] == "--undo") return reported(out, err, runUndoCall(args, files, out, err, answering));
  if (args[0] == "--import") {
    // Only what follows "--import" is passed on, so a bare "--import" hands over an empty list.
    // Reading the arguments is kept apart from running the import, so a wrong call ends before
    // runImportCall is reached.
    auto call = readImportCall({args.begin() + 1, args.end()});
    // The result holds either a message or a call. A null pointer here means it is not a message,
    // which is why std::get can take the ImportCall below.
    if (auto* wrong = std::get_if<std::string>(&call)) {
      // The message is set into the middle of a sentence, so it should bring no program name,
      // closing punctuation or line break of its own.
      err << "notein: " << *wrong << "; notein --help says how to call it.\n";
      return 2;
    }
    return reported(out, err, runImportCall(std::get<ImportCall>(call), files, out, err));
  }
  // Any other first word ends here, as do help and version with extra arguments. Nothing goes to
  // standard output, so there is nothing to flush or check.
  err << kWrongCall;
  return 2;
}

}  // namespace program
