// paf-notes --check and the note pad reader on fuzzed databases. The check and
// the import's own pad scan are written apart; where the check finds the notes
// file sound, the scan must find no damaged pad and no undercounting header.
#include <cstdio>
#include <cstdlib>

#include "fuzz_input.h"
#include "note_chains.h"
#include "paf/individual_file.h"
#include "paf/note_pad_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Case c = fuzzing::decodeCase(data, size);
  if (c.indiv.size() > 92 * 200) return -1;
  dos::MemoryFileSystem files;
  c.control[fuzzing::kMissing] = 0;
  fuzzing::putFiles(c, files);
  try {
    std::vector<std::string> faults = paftools::checkNotes(files, fuzzing::kDataDir);
    for (std::int32_t rin = 0; rin <= static_cast<std::int32_t>(c.indiv.size() / 92); ++rin)
      paftools::readNotePad(files, fuzzing::kDataDir, rin);
    auto indiv = files.openRecords(fuzzing::kDataDir + "indiv2.dat", 92, dos::Access::Read);
    auto records = files.openRecords(fuzzing::kDataDir + "notes2.dat", 128, dos::Access::Read);
    paf::NotesFile notes(*records);
    paf::NotePadScan scan = paf::scanNotePads(*indiv, notes);
    if (faults.empty() && (scan.damagedPads > 0 || scan.headerUndercounts())) {
      std::fprintf(stderr, "check finding: --check calls the notes sound, the import's scan does not\n");
      for (std::int64_t rin = 1; rin <= scan.lastRin; ++rin) {
        const paf::PadEnd& pad = scan.pad(rin);
        std::fprintf(stderr, "RIN %ld: first %d last %d held %d damage %d at %d link %d\n", static_cast<long>(rin),
                     pad.firstBlock, pad.lastBlock, pad.highestHeld, static_cast<int>(pad.damage), pad.damagedBlock,
                     pad.badLink);
      }
      std::fprintf(stderr, "highestBlock %d, notes2.dat %zu bytes\n", scan.highestBlock, c.notes.size());
      std::abort();
    }
  } catch (const dos::Failure&) {
    // an unreadable file is reported, not a finding
  }
  return 0;
}
