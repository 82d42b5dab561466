// The whole-process benchmark: the real program in a pseudo-terminal through
// an all-individuals run over a generated database, side by side with the
// floor program (bench/floor) that does only the file work the run must do;
// and the name scan against one buffered read of the same indiv2.dat.
// Prints one table; every run starts from a fresh copy of the database.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "database_builder.h"
#include "dos/posix_file_system.h"
#include "pty_terminal.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kLargeRun = 32767;  // individuals in the timed run
constexpr int kCountedRun = 2000;  // individuals in the run whose system calls are counted
constexpr int kRepeats = 9;        // timed runs of each kind, taking turns; the median is shown
constexpr int kScanRepeats = 15;
const char* const kText = "A letter from the family bible.\r\nIt names the farm.\r\nAnd the parish.\r\n";

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// "2.81 s (2.60-3.40)": the median with the least and the most.
std::string spread(const std::vector<double>& values, double scale, const char* unit) {
  if (values.empty()) return "-";
  auto [least, most] = std::minmax_element(values.begin(), values.end());
  char text[96];
  std::snprintf(text, sizeof text, "%.2f %s (%.2f-%.2f)", median(values) * scale, unit, *least * scale, *most * scale);
  return text;
}

constexpr int kTextRepeats = 5;
constexpr std::size_t kLargeText = 20u << 20;  // bytes

// A letter of about `bytes` bytes: lines of eight words (none long), in UTF-8 with an
// accented word now and then, or in plain ASCII.
void writeLargeText(const std::string& path, std::size_t bytes, bool accented) {
  const char* const plain[] = {"the", "farm", "parish", "letter", "family", "bible", "written", "year", "of", "our", "lord", "and"};
  const char* const marked[] = {"caf\xC3\xA9", "M\xC3\xBCller", "Jos\xC3\xA9", "Zo\xC3\xAB", "Stra\xC3\x9F" "e", "K\xC3\xB6ln"};
  std::ofstream out(path, std::ios::binary);
  std::uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  std::string line;
  for (std::size_t written = 0; written < bytes; written += line.size()) {
    line.clear();
    for (int word = 0; word < 8; ++word) {
      if (word) line += ' ';
      line += accented && next() % 4 == 0 ? marked[next() % 6] : plain[next() % 12];
    }
    line += "\r\n";
    out << line;
  }
}

struct TextRun {
  double survey = 0;  // Y at the data question to the size warning
  double import = 0;  // Y at the individual to the line limit's screen
  long peakKb = 0;
};

// Line `number` of a text: 78 characters, stored as 80 bytes, as the text
// file holds it with its CR LF.
std::string lineOf(int number, const char* what) {
  std::string words = std::string(what) + " " + std::to_string(number) + " of the family history, as the parish book has it";
  words.resize(78, '.');
  return words;
}

// RIN 1 is Zed Jones, every other individual John Smith: "SMITH, Zed" walks
// both name trees and then scans every individual without a match. Each note
// pad holds `padLines` lines (none: no pad).
void buildDatabase(const std::string& folder, int individuals, int padLines = 0) {
  fs::create_directories(folder + "/PAF");
  paftools::DatabaseBuilder builder;
  std::vector<std::string> pad;
  for (int line = 1; line <= padLines; ++line) pad.push_back(lineOf(line, "Research note"));
  builder.add({.surname = "Jones", .givenName = "Zed", .notes = pad});
  for (int rin = 2; rin <= individuals; ++rin) builder.add({.surname = "Smith", .givenName = "John", .notes = pad});
  dos::PosixFileSystem files(folder);
  builder.write(files, "PAF\\");
  std::ofstream(folder + "/TEXT.TXT", std::ios::binary) << kText;
}

// The highest block in use, from notes2.dat's header.
long highestBlock(const std::string& folder) {
  std::ifstream in(folder + "/PAF/notes2.dat", std::ios::binary);
  char header[11] = {};
  in.read(header, sizeof header);
  return std::atol(header + 1);
}

// A fresh copy of `master`'s database and text in a new folder.
void freshCopy(const std::string& master, const std::string& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy(master + "/PAF", folder + "/PAF", fs::copy_options::recursive);
  fs::copy(master + "/TEXT.TXT", folder + "/TEXT.TXT");
}

void need(bool condition, const std::string& what, const e2e::PtyTerminal* t = nullptr) {
  if (condition) return;
  throw std::runtime_error(what + (t ? "\n" + t->dump() : std::string()));
}

// From the opening screen to the specific-or-all question.
void setUp(e2e::PtyTerminal& t) {
  need(t.waitForText(23, 15, "Press <C>ontinue, any other key aborts."), "opening screen", &t);
  t.press("C");
  need(t.waitForText(3, 14, "Drive:\\path\\ of PAF Data Files : "), "setup", &t);
  t.typeLine("PAF");
  t.typeLine("");
  t.typeLine("TEXT.TXT");
  need(t.waitForText(10, 17, "Is the above data correct ? [Y/N] "), "data question", &t);
  t.press("Y");
  // A text of 20000 bytes or more gets the size warning first.
  need(t.waitUntil([&] { return t.rowTrimmed(10).find("Import text to a <S>pecific") != std::string::npos ||
                                t.rowTrimmed(9).find("*** WARNING ***") != std::string::npos; }, 60s),
       "specific or all", &t);
  if (t.rowTrimmed(9).find("*** WARNING ***") != std::string::npos) t.press("P");
  need(t.waitForText(10, 14, "Import text to a <S>pecific rin or to <A>ll rins ?", 10s), "specific or all", &t);
}

// A text of `lines` lines of 78 characters: 704 of them fill 228 note blocks.
std::string linesOfText(int lines) {
  std::string text;
  for (int line = 1; line <= lines; ++line) text += lineOf(line, "Line") + "\r\n";
  return text;
}

struct RunResult {
  double wall = 0;  // Y to "** FINISHED **"
  std::size_t terminalBytes = 0;
  long peakKb = 0;
};

e2e::Launch launchIn(const std::string& folder, const std::string& program, std::vector<std::string> arguments = {}) {
  e2e::Launch launch;
  launch.program = program;
  launch.arguments = std::move(arguments);
  launch.directory = folder;
  return launch;
}

// The program through an all-individuals run, Y to "** FINISHED **".
RunResult programRun(const e2e::Launch& launch) {
  e2e::PtyTerminal t(launch);
  setUp(t);
  t.press("A");
  need(t.waitForText(4, 18, "You have just request to add TEXT.TXT", 10s), "confirmation", &t);
  auto start = Clock::now();
  t.press("Y");
  need(t.waitForText(2, 32, "** FINISHED **", 600s), "the run's end", &t);
  RunResult result;
  result.wall = seconds(Clock::now() - start);
  need(t.waitForText(8, 20, "Would you like to add another file [Y/N] ? ", 10s), "finish question", &t);
  result.peakKb = t.peakMemoryKb();
  t.press("N");
  need(t.waitForExit(20s).has_value(), "the program's end", &t);
  result.terminalBytes = t.output().size();
  return result;
}

// The program through the survey of `textName` (a large one) and its import
// into RIN 1, up to the line limit's screen.
TextRun programTextRun(const e2e::Launch& launch, const std::string& textName) {
  e2e::PtyTerminal t(launch);
  need(t.waitForText(23, 15, "Press <C>ontinue, any other key aborts."), "opening screen", &t);
  t.press("C");
  need(t.waitForText(3, 14, "Drive:\\path\\ of PAF Data Files : "), "setup", &t);
  t.typeLine("PAF");
  t.typeLine("");
  t.typeLine(textName);
  need(t.waitForText(10, 17, "Is the above data correct ? [Y/N] "), "data question", &t);
  TextRun run;
  auto start = Clock::now();
  t.press("Y");
  need(t.waitForText(9, 30, "*** WARNING ***", 120s), "size warning", &t);
  run.survey = seconds(Clock::now() - start);
  t.press("P");
  need(t.waitUntil([&] { return t.rowTrimmed(10).find("Import text to a <S>pecific") != std::string::npos ||
                                t.rowTrimmed(23).find("roceed") != std::string::npos; }, 120s),
       "the character-set screen or the question", &t);
  if (t.rowTrimmed(23).find("roceed") != std::string::npos) t.press("P");
  need(t.waitForText(10, 14, "Import text to a <S>pecific rin or to <A>ll rins ?", 120s), "specific or all", &t);
  t.press("S");
  need(t.waitForText(3, 10, "1> RIN if known, else [ENTER]  : ", 10s), "selection form", &t);
  t.typeLine("1");
  need(t.waitForText(10, 16, "Is this the individual you want [Y/N] ? ", 10s), "candidate", &t);
  start = Clock::now();
  t.press("Y");
  need(t.waitUntil([&] { return t.rowTrimmed(2).find("You have reached the limit of") != std::string::npos; }, 120s),
       "the line limit", &t);
  run.import = seconds(Clock::now() - start);
  run.peakKb = t.peakMemoryKb();
  t.press(" ");
  need(t.waitForText(8, 20, "Would you like to add another file [Y/N] ? ", 30s), "finish question", &t);
  t.press("N");
  need(t.waitForExit(20s).has_value(), "the program's end", &t);
  return run;
}

// The floor program to its end: wall time and peak memory (as it reports it).
RunResult floorRun(const std::vector<std::string>& command, const std::string& folder) {
  const std::string report = folder + "/floor-report.txt";
  auto start = Clock::now();
  pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    int out = open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || dup2(out, 2) < 0) _exit(126);
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  RunResult result;
  result.wall = seconds(Clock::now() - start);
  need(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the floor program failed: " + command[0]);
  std::ifstream in(report);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) result.peakKb = std::atol(line.c_str() + 6);
  return result;
}

// The floor program: the one built beside this benchmark, or a wrapper of it
// named by PROCESS_BENCH_FLOOR (to profile it as it runs here).
std::string floorBinary() {
  const char* other = std::getenv("PROCESS_BENCH_FLOOR");
  return other ? other : FLOOR_BINARY;
}

std::vector<std::string> floorCommand(const std::string& mode) {
  return {floorBinary(), "PAF", "TEXT.TXT", mode};
}

// The system calls strace counted (strace -c -f -o file).
long straceCalls(const std::string& summary) {
  std::ifstream in(summary);
  std::string line, last;
  while (std::getline(in, line))
    if (line.find("total") != std::string::npos) last = line;
  // "100.00    0.123456           1    123456      789 total": the calls are the fourth column.
  double percent = 0, secs = 0;
  long usecs = 0, calls = 0;
  if (std::sscanf(last.c_str(), "%lf %lf %ld %ld", &percent, &secs, &usecs, &calls) == 4) return calls;
  return -1;
}

std::string strace() {
  for (const char* path : {"/usr/bin/strace", "/bin/strace"})
    if (access(path, X_OK) == 0) return path;
  return "";
}

struct Row {
  std::string name;
  RunResult result;
  double callsPerIndividual = -1;
};

// One buffered sequential read of the file, 64 KB at a time.
double bufferedRead(const std::string& path) {
  auto start = Clock::now();
  int in = open(path.c_str(), O_RDONLY);
  std::vector<char> buffer(65536);
  std::size_t total = 0;
  for (ssize_t got; (got = read(in, buffer.data(), buffer.size())) > 0;) total += static_cast<std::size_t>(got);
  close(in);
  need(total > 0, "indiv2.dat read");
  return seconds(Clock::now() - start);
}

// The name form: Enter for the RIN, then the two names; the time from the
// last Enter to the not-found line. The program is left waiting at "Press
// <S>earch again or <Q>uit.".
double searchTime(e2e::PtyTerminal& t, const std::string& surname, const std::string& given) {
  need(t.waitForText(3, 10, "1> RIN if known, else [ENTER]  : ", 10s), "selection form", &t);
  t.typeLine("");
  t.typeLine(surname);
  t.type(given);
  t.settle(50ms);
  auto start = Clock::now();
  t.press(console::keys::Enter);
  need(t.waitUntil([&] { return t.row(10).find("not found.") != std::string::npos; }, 30s), "not found", &t);
  double taken = seconds(Clock::now() - start);
  need(t.waitForText(14, 20, "Press <S>earch again or <Q>uit.", 10s), "search again", &t);
  return taken;
}

// The program timed: the one built beside this benchmark, or another build
// of it named by PROCESS_BENCH_PROGRAM (to compare two versions).
std::string programBinary() {
  const char* other = std::getenv("PROCESS_BENCH_PROGRAM");
  return other ? other : NOTEIN_BINARY;
}

}  // namespace

int main() {
  try {
    const std::string root = (fs::current_path() / "process-bench-files").string();
    fs::remove_all(root);
    const std::string large = root + "/large", counted = root + "/counted", work = root + "/work";
    buildDatabase(large, kLargeRun);
    buildDatabase(counted, kCountedRun);

    std::vector<Row> rows = {{"notein (the program)", {}}, {"floor, no flush", {}}, {"floor, group commit", {}}};
    // The kinds take turns, so that whatever else the machine and its disk
    // are doing falls on all three alike.
    std::vector<std::vector<double>> walls(rows.size());
    // PROCESS_BENCH_RUNS=0 leaves the runs out (to time the name scan alone).
    const char* runsWanted = std::getenv("PROCESS_BENCH_RUNS");
    const int repeats = runsWanted ? std::atoi(runsWanted) : kRepeats;
    for (int repeat = 0; repeat < repeats; ++repeat) {
      for (std::size_t kind = 0; kind < rows.size(); ++kind) {
        freshCopy(large, work);
        RunResult result = kind == 0 ? programRun(launchIn(work, programBinary()))
                                     : floorRun(floorCommand(kind == 1 ? "noflush" : "group"), work);
        walls[kind].push_back(result.wall);
        // PROCESS_BENCH_EACH=1: every run's time on standard error as it ends.
        if (const char* each = std::getenv("PROCESS_BENCH_EACH"); each && std::atoi(each) != 0)
          std::fprintf(stderr, "run %d %s: %.3f s\n", repeat + 1, rows[kind].name.c_str(), result.wall);
        rows[kind].result.peakKb = std::max(rows[kind].result.peakKb, result.peakKb);
        rows[kind].result.terminalBytes = result.terminalBytes;
      }
    }
    for (std::size_t kind = 0; kind < rows.size() && repeats > 0; ++kind) rows[kind].result.wall = median(walls[kind]);

    // PROCESS_BENCH_STRACE=0 leaves the count of system calls out.
    const char* straceWanted = std::getenv("PROCESS_BENCH_STRACE");
    const std::string tracer = straceWanted && std::atoi(straceWanted) == 0 ? "" : strace();
    if (!tracer.empty() && repeats > 0) {
      for (int kind = 0; kind < 3; ++kind) {
        freshCopy(counted, work);
        const std::string summary = root + "/strace.txt";
        std::vector<std::string> traced = {"-f", "-c", "-o", summary};
        if (kind == 0) {
          traced.push_back(programBinary());
          programRun(launchIn(work, tracer, traced));
        } else {
          std::vector<std::string> command = floorCommand(kind == 1 ? "noflush" : "group");
          command.insert(command.begin(), traced.begin(), traced.end());
          command.insert(command.begin(), tracer);
          floorRun(command, work);
        }
        rows[kind].callsPerIndividual = static_cast<double>(straceCalls(summary)) / kCountedRun;
        if (const char* keep = std::getenv("PROCESS_BENCH_KEEP_STRACE"))
          fs::copy_file(summary, std::string(keep) + "-" + std::to_string(kind) + ".txt", fs::copy_options::overwrite_existing);
      }
    }

    // The name scan, timed through the terminal, less a search without a scan.
    freshCopy(large, work);
    std::vector<double> scans, plain, reads, hotReads;
    {
      e2e::PtyTerminal t(launchIn(work, programBinary()));
      setUp(t);
      t.press("S");
      // The read takes its turn with the searches, while the program waits
      // for a key, so that it meets the machine as a search does: just woken
      // from a wait on the terminal. Read again and again in a loop, the
      // file is hotter than any single search finds it; that time is shown
      // too.
      for (int repeat = 0; repeat < kScanRepeats; ++repeat) {
        scans.push_back(searchTime(t, "SMITH", "Zed"));
        t.press("S");
        plain.push_back(searchTime(t, "NOBODY", ""));
        reads.push_back(bufferedRead(work + "/PAF/indiv2.dat"));
        t.press("S");
      }
    }
    for (int repeat = 0; repeat < kScanRepeats; ++repeat) hotReads.push_back(bufferedRead(work + "/PAF/indiv2.dat"));
    const double scan = std::max(0.0, median(scans) - median(plain)), read = median(reads);

    // Longer texts over a run, and the one-block text over long pads (187
    // lines, 59 blocks each, walked to their ends): the program and the
    // no-flush floor take turns (PROCESS_BENCH_BLOCKS=0 leaves them out).
    // The blocks each takes are read from notes2.dat's header afterwards.
    struct BlockCase {
      int blocks, lines, individuals, padLines;
      std::vector<double> program, floor;
      long programKb = 0, floorKb = 0, padBlocks = 0, programBlocks = 0, floorBlocks = 0;
    };
    std::vector<BlockCase> blockCases = {{10, 31, 546, 0, {}, {}}, {60, 185, 546, 0, {}, {}},
                                         {228, 704, 140, 0, {}, {}}, {1, 3, 540, 187, {}, {}}};
    const char* blocksWanted = std::getenv("PROCESS_BENCH_BLOCKS");
    if (!blocksWanted || std::atoi(blocksWanted) != 0) {
      for (BlockCase& c : blockCases) {
        const std::string master = root + "/blocks" + std::to_string(c.blocks);
        buildDatabase(master, c.individuals, c.padLines);
        if (c.padLines == 0) std::ofstream(master + "/TEXT.TXT", std::ios::binary | std::ios::trunc) << linesOfText(c.lines);
        c.padBlocks = highestBlock(master) / c.individuals;
      }
      for (int repeat = 0; repeat < kTextRepeats; ++repeat) {
        for (BlockCase& c : blockCases) {
          const std::string master = root + "/blocks" + std::to_string(c.blocks);
          freshCopy(master, work);
          RunResult program = programRun(launchIn(work, programBinary()));
          c.program.push_back(program.wall);
          c.programKb = std::max(c.programKb, program.peakKb);
          c.programBlocks = highestBlock(work) - highestBlock(master);
          freshCopy(master, work);
          RunResult floor = floorRun(floorCommand("noflush"), work);
          c.floor.push_back(floor.wall);
          c.floorKb = std::max(c.floorKb, floor.peakKb);
          c.floorBlocks = highestBlock(work) - highestBlock(master);
        }
      }
    }

    // The survey and the one-individual import of large texts, each beside
    // its floor (PROCESS_BENCH_TEXTS=0 leaves them out).
    struct TextCase {
      std::string name, file;
      bool accented;
      std::vector<double> survey, import, utf8Floor, linesFloor;
      long peakKb = 0, utf8FloorKb = 0, linesFloorKb = 0;
    };
    std::vector<TextCase> texts = {{"20 MB UTF-8 letter", "UTF8.TXT", true, {}, {}, {}, {}},
                                   {"20 MB ASCII letter", "ASCII.TXT", false, {}, {}, {}, {}}};
    const char* textsWanted = std::getenv("PROCESS_BENCH_TEXTS");
    if (!textsWanted || std::atoi(textsWanted) != 0) {
      const std::string textRoot = root + "/texts";
      buildDatabase(textRoot, 3);
      for (TextCase& text : texts) writeLargeText(textRoot + "/" + text.file, kLargeText, text.accented);
      for (int repeat = 0; repeat < kTextRepeats; ++repeat) {
        for (TextCase& text : texts) {
          freshCopy(textRoot, work);
          fs::copy(textRoot + "/" + text.file, work + "/" + text.file);
          TextRun run = programTextRun(launchIn(work, programBinary()), text.file);
          text.survey.push_back(run.survey);
          text.import.push_back(run.import);
          text.peakKb = std::max(text.peakKb, run.peakKb);
          RunResult floor = floorRun({FLOOR_BINARY, "--utf8-read", text.file}, work);
          text.utf8Floor.push_back(floor.wall);
          text.utf8FloorKb = std::max(text.utf8FloorKb, floor.peakKb);
          floor = floorRun({FLOOR_BINARY, "--first-lines", text.file}, work);
          text.linesFloor.push_back(floor.wall);
          text.linesFloorKb = std::max(text.linesFloorKb, floor.peakKb);
        }
      }
    }

    const double floorWall = rows[1].result.wall, floorCalls = rows[1].callsPerIndividual;
    std::printf("\nWhole-process benchmark: all-individuals run over %d individuals, a one-block text "
                "(median of %d runs, a fresh copy each); system calls counted over %d individuals; %u cores\n\n",
                kLargeRun, kRepeats, kCountedRun, std::thread::hardware_concurrency());
    std::printf("| run | wall time: median (min-max) | x no-flush floor | system calls / individual | x floor | terminal bytes | peak memory |\n");
    std::printf("| --- | --- | --- | --- | --- | --- | --- |\n");
    for (std::size_t kind = 0; kind < rows.size(); ++kind) {
      const Row& row = rows[kind];
      std::string calls = row.callsPerIndividual < 0 ? "no strace" : std::to_string(row.callsPerIndividual).substr(0, 5);
      std::string callsRatio =
          row.callsPerIndividual < 0 ? "-" : std::to_string(row.callsPerIndividual / floorCalls).substr(0, 4);
      std::string bytes = row.result.terminalBytes ? std::to_string(row.result.terminalBytes / 1024) + " KB" : "-";
      std::printf("| %s | %s | %.2f | %s | %s | %s | %.1f MB |\n", row.name.c_str(), spread(walls[kind], 1, "s").c_str(),
                  row.result.wall / floorWall, calls.c_str(), callsRatio.c_str(), bytes.c_str(),
                  static_cast<double>(row.result.peakKb) / 1024);
    }
    if (!blockCases.front().program.empty()) {
      std::printf("\n| all-individuals run (median of %d, min-max) | the program | no-flush floor | x floor | peak memory | floor's |\n",
                  kTextRepeats);
      std::printf("| --- | --- | --- | --- | --- | --- |\n");
      for (const BlockCase& c : blockCases) {
        char name[128];
        if (c.padLines)
          std::snprintf(name, sizeof name, "the one-block text over %d individuals with %ld-block pads", c.individuals,
                        c.padBlocks);
        else
          std::snprintf(name, sizeof name, "a %d-block text (%d lines) over %d individuals", c.blocks, c.lines,
                        c.individuals);
        std::printf("| %s | %s | %s | %.2f | %.1f MB | %.1f MB |\n", name, spread(c.program, 1000, "ms").c_str(),
                    spread(c.floor, 1000, "ms").c_str(), median(c.program) / median(c.floor),
                    static_cast<double>(c.programKb) / 1024, static_cast<double>(c.floorKb) / 1024);
        // The floor must do the program's file work: as many fresh blocks.
        if (c.programBlocks != c.floorBlocks)
          std::fprintf(stderr, "process-bench: %s: the program took %ld fresh blocks, the floor %ld\n", name,
                       c.programBlocks, c.floorBlocks);
      }
    }
    if (!texts.front().survey.empty()) {
      std::printf("\n| large text (median of %d, min-max) | the program | its floor | x floor | peak memory | floor's |\n",
                  kTextRepeats);
      std::printf("| --- | --- | --- | --- | --- | --- |\n");
      for (const TextCase& text : texts) {
        std::printf("| survey of the %s (floor: a read checking UTF-8) | %s | %s | %.2f | %.1f MB | %.1f MB |\n", text.name.c_str(),
                    spread(text.survey, 1000, "ms").c_str(), spread(text.utf8Floor, 1000, "ms").c_str(),
                    median(text.survey) / median(text.utf8Floor), static_cast<double>(text.peakKb) / 1024,
                    static_cast<double>(text.utf8FloorKb) / 1024);
        std::printf("| import of the %s into one individual, Y to the limit screen (floor: its first 704 lines "
                    "and the line ends of the rest) | %s | %s | %.2f | %.1f MB | %.1f MB |\n",
                    text.name.c_str(), spread(text.import, 1000, "ms").c_str(), spread(text.linesFloor, 1000, "ms").c_str(),
                    median(text.import) / median(text.linesFloor), static_cast<double>(text.peakKb) / 1024,
                    static_cast<double>(text.linesFloorKb) / 1024);
      }
    }
    std::printf("\n| name scan of %d individuals | time |\n| --- | --- |\n", kLargeRun);
    std::printf("| the program's scan (a search with a scan less one without) | %.2f ms |\n", scan * 1000);
    std::printf("| one buffered sequential read of indiv2.dat, between the searches | %.2f ms |\n", read * 1000);
    std::printf("| ratio | %.2f |\n", scan / read);
    std::printf("| the same read again and again in a loop (hot) | %.2f ms |\n", median(hotReads) * 1000);
    std::printf("| ratio to the hot read | %.2f |\n\n", scan / median(hotReads));
    fs::remove_all(root);
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "process-bench: %s\n", failure.what());
    return 1;
  }
}
