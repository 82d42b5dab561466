// The database readers on fuzzed files: the header counts, every individual
// record, its date text and relative, its names, the name-tree walk for
// fuzzed names, and the note pad check of every pad. Nothing may throw but
// dos::Failure; a name found must be the name looked for; the scan must
// account for every individual.
#include <cstdio>
#include <cstdlib>

#include "fuzz_input.h"
#include "paf/decimal_text.h"
#include "paf/individual_file.h"
#include "paf/marriage_file.h"
#include "paf/name_file.h"
#include "paf/note_pad_check.h"
#include "paf/notes_file.h"

namespace {

[[noreturn]] void finding(const char* what) {
  std::fprintf(stderr, "reader finding: %s\n", what);
  std::abort();
}

std::vector<std::string> lookedFor(const dos::Bytes& keys) {
  std::vector<std::string> names(1);
  for (std::uint8_t b : keys) {
    if (b == '\n') names.emplace_back();
    else names.back().push_back(static_cast<char>(b));
  }
  return names;
}

void readIndividuals(dos::MemoryFileSystem& files) {
  auto indiv = files.openRecords(fuzzing::kDataDir + "indiv2.dat", paf::kIndividualRecordLength, dos::Access::Read);
  auto names = files.openRecords(fuzzing::kDataDir + "name2.dat", paf::kNameRecordLength, dos::Access::Read);
  paf::roundHalfEven(paf::readHighestRin(*indiv));
  double count = paf::individualCountFromLength(indiv->length());
  for (std::int64_t rin = 0; rin <= count + 1 && rin <= 80; ++rin) {
    paf::IndividualRecord person = paf::readIndividual(*indiv, static_cast<double>(rin));
    paf::eventDateText(person);
    paf::readNameText(*names, person.surnameRef);
    paf::readNameText(*names, person.givenNameRef);
    paf::readNameText(*names, person.secondGivenNameRef);
    try {
      paf::familyLink(files, fuzzing::kDataDir + "marr2.dat", person);
    } catch (const dos::Failure&) {
      // a missing marr2.dat with a marriage to look up
    }
  }
}

void walkNameTree(dos::MemoryFileSystem& files, const dos::Bytes& keys) {
  auto names = files.openRecords(fuzzing::kDataDir + "name2.dat", paf::kNameRecordLength, dos::Access::Read);
  for (const std::string& name : lookedFor(keys)) {
    std::string key = paf::foldNameCase(paf::trimNameText(name));
    std::optional<std::int64_t> found = paf::findNameRecord(*names, key);
    if (found && paf::nameKey(paf::readNameRecord(*names, *found).nameText) != key) finding("found another name");
  }
}

void checkPads(dos::MemoryFileSystem& files) {
  auto indiv = files.openRecords(fuzzing::kDataDir + "indiv2.dat", paf::kIndividualRecordLength, dos::Access::Read);
  auto records = files.openRecords(fuzzing::kDataDir + "notes2.dat", paf::kNotesRecordLength, dos::Access::Read);
  paf::NotesFile notes(*records);
  paf::NotePadScan scan = paf::scanNotePads(*indiv, notes);
  if (scan.lastRin != static_cast<std::int64_t>(indiv->length() / paf::kIndividualRecordLength) - 1 &&
      scan.lastRin != 0)
    finding("the scan missed individuals");
  for (std::int64_t rin = 1; rin <= scan.lastRin; ++rin) {
    const paf::PadEnd& pad = scan.pad(rin);
    std::int16_t notesRef = paf::readIndividual(*indiv, static_cast<double>(rin)).notesRef;
    if (pad.firstBlock != notesRef) finding("the scan missed a pad");
    paf::PadEnd alone = paf::checkNotePad(notes, notesRef, records->length());
    // One pad's own check sees what the scan sees, but for shared blocks.
    if (pad.damage != paf::PadDamage::SharedBlock && alone.damage != pad.damage) finding("the checks disagree");
    if (!pad.damaged() && pad.hasNotes() && (pad.lastBlock < 1 || pad.lastBlockUsed > 254)) finding("a bad pad end");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Case c = fuzzing::decodeCase(data, size);
  dos::MemoryFileSystem files;
  c.control[fuzzing::kMissing] = 0;
  fuzzing::putFiles(c, files);
  try {
    readIndividuals(files);
    walkNameTree(files, c.keys);
    checkPads(files);
  } catch (const dos::Failure&) {
    // a failing read is routed, not a finding
  }
  return 0;
}
