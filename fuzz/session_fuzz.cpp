// The whole session on in-memory files: a fuzzed database, text and key
// script, from one of several starting steps, with an injected failure or a
// power cut at a point within the session's operations (learnt from the same
// session run without it), which must fire. After every run: a sound database
// is still sound, every note pad keeps its old lines as its beginning, a pad
// the session never imported into is unchanged, indiv2.dat changes only in
// notesRef bytes, the other files not at all, and notes2.dat grows only by
// what imports can fill.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "console/virtual_console.h"
#include "dos/fault_file_system.h"
#include "fuzz_input.h"
#include "note_chains.h"
#include "paf/individual_file.h"
#include "paf/notes_file.h"
#include "program/program.h"

namespace {

using fuzzing::Case;
using session::Step;

constexpr std::size_t kMostIndividuals = 64;
constexpr std::size_t kMostText = 8192;
// Every character stored once, a start and an end byte per line: a text of
// kMostText bytes never fills more blocks than this.
constexpr std::size_t kMostBlocksPerImport = 3 * kMostText / 254 + 2;

std::size_t highestBlockOf(const dos::Bytes& notes) {
  if (notes.size() < paf::kNotesRecordLength) return 0;
  double count = paf::decodeNotesFileHeader(dos::Bytes(notes.begin(), notes.begin() + 128)).highestBlock;
  return count < 0 ? 0 : static_cast<std::size_t>(std::min(count, 32768.0));
}

[[noreturn]] void finding(const char* what, long rin = 0) {
  std::fprintf(stderr, "session finding: %s (RIN %ld)\n", what, rin);
  std::abort();
}

struct Pads {
  bool readable = false;
  std::vector<std::string> faults;
  std::vector<paftools::NotePad> pads;  // [rin - 1]
};

Pads readPads(dos::MemoryFileSystem& files, std::size_t individuals) {
  Pads read;
  try {
    read.faults = paftools::checkNotes(files, fuzzing::kDataDir);
    for (std::size_t rin = 1; rin <= individuals; ++rin)
      read.pads.push_back(paftools::readNotePad(files, fuzzing::kDataDir, static_cast<std::int32_t>(rin)));
    read.readable = true;
  } catch (const dos::Failure&) {
    // a missing notes2.dat: nothing to compare
  }
  return read;
}

std::vector<std::string> withoutTrailingEmptyLines(std::vector<std::string> lines) {
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

bool beginsWith(const std::vector<std::string>& lines, const std::vector<std::string>& start) {
  return lines.size() >= start.size() && std::equal(start.begin(), start.end(), lines.begin());
}

void startSession(session::Session& s, const Case& c, Step& step) {
  session::SessionSettings& set = s.settings;
  set.dataDir = fuzzing::kDataDir;
  set.indivFile = set.dataDir + "indiv2.dat";
  set.nameFile = set.dataDir + "name2.dat";
  set.marrFile = set.dataDir + "marr2.dat";
  set.textName = fuzzing::kTextName;
  set.textFile = fuzzing::kTextName;
  set.currentRin = fuzzing::controlWord(c, fuzzing::kRin) % (kMostIndividuals + 2);
  switch (c.control[fuzzing::kStart] % 5) {
    case 0: step = Step::Append; break;
    case 1: set.importMode = "A"; set.currentRin = 1; step = Step::Append; break;
    case 2: step = Step::SelectIndividual; break;
    case 3: step = Step::SpecificOrAll; break;
    default: session::FullReset(s); step = Step::Opening; break;
  }
}

// What one session did: the RINs it imported for, its imports, the file
// operations and record writes it made, and whether its fault fired.
struct SessionRun {
  std::set<std::int64_t> targets;
  std::size_t imports = 0;
  std::uint64_t operations = 0;
  std::uint64_t writes = 0;
  bool faultSet = false;
  bool faultFired = false;
};

// The case's fault, at a point within the operations (or writes) of the same
// session run without it, so that every fault the fuzzer sets fires. A
// session that makes no operation or write gets none.
bool injectFault(dos::FaultFileSystem& faults, const Case& c, const SessionRun& clean) {
  std::uint16_t word = fuzzing::controlWord(c, fuzzing::kFaultPoint);
  std::uint64_t ops = clean.operations, writes = clean.writes;
  switch (c.control[fuzzing::kFault] % 6) {
    case 1: if (ops == 0) return false; faults.failOnce(word % ops + 1); return true;
    case 2: if (ops == 0) return false; faults.failFrom(word % ops + 1); return true;
    case 3: if (writes == 0) return false; faults.failWrite(word % writes + 1); return true;
    case 4:
      if (ops == 0) return false;
      faults.crashAfter(word % ops, dos::CrashLoss::seeded(fuzzing::lossSeed(c)));
      return true;
    default: return false;  // 0 and 5: no fault
  }
}

// The RINs an import ran for: every RIN of an all-individuals run.
void noteImport(const session::Session& s, std::set<std::int64_t>& targets) {
  if (session::allIndividuals(s.settings)) {
    for (std::size_t rin = 1; rin <= kMostIndividuals; ++rin) targets.insert(static_cast<std::int64_t>(rin));
  } else {
    targets.insert(paf::rinRecord(s.settings.currentRin) - 1);
  }
}

void checkIndividuals(const dos::Bytes& before, const dos::Bytes& after) {
  if (before.size() != after.size()) finding("indiv2.dat changed its length");
  for (std::size_t i = 0; i < before.size(); ++i) {
    std::size_t inRecord = i % paf::kIndividualRecordLength;
    bool notesRef = i >= paf::kIndividualRecordLength && (inRecord == 90 || inRecord == 91);
    if (!notesRef && before[i] != after[i]) finding("indiv2.dat changed outside a notesRef", static_cast<long>(i / 92) - 1);
  }
}

void checkPads(const Pads& before, const Pads& after, const std::set<std::int64_t>& targets) {
  if (!before.readable || !after.readable) return;
  if (before.faults.empty() && !after.faults.empty()) finding(("a sound database became faulty: " + after.faults[0]).c_str());
  for (std::size_t i = 0; i < before.pads.size(); ++i) {
    auto rin = static_cast<long>(i + 1);
    const paftools::NotePad& was = before.pads[i];
    const paftools::NotePad& is = after.pads[i];
    if (was.fault) continue;  // a damaged pad is refused, never read on
    if (!targets.count(rin)) {
      if (is.lines != was.lines || is.fault != was.fault) finding("a pad no import ran for changed", rin);
    } else if (!beginsWith(is.lines, withoutTrailingEmptyLines(was.lines))) {
      finding("a pad lost its old text", rin);
    }
  }
}

// One session over `memory` from the case's start with its keys; with the
// case's fault when `clean` (the same session without it) is given.
SessionRun runSession(dos::MemoryFileSystem& memory, const Case& c, const SessionRun* clean) {
  SessionRun run;
  dos::FaultFileSystem faults(memory);
  if (clean) run.faultSet = injectFault(faults, c, *clean);
  console::VirtualConsole screen;
  for (std::uint8_t key : c.keys) screen.press(console::Key(1, static_cast<char>(key)));
  session::Session s(screen, faults);
  append::ImportRun importRun;  // as the program loop owns it
  Step step = Step::End;
  startSession(s, c, step);
  try {
    while (step != Step::End) {
      if (step == Step::Append) {
        noteImport(s, run.targets);
        ++run.imports;
      }
      step = program::advance(s, importRun, step);
    }
  } catch (const console::ScriptExhausted&) {
    // the key script ran out: the user walked away
  }
  importRun.abandon();
  run.operations = faults.operationCount();
  run.writes = faults.writeCount();
  run.faultFired = faults.injectedFailures() > 0 || faults.crashed();
  if (run.faultSet && c.control[fuzzing::kFault] % 6 == 4) faults.crashNow(dos::CrashLoss::seeded(fuzzing::lossSeed(c)));
  return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Case c = fuzzing::decodeCase(data, size);
  if (c.indiv.size() > paf::kIndividualRecordLength * (kMostIndividuals + 1)) return -1;
  if (c.notes.size() > 256 * 80 || c.text.size() > kMostText || c.keys.size() > 256) return -1;
  dos::MemoryFileSystem memory;
  fuzzing::putFiles(c, memory);
  std::size_t individuals = c.indiv.size() / paf::kIndividualRecordLength;
  individuals = individuals > 0 ? individuals - 1 : 0;
  Pads before = readPads(memory, individuals);
  const dos::Bytes notesBefore = memory.bytes(fuzzing::kDataDir + "notes2.dat");

  // The session once without its fault, on a copy, to learn its length; then
  // with the fault, which must fire.
  SessionRun clean;
  {
    dos::MemoryFileSystem copy = memory;
    clean = runSession(copy, c, nullptr);
  }
  SessionRun run = runSession(memory, c, &clean);
  if (run.faultSet && !run.faultFired) finding("a fault set within the session's operations did not fire");
  const std::set<std::int64_t>& targets = run.targets;
  const std::size_t imports = run.imports;

  checkIndividuals(c.indiv, memory.bytes(fuzzing::kDataDir + "indiv2.dat"));
  if (memory.bytes(fuzzing::kTextName) != c.text) finding("the text file changed");
  if (!(c.control[fuzzing::kMissing] & 1) && memory.bytes(fuzzing::kDataDir + "name2.dat") != c.names)
    finding("name2.dat changed");
  if (!(c.control[fuzzing::kMissing] & 2) && memory.bytes(fuzzing::kDataDir + "marr2.dat") != c.marriages)
    finding("marr2.dat changed");
  // Fresh blocks follow the old highestBlock; nothing else may grow the file,
  // as a link past its end once did by megabytes.
  std::size_t grown = memory.bytes(fuzzing::kDataDir + "notes2.dat").size();
  if (grown > std::max(notesBefore.size(), 256 * (highestBlockOf(notesBefore) + 1)) + 256 * kMostBlocksPerImport * imports)
    finding("notes2.dat grew past what imports fill");
  checkPads(before, readPads(memory, individuals), targets);
  return 0;
}
