#pragma once
// notein --import: what the command line asks for, as one value. The words
// of the call are read here and nowhere else.
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace program {

// Which note pads get the text.
enum class ImportTarget { Rin, Name, All, List };

struct ImportCall {
  std::string dataDir;   // DIR, as given
  std::string textFile;  // TEXTFILE; empty with --list
  ImportTarget target = ImportTarget::Rin;
  std::string rin;                  // --rin: whole digits
  std::string lastName, firstName;  // --name "LAST, FIRST" (FIRST may be empty)
  std::string listFile;             // --list: one "RIN<tab>TEXTFILE" a line
  // The answers to the questions the screens would ask.
  bool again = false;        // add a text a pad already ends with
  bool skipSame = false;     // leave such a pad as it is
  bool skipDamaged = false;  // a run over all individuals passes damaged pads by
  bool wrap = false;         // lines over 80 characters are wrapped
  bool longLines = false;    // lines over 80 characters are stored as they are
  bool ascii = false;        // store plain ASCII only
  std::optional<std::string> charset;  // the text's character set, by name
  bool truncate = false;     // a text over the line limit is cut there
  bool noWait = false;       // refuse at once while another copy writes to the database
};

// The arguments after "--import"; a wrong call gives the reason instead.
std::variant<ImportCall, std::string> readImportCall(const std::vector<std::string>& args);

// A RIN as a call or a list gives it: whole digits, from 1.
bool isRin(const std::string& text);

// The directory as the file system takes it: with its closing separator.
std::string asDataDir(std::string directory);

}  // namespace program
