// What a safe append costs on real files: one individual's import with its
// flushes (fresh blocks, header, the linking write), against the same import
// with every flush made a no-op.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "console/virtual_console.h"
#include "database_builder.h"
#include "dos/posix_file_system.h"
#include "append/append.h"
#include "spread.h"

namespace {

// Forwards everything, but a flush returns at once.
class UnflushedRecords : public dos::RecordFile {
 public:
  explicit UnflushedRecords(std::unique_ptr<dos::RecordFile> inner) : inner_(std::move(inner)) {}
  std::size_t recordLength() const override { return inner_->recordLength(); }
  dos::Bytes read(std::int64_t record) override { return inner_->read(record); }
  void write(std::int64_t record, const dos::Bytes& bytes) override { inner_->write(record, bytes); }
  dos::Bytes readRun(std::int64_t first, std::size_t count) override { return inner_->readRun(first, count); }
  void writeRun(std::int64_t first, const dos::Bytes& bytes) override { inner_->writeRun(first, bytes); }
  std::uint64_t length() override { return inner_->length(); }
  void truncate(std::uint64_t length) override { inner_->truncate(length); }
  // The one call that isn't passed on: the caller carries on as after a real flush, while its
  // reads, writes and close still reach the real file.
  void flush() override {}
  void close() override { inner_->close(); }

 private:
  std::unique_ptr<dos::RecordFile> inner_;
};

// Only record files opened through openRecords lose their flushes; every other operation, such as
// replaceFile, is inherited unchanged.
class UnflushedFileSystem : public dos::PosixFileSystem {
 public:
  std::unique_ptr<dos::RecordFile> openRecords(const std::string& name, std::size_t recordLength,
                                               dos::Access access) override {
    // The base class is named outright because an unqualified call would come back to this
    // override and recurse without end.
    return std::make_unique<UnflushedRecords>(dos::PosixFileSystem::openRecords(name, recordLength, access));
  }
};

// A database of 50 individuals with short note pads, in a directory of its own
// under the current one (the build directory, on the disk the user has).
class BenchDatabase {
 public:
  BenchDatabase() {
    // The process id keeps two runs of the benchmark apart. Within one process both instantiations
    // of appendOnce arrive at the same directory, so whichever database is destroyed second finds
    // nothing left to remove, which remove_all accepts.
    dir_ = std::filesystem::current_path() / ("notein-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    paftools::DatabaseBuilder builder;
    for (int i = 1; i <= 50; ++i) {
      paftools::Person p;
      p.surname = "Person" + std::to_string(i);
      // The middle line is empty on purpose, so a pad holds an empty line between two filled ones.
      if (i != 25) p.notes = {"Born in the village.", "", "Farmer, like his father " + std::to_string(i) + "."};
      builder.add(p);
    }
    database_ = builder.build();
  }
  ~BenchDatabase() { std::filesystem::remove_all(dir_); }

  std::string dosDir() const { return dir_.string() + "/"; }
  // An append changes the files, so this writes database and text anew before each iteration;
  // otherwise RIN 25 would have a pad from the second iteration on.
  void reset(dos::FileSystem& files, const std::string& text) const {
    paftools::DatabaseBuilder::write(database_, files, dosDir());
    files.replaceFile(dosDir() + "FAMILY.TXT", text);
  }

 private:
  std::filesystem::path dir_;
  paftools::Database database_;
};

std::string textOf(int lines) {
  std::string text;
  for (int i = 1; i <= lines; ++i) text += "Line " + std::to_string(i) + " of the family history, as typed.\r\n";
  return text;
}

template <class Files>
void appendOnce(benchmark::State& state, double rin) {
  // Static, as the library may call this function several times while it settles the iteration
  // count; each Files type builds its database once.
  static const BenchDatabase database;
  Files files;
  std::string text = textOf(static_cast<int>(state.range(0)));
  console::VirtualConsole screen;
  for (auto _ : state) {
    // Rewriting the files and filling in the settings stay off the clock.
    state.PauseTiming();
    database.reset(files, text);
    session::Session s(screen, files);
    s.settings.dataDir = database.dosDir();
    s.settings.indivFile = database.dosDir() + "indiv2.dat";
    s.settings.textName = "FAMILY.TXT";
    s.settings.textFile = database.dosDir() + "FAMILY.TXT";
    s.settings.importMode = "S";
    s.settings.currentRin = rin;
    append::ImportRun run;
    state.ResumeTiming();
    // Constructing the appender is the only call timed; the destruction of run and s at the end of
    // the loop body also falls after ResumeTiming.
    benchmark::DoNotOptimize(append::NoteAppender(s, run));
  }
}

// RIN 25 has no notes: a new note pad. RIN 24 has a short one.
void newPadFlushed(benchmark::State& state) { appendOnce<dos::PosixFileSystem>(state, 25); }
void newPadUnflushed(benchmark::State& state) { appendOnce<UnflushedFileSystem>(state, 25); }
// The pad of RIN 24 is short, so unlike RIN 25 the append has an old last block to continue from.
void existingPadFlushed(benchmark::State& state) { appendOnce<dos::PosixFileSystem>(state, 24); }
void existingPadUnflushed(benchmark::State& state) { appendOnce<UnflushedFileSystem>(state, 24); }

// The argument is the number of text lines. By the floor program's layout (two extra bytes a line,
// 254 text bytes a block), 60 lines store as 2511 bytes, or 10 fresh blocks, and 704 as 30164
// bytes, or 119.
BENCHMARK(newPadFlushed)->Arg(1)->Arg(60)->Arg(704)->Unit(benchmark::kMicrosecond)->Apply(bench::withSpread);
BENCHMARK(newPadUnflushed)->Arg(1)->Arg(60)->Arg(704)->Unit(benchmark::kMicrosecond)->Apply(bench::withSpread);
BENCHMARK(existingPadFlushed)->Arg(1)->Arg(60)->Arg(704)->Unit(benchmark::kMicrosecond)->Apply(bench::withSpread);
BENCHMARK(existingPadUnflushed)->Arg(1)->Arg(60)->Arg(704)->Unit(benchmark::kMicrosecond)->Apply(bench::withSpread);

}  // namespace
