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
  auto rinText = [&](std::int64_t rin) { return all ? static_cast<double>(rin) : settings.currentRin; };
  std::vector<SeenPad> seen;
  paf::ChainEnds ends;
  ends.lastBlocks = blocksForLines(trials.forPad(paf::PadEnd{}).added.size() + kCutBytes);
  ends.visit = [&](std::int64_t rin, const paf::PadEnd& pad, std::span<const std::int32_t> lastBlocks) {
    if ((!all && rin != onlyRin) || pad.damaged()) return;
    SeenPad seenPad = seePad(notesFile, trials, rin, pad, lastBlocks);
    // No later chain can run into a pad without notes: it is counted at
    // once, so that millions of them hold no memory.
    if (pad.hasNotes()) seen.push_back(seenPad);
    else countSeen(found, seenPad, rinText(rin));
  };
  paf::NotePadScan scan = paf::scanNotePads(indiv, notesFile, ends);

  found.headerUndercounts = scan.headerUndercounts();
  found.headerBelowZero = scan.highestBlock < 0;
  for (const auto& [rin, pad] : scan.withNotes)
    if (found.headerUndercounts && pad.highestHeld > scan.highestBlock)
      found.aboveCount.push_back(static_cast<double>(rin));
  for (std::int64_t rin : paf::rinsLinkingPastEnd(scan)) {
    if (found.linksPastEnd.empty()) found.firstPastEnd = scan.pad(rin);
    found.linksPastEnd.push_back(static_cast<double>(rin));
  }
  found.blocksLeft = std::max<std::int64_t>(0, paf::kMaxBlock - scan.highestBlock);
  // A pad found shared later in the scan was seen before it was known to be damaged.
  for (const SeenPad& pad : seen)
    if (!scan.pad(pad.rin).damaged()) countSeen(found, pad, rinText(pad.rin));
  std::sort(found.overLimit.begin(), found.overLimit.end());  // the pads without notes came first
  auto isDamagedPad = [](const paf::PadEnd& pad) { return pad.damaged() && pad.damage != paf::PadDamage::PastEnd; };
  if (all) {
    found.padEnds.assign(static_cast<std::size_t>(scan.lastRin), 0);
    for (const auto& [rin, pad] : scan.withNotes) {
      found.padEnds[static_cast<std::size_t>(rin - 1)] = pad.damaged() ? -1 : pad.lastBlock;
      if (!isDamagedPad(pad)) continue;
      found.damaged.push_back(static_cast<double>(rin));
      if (!found.damagedPad) found.damagedPad = pad;
    }
  } else {
    if (isDamagedPad(scan.pad(onlyRin))) {
      found.damaged.push_back(settings.currentRin);
      found.damagedPad = scan.pad(onlyRin);
    }
    for (const auto& [rin, pad] : scan.withNotes)
      if (isDamagedPad(pad)) found.damagedPads.emplace(rin, pad);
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
