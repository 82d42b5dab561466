/*
 * Runs the two command line tools, paf-make and paf-notes, over a file system and output streams
 * passed in by the caller. Each call first looks for a lone --version or --help, then checks its
 * arguments, does the work and turns failures into a message on the error stream and an exit
 * status. Status 0 is success, 1 means faults were found or output could not be written, and 2
 * means wrong usage or a failed operation.
 */
#include "tool_commands.h"

#include "console/cp437.h"
#include "database_description.h"
#include "note_chains.h"
#include "note_preview.h"
#include "notein_version.h"

#include <optional>

namespace paftools {

namespace {

// A directory as given, with the separator the file names are joined with.
std::string directory(const std::string& dir) {
  // An empty name stays empty, since adding "/" would turn the current directory into the root. A
  // bare drive such as "C:" is left alone for the same reason.
  if (dir.empty()) return dir;
  char last = dir.back();
  return last == '/' || last == '\\' || last == ':' ? dir : dir + "/";
}

std::vector<std::string> textLines(dos::FileSystem& files, const std::string& name) {
  auto text = files.openText(name);
  std::vector<std::string> lines;
  while (!text->atEnd()) lines.push_back(text->readLine());
  text->close();
  return lines;
}

// A note line as UTF-8: the bytes above 0x7F are code page 437 letters.
std::string utf8Line(const std::string& line) {
  std::string out;
  for (char ch : line) {
    // Bytes below 0x80 are the same in UTF-8; the others become sequences of several bytes, so the
    // result can be longer than the line.
    if (static_cast<unsigned char>(ch) < 0x80) out.push_back(ch);
    else out += console::cp437::toUtf8(std::string_view(&ch, 1));
  }
  return out;
}

// Five digits at most keep std::stoi from overflowing. "0" and "99999" pass here, and the range
// check against the database is left to the code that opens it.
bool wholeNumber(const std::string& text) {
  return !text.empty() && text.size() <= 5 && text.find_first_not_of("0123456789") == std::string::npos;
}

int notePad(const std::string& dir, const std::string& rinText, dos::FileSystem& files, std::ostream& out,
            std::ostream& err) {
  if (!wholeNumber(rinText)) {
    err << "paf-notes: \"" << rinText << "\" is not a RIN\n";
    return 2;
  }
  NotePad pad = readNotePad(files, directory(dir), std::stoi(rinText));
  // Lines come out before the fault is looked at, so a pad with a broken chain still shows what
  // could be read up to the break.
  for (const std::string& line : pad.lines) out << utf8Line(line) << '\n';
  if (!pad.fault) return 0;
  err << "paf-notes: RIN " << rinText << ": " << *pad.fault << '\n';
  return 1;
}

constexpr const char* kNotesUsage =
    "usage: paf-notes DIR RIN\n       paf-notes --check DIR\n       paf-notes --preview [--wrap] TEXTFILE [DIR RIN]\n";

// --preview [--wrap] TEXTFILE [DIR RIN]: --wrap as the survey's W.
int preview(const std::vector<std::string>& args, dos::FileSystem& files, std::ostream& out, std::ostream& err) {
  // Drops the --preview word itself; the caller has made sure that it is there.
  std::vector<std::string> rest(args.begin() + 1, args.end());
  session::LongLines longLines = session::LongLines::Kept;
  if (!rest.empty() && rest[0] == "--wrap") {
    longLines = session::LongLines::Wrapped;
    rest.erase(rest.begin());
  }
  // One argument is the text file alone, three add the directory and the RIN; two would leave a
  // directory without a RIN.
  if (rest.size() != 1 && rest.size() != 3) {
    err << kNotesUsage;
    return 2;
  }
  std::optional<PreviewPad> pad;
  if (rest.size() == 3) {
    if (!wholeNumber(rest[2])) {
      err << "paf-notes: \"" << rest[2] << "\" is not a RIN\n";
      return 2;
    }
    pad = PreviewPad{directory(rest[1]), std::stoi(rest[2])};
  }
  for (const std::string& line : previewNoteLines(files, rest[0], pad, longLines)) out << utf8Line(line) << '\n';
  return 0;
}

constexpr const char* kMakeUsage = "usage: paf-make DESCRIPTION DIR\n";

// The option must be the only argument, so "--help DIR" falls through to the ordinary argument
// checks.
bool asks(const std::vector<std::string>& args, const char* option) { return args.size() == 1 && args[0] == option; }

// --version and --help answer on standard output; one that cannot be written
// there is no success, and says so.
int printAnswer(const std::string& answer, const char* program, std::ostream& out, std::ostream& err) {
  // Flushing forces buffered output out now, so that a write error shows in the stream state
  // tested next.
  out << answer << std::flush;
  if (out) return 0;
  err << program << ": standard output could not be written.\n";
  return 1;
}

// What --version or --help asks for; none for any other call.
std::optional<int> answerAsked(const std::vector<std::string>& args, const char* program, const char* usage,
                               std::ostream& out, std::ostream& err) {
  if (asks(args, "--version")) return printAnswer(build_version::versionLine(program), program, out, err);
  if (asks(args, "--help")) return printAnswer(usage, program, out, err);
  return std::nullopt;
}

}  // namespace

int runPafMake(const std::vector<std::string>& args, dos::FileSystem& files, std::ostream& out, std::ostream& err) {
  if (auto answered = answerAsked(args, "paf-make", kMakeUsage, out, err)) return *answered;
  if (args.size() != 2) {
    err << kMakeUsage;
    return 2;
  }
  try {
    // The whole description is read and parsed before anything is written, so a mistake found in
    // parsing leaves the target directory untouched.
    DatabaseBuilder builder = parseDescription(textLines(files, args[0]));
    builder.write(files, directory(args[1]));
    return 0;
  } catch (const DescriptionError& e) {
    err << "paf-make: " << args[0] << ", " << e.what() << '\n';
  } catch (const std::invalid_argument& e) {
    err << "paf-make: " << args[0] << ": " << e.what() << '\n';
  } catch (const dos::Failure& e) {
    err << "paf-make: " << e.what() << '\n';
  }
  return 2;
}

namespace {

int pafNotesCall(const std::vector<std::string>& args, dos::FileSystem& files, std::ostream& out, std::ostream& err) {
  try {
    if (args.size() == 2 && args[0] == "--check") {
      std::vector<std::string> faults = checkNotes(files, directory(args[1]));
      for (const std::string& fault : faults) out << fault << '\n';
      return faults.empty() ? 0 : 1;
    }
    if (!args.empty() && args[0] == "--preview") return preview(args, files, out, err);
    // A first argument that begins with "--" is not taken as a directory, so a mistyped option
    // gets the usage text. A directory with such a name can be given as "./--name".
    if (args.size() == 2 && args[0].rfind("--", 0) != 0) return notePad(args[0], args[1], files, out, err);
    err << kNotesUsage;
  } catch (const dos::Failure& e) {
    err << "paf-notes: " << e.what() << '\n';
  }
  // Reached after the usage text as well as after a failure.
  return 2;
}

}  // namespace

int runPafNotes(const std::vector<std::string>& args, dos::FileSystem& files, std::ostream& out, std::ostream& err) {
  if (auto answered = answerAsked(args, "paf-notes", kNotesUsage, out, err)) return *answered;
  int status = pafNotesCall(args, files, out, err);
  // A note pad or a list of faults that never arrived (a full disk, a closed
  // pipe) is no success.
  out.flush();
  if (out) return status;
  err << "paf-notes: standard output could not be written.\n";
  // A failed write turns success into 1, but a status of 1 or 2 is kept because it already reports
  // a problem.
  return status == 0 ? 1 : status;
}

}  // namespace paftools
