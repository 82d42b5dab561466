#include "append/import_gate.h"

#include <algorithm>

#include "append/same_text.h"
#include "paf/individual_file.h"
#include "session/repeat_file.h"
#include "text/note_limits.h"

namespace append {

namespace {

// A line cut to fit beside the stored text before it gains an end and a start
// byte, so trials of one text differ in length by at most this much.
constexpr std::size_t kCutBytes = 2 * static_cast<std::size_t>(text::kNoteLineLimit);

// What the scan learnt of one RIN of the import while it passed its chain.
struct SeenPad {
  std::int64_t rin = 0;
  std::int64_t freshBlocks = 0;
  bool sameText = false;
  bool overLimit = false;
};

// What the gate learns of a pad of the import as its chain is passed.
SeenPad seePad(paf::NotesFile& notes, TextTrials& trials, std::int64_t rin, const paf::PadEnd& pad,
               std::span<const std::int32_t> lastBlocks) {
  const TextTrial& trial = trials.forPad(pad);
  bool same = padEndsWithLines(notes, pad, lastBlocks, storedLinesOf(trial.added, pad.hasNotes()));
  return {rin, trial.freshBlocks, same, trial.limitReached};
}

void countSeen(GateFindings& found, const SeenPad& pad, double rin) {
  found.blocksAll += pad.freshBlocks;
  if (pad.overLimit) found.overLimit.push_back(rin);
  if (!pad.sameText) return;
  found.sameText.push_back(rin);
  found.blocksSameText += pad.freshBlocks;
}

}  // namespace

GateFindings inspectImport(dos::FileSystem& files, const session::SessionSettings& settings, dos::RecordFile& indiv,
                           dos::RecordFile& notes, TextTrials& trials) {
  GateFindings found;
  paf::NotesFile notesFile(notes);
  const bool all = session::allIndividuals(settings);
  const std::int64_t onlyRin = all ? 0 : paf::rinRecord(settings.currentRin) - 1;
  std::vector<SeenPad> seen;
  paf::ChainEnds ends;
  ends.lastBlocks = blocksForLines(trials.forPad(paf::PadEnd{}).added.size() + kCutBytes);
  ends.visit = [&](std::int64_t rin, const paf::PadEnd& pad, std::span<const std::int32_t> lastBlocks) {
    if ((!all && rin != onlyRin) || pad.damaged()) return;
    seen.push_back(seePad(notesFile, trials, rin, pad, lastBlocks));
  };
  paf::NotePadScan scan = paf::scanNotePads(indiv, notesFile, ends);

  found.headerUndercounts = scan.headerUndercounts();
  for (std::size_t i = 0; found.headerUndercounts && i < scan.pads.size(); ++i)
    if (scan.pads[i].highestHeld > scan.highestBlock) found.aboveCount.push_back(static_cast<double>(i) + 1);
  for (std::int64_t rin : paf::rinsLinkingPastEnd(scan)) {
    if (found.linksPastEnd.empty()) found.firstPastEnd = scan.pad(rin);
    found.linksPastEnd.push_back(static_cast<double>(rin));
  }
  found.blocksLeft = std::max<std::int64_t>(0, paf::kMaxBlock - scan.highestBlock);
  auto rinText = [&](std::int64_t rin) { return all ? static_cast<double>(rin) : settings.currentRin; };
  // A pad found shared later in the scan was seen before it was known to be damaged.
  for (const SeenPad& pad : seen)
    if (!scan.pad(pad.rin).damaged()) countSeen(found, pad, rinText(pad.rin));
  for (std::int64_t rin = all ? 1 : onlyRin; rin <= (all ? scan.lastRin : onlyRin); ++rin) {
    const paf::PadEnd& pad = scan.pad(rin);
    if (!pad.damaged() || pad.damage == paf::PadDamage::PastEnd) continue;
    found.damaged.push_back(rinText(rin));
    if (!found.damagedPad) found.damagedPad = pad;
  }
  if (all) {
    found.padEnds.reserve(scan.pads.size());
    for (const paf::PadEnd& pad : scan.pads) found.padEnds.push_back(pad.damaged() ? -1 : pad.lastBlock);
  } else {
    for (std::size_t i = 0; i < scan.pads.size(); ++i)
      if (scan.pads[i].damaged() && scan.pads[i].damage != paf::PadDamage::PastEnd)
        found.damagedPads.emplace(static_cast<std::int64_t>(i) + 1, scan.pads[i]);
  }
  const std::int64_t ownRin = paf::rinRecord(settings.currentRin) - 1;
  if (ownRin >= 1 && ownRin <= scan.lastRin) found.padOfRin = scan.pad(ownRin);
  if (!found.databaseDamaged()) {
    // An all-individuals run keeps it in place for its carry-overs.
    found.repeatFileKept = session::allIndividuals(settings);
    found.repeatFile = session::tryRepeatFile(files, settings, found.repeatFileKept);
    if (found.repeatFile) {
      found.repeatFileKept = false;
      found.workingDirectory = files.workingDirectory();
    }
  }
  return found;
}

GateFindings inspectListedText(const session::SessionSettings& settings, dos::RecordFile& indiv,
                               dos::RecordFile& notes, TextTrials& trials,
                               const std::map<std::int64_t, paf::PadEnd>& damagedPads) {
  GateFindings found;
  paf::NotesFile notesFile(notes);
  const double rin = settings.currentRin;
  const std::int64_t ownRin = paf::rinRecord(rin) - 1;
  const std::int64_t highestBlock = notesFile.readHighestBlock();
  found.blocksLeft = std::max<std::int64_t>(0, paf::kMaxBlock - highestBlock);
  auto known = damagedPads.find(ownRin);
  const paf::PadEnd pad = known != damagedPads.end()
                              ? known->second
                              : paf::checkNotePad(notesFile, paf::readIndividual(indiv, rin).notesRef, notes.length());
  found.padOfRin = pad;
  // As the scan would find them, had the list's texts before this one led
  // to them.
  if (pad.highestHeld > highestBlock) {
    found.headerUndercounts = true;
    found.aboveCount.push_back(rin);
  }
  if (pad.damage == paf::PadDamage::PastEnd) {
    found.linksPastEnd.push_back(rin);
    found.firstPastEnd = pad;
  } else if (pad.damaged()) {
    found.damaged.push_back(rin);
    found.damagedPad = pad;
  } else {
    countSeen(found, seePad(notesFile, trials, ownRin, pad, {}), rin);
  }
  return found;
}

}  // namespace append
