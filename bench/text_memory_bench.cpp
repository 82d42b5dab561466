// What reading a text costs in memory: the survey's look at the whole text and
// the import of it into a new note pad of a database on disk, run in a child
// process whose peak resident set is read when it ends. Side by side: the floor, the same child on a text of one
// short line; a 2 GB sparse text (all NUL bytes, no text: refused); a 200 MB
// single line (cut into pieces up to the line limit).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "console/virtual_console.h"
#include "database_builder.h"
#include "dos/native_file_system.h"
#include "append/append.h"
#include "session/error_route.h"
#include "spread.h"

namespace {

enum class Outcome { Imported, Refused };

// A database of one individual without notes, in a directory of its own
// under the current one.
std::string makeDatabase(dos::FileSystem& files) {
  std::string dir = (std::filesystem::current_path() / ("notein-bench-db-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir);
  paftools::DatabaseBuilder builder;
  builder.add(paftools::Person{.surname = "Baker", .givenName = "Thomas"});
  builder.write(files, dir + "/");
  return dir;
}

// The survey, then the import into RIN 1; true when the text met the outcome
// expected.
bool surveyAndImport(const std::string& textFile, Outcome expected) {
  auto files = dos::nativeFileSystem();
  std::string dir = makeDatabase(*files);
  console::VirtualConsole screen;
  screen.press({"p", "p", "p", "x"});  // the survey's screens and the line limit's, those that come
  session::Session s(screen, *files);
  s.settings.dataDir = dir + "/";
  s.settings.indivFile = s.settings.dataDir + "indiv2.dat";
  s.settings.textName = "TEXT.TXT";
  s.settings.textFile = textFile;
  s.settings.importMode = "S";
  s.settings.currentRin = 1;
  append::ImportRun run;
  bool asExpected = false;
  try {
    asExpected = append::TextFileSurvey(s) == session::Step::SpecificOrAll &&
                 append::NoteAppender(s, run) == session::Step::FinishTitled && expected == Outcome::Imported;
  } catch (const dos::Failure& failure) {
    asExpected = expected == Outcome::Refused && session::operationOf(failure) == session::Operation::TextCleaning;
  }
  run.abandon();
  std::filesystem::remove_all(dir);
  return asExpected;
}

// Peak resident set of the child in kB, or -1 when it did not do as expected.
long peakKilobytes(const std::string& textFile, Outcome expected) {
  std::fflush(nullptr);
  pid_t child = ::fork();
  if (child == 0) ::_exit(surveyAndImport(textFile, expected) ? 0 : 1);
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

std::string benchFile(const std::string& name) {
  return (std::filesystem::current_path() / ("notein-bench-" + std::to_string(::getpid()) + "-" + name)).string();
}

void measure(benchmark::State& state, const std::string& textFile, Outcome expected) {
  long peak = 0;
  for (auto _ : state) peak = peakKilobytes(textFile, expected);
  std::filesystem::remove(textFile);
  if (peak < 0) state.SkipWithError("the child did not survey and import the text as expected");
  state.counters["peak_kB"] = static_cast<double>(peak);
}

void floorOneShortLine(benchmark::State& state) {
  std::string file = benchFile("short.txt");
  std::FILE* out = std::fopen(file.c_str(), "wb");
  std::fputs("Hi\r\n", out);
  std::fclose(out);
  measure(state, file, Outcome::Imported);
}

void sparseTwoGigabytes(benchmark::State& state) {
  std::string file = benchFile("sparse.txt");
  std::FILE* out = std::fopen(file.c_str(), "wb");
  std::fclose(out);
  std::filesystem::resize_file(file, std::uintmax_t{2} << 30);  // a hole: no disk space taken
  measure(state, file, Outcome::Refused);
}

void singleLine200Megabytes(benchmark::State& state) {
  std::string file = benchFile("line.txt");
  std::FILE* out = std::fopen(file.c_str(), "wb");
  std::string words;
  while (words.size() < (1u << 20)) words += "banks of the Windrush ";
  words.resize(1u << 20);
  for (int i = 0; i < 200; ++i) std::fwrite(words.data(), 1, words.size(), out);
  std::fclose(out);
  measure(state, file, Outcome::Imported);
}

BENCHMARK(floorOneShortLine)->Iterations(1)->Unit(benchmark::kMillisecond)->Apply(bench::withSpreadOfThree);
BENCHMARK(sparseTwoGigabytes)->Iterations(1)->Unit(benchmark::kMillisecond)->Apply(bench::withSpreadOfThree);
BENCHMARK(singleLine200Megabytes)->Iterations(1)->Unit(benchmark::kMillisecond)->Apply(bench::withSpreadOfThree);

}  // namespace
