#pragma once
// The session: the values that travel from screen to screen, and the console
// and file system every screen works on.
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "dos/file_system.h"

namespace text {
struct ImportText;    // the text as an import takes it (text/text_lines.h)
struct SurveyedText;  // the text as its survey looked at it (text/text_profile.h)
}

namespace session {

class Answers;  // session/answers.h

struct SessionSettings {
  std::string indivFile;   // dataDir + "indiv2.dat"; empty: no database chosen yet
  std::string nameFile;    // dataDir + "name2.dat"
  std::string marrFile;    // dataDir + "marr2.dat"
  std::string notesFile;   // dataDir + "notes2.dat", formed by every import
  std::string dataDir;     // as typed, backslash rule applied; empty: current directory
  std::string textDir;     // as typed, backslash rule applied
  std::string textName;    // as typed
  std::string textFile;    // textDir + textName; empty: no text file chosen yet
  std::string importMode;  // "A" for all individuals
  double currentRin = 0;   // carries a fraction only when one was typed
  double lastRin = 0;      // may carry a fraction when it comes from the file length
  double noteLineCount = 0;
  bool quitRequested = false;
  bool operator==(const SessionSettings&) const = default;
};

// Where the three setup fields begin.
struct SetupSpots {
  console::FieldSpot dataDir, textDir, textName;
};

// The steps of the program. A screen does its work and returns the next step;
// one loop drives them, so screens never call each other.
enum class Step {
  Opening,
  SetupRestart,      // clear the screen and the file names, then the setup
  Setup,             // the setup screen as its entry state asks
  SetupDataReentry,  // the R/Q prompt after the database could not be found or opened
  SetupTextEntry,    // ask the text directory and text name again
  Survey,            // the look at the text file before anything is written
  SpecificOrAll,     // "Import text to a <S>pecific rin or to <A>ll rins ?"
  SelectIndividual,
  AllConfirm,
  Append,            // the import for currentRin
  DatabaseBusy,      // waiting while another copy of the program writes to the database
  NextIndividual,    // all individuals: on to currentRin + 1 through the carry-over
  FinishTitled,      // the finishing step from its first step ("** FINISHED **")
  FinishUntitled,    // the finishing step without the title
  CarryOverMenu,
  CarryOver,
  RestartWait,
  Terminated,
  End,
};

// A count over the note pads of a run: a long line is cut where it does not
// fit beside what a pad holds, so pads of one run may store different numbers
// of lines.
struct PadCounts {
  double fewest = 0, most = 0;
  bool any = false;
  void add(double count) {
    fewest = any && fewest < count ? fewest : count;
    most = any && most > count ? most : count;
    any = true;
  }
};

// The import under way, from its first individual to its end: what its log
// entry and the screens need. It belongs to the run, not to the session
// values, so the carry-over between two individuals of a run keeps it; the
// end of the run (its log entry) clears it. The lock, the batch and the undo
// journal are the run object's (append/import_run.h).
struct RunRecord {
  bool active = false;
  std::string stamp;          // when it started: "2026-12-23 17:05:02"
  std::string logFailure;     // why its line could not be added to NOTEIN.LOG ("the disk is full"); empty when it was
  double firstRin = 0;
  double linesStored = 0;     // for each individual
  double linesDropped = 0;    // at the 704-line limit, for each individual
  PadCounts storedInPads, droppedInPads;  // the same over every pad written
  double plainForms = 0;      // characters given a plain form, for each individual
  double leftOut = 0;         // characters left out, for each individual
  std::string readAs;         // the character set, and ", plain ASCII only" when so chosen
  std::vector<double> skipped;
  double written = 0;         // individuals whose note pads hold the text
  double lastWrittenRin = 0;  // the last of them
  bool declined = false;      // the notes already ended with the text, and the user kept them so
  std::string ending;         // how it ended, as its log entry says
  // The text as the run took it at its start: every individual gets these lines.
  std::shared_ptr<const text::ImportText> text;
};

// How long lines are stored: kept whole where they fit beside what the note
// pad holds, cut only where they do not (the pad's own way), or wrapped at the
// last blank by column 80.
enum class LongLines { Kept, Wrapped };

// What the user chose for the text at its survey. It belongs to the text: a
// carry-over that keeps the text (and the one between two individuals of a
// run) keeps it; the next survey chooses afresh.
struct TextChoices {
  bool longLinesNoted = false;  // the survey found a line over 80 characters
  LongLines longLines = LongLines::Kept;
};

// How the text file is read, as the user confirmed it on the character-set
// screen: the set by the name that screen shows, and whether the note pads
// get plain ASCII only. It holds for the text file it was chosen for, also
// over a carry-over that keeps that file.
struct TextChoice {
  std::string textFile;      // empty: none chosen
  std::string characterSet;  // "Windows-1250" ...
  bool plainAsciiOnly = false;
};

// One text of a run over a list of texts, for one RIN.
struct ListedImport {
  double rin = 0;
  std::string textDir, textName;  // as the setup keeps them
  TextChoice reading;             // how it is read, as its survey chose
  TextChoices choices;            // what its survey chose for its long lines
  // Which text its survey saw, so that its own survey, not the list's last,
  // tells whether it changed since.
  std::shared_ptr<const text::SurveyedText> surveyed;
};

// A run that adds a list of texts, each to one RIN, as one import: one lock,
// one batch written whole or not at all, one journal, one log entry.
struct ImportList {
  std::string file;        // the list, as named
  std::size_t texts = 0;   // how many it holds
  std::deque<ListedImport> toFollow;  // the texts after the one under way
  double lowestRin = 0, highestRin = 0;
  double linesStored = 0, linesDropped = 0, plainForms = 0, leftOut = 0;  // of all its texts
  std::vector<std::string> readAs;  // how its texts were read, each way once, in the order met
  bool passBy = false;  // the text under way is not added: its pad already ends with it
  // How its texts with lines over 80 characters store them, when any has
  // such lines: the log tells of the list as of one import.
  std::optional<LongLines> longLines;
};

// The date and time as the log writes it.
std::string clockText();

struct Session {
  Session(console::Console& screen, dos::FileSystem& files) : screen(screen), files(files) {}

  console::Console& screen;
  dos::FileSystem& files;
  SessionSettings settings;
  SetupSpots spots;
  RunRecord run;
  // Like the lock, not reset by FullReset: the survey that made it is not
  // run again while the text file is kept.
  TextChoice textChoice;
  bool textAdded = false;  // some note pad got text since the program started
  std::function<std::string()> clock = clockText;  // tests set a fixed one
  // The answers of an import run from the command line; none on the screens.
  Answers* answers = nullptr;
  // The lock on the database, the run's batch and its undo journal are the
  // run object's (append/import_run.h), which the program loop owns.
  // No session value: the carry-over between individuals keeps it.
  TextChoices textChoices;
  // The last survey of a text file, and the text the last import read when
  // its answers held for it: an import takes it while the file holds the
  // same text; no session value.
  std::shared_ptr<const text::SurveyedText> surveyedText;
  // A run over a list of texts; no session value.
  std::optional<ImportList> importList;
  // REPEAT.$$$ left in place for the carry-overs of the run under way (one
  // over all individuals or over a list), each of which writes it anew; the
  // run's end removes it (releaseRepeatFile, repeat_file.h).
  bool repeatFileKept = false;
  // Another copy of the program was found writing REPEAT.$$$ in this
  // directory: every carry-over from then on takes turns with it.
  bool repeatFileShared = false;
  // A wait for the directory's lock ran out: the copy holding it is stopped,
  // and later carry-overs try for it once instead of waiting as long again.
  bool directoryWaitRanOut = false;
};

// An import into every individual, one after another.
inline bool allIndividuals(const SessionSettings& settings) { return settings.importMode == "A"; }
// The last RIN such a run reaches, as it is named: lastRin comes from the
// length of indiv2.dat, and a part record at its end is no individual.
inline double lastIndividual(const SessionSettings& settings) { return std::floor(settings.lastRin); }

// A quit: the finishing step, entered at `finish`, then the terminated screen.
inline Step quit(SessionSettings& settings, Step finish) {
  settings.quitRequested = true;
  return finish;
}
inline Step quit(Session& session, Step finish) { return quit(session.settings, finish); }

// The next text of the run's list (which holds one) into the session values:
// its RIN, its text file and how its survey chose to read it.
void takeNextListed(Session& session);

// Every value of the session and of every screen back to its reset value.
// Files are only ever open inside one step, so none is left to close here.
void FullReset(Session& session);

// The name of the carry-over file in the current directory.
inline constexpr const char* kRepeatFile = "REPEAT.$$$";

}  // namespace session
