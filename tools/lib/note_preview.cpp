/*
 * Shows what an import would add to a note pad by running the trial append in memory and decoding
 * its bytes back into lines. The end of an existing pad is worked out first, because the trial
 * continues from there. The text is then judged for faithfulness before it is read in full, and
 * every refusal leaves as a dos::Failure.
 */
#include "note_preview.h"

#include "append/text_trial.h"
#include "note_text.h"
#include "paf/individual_file.h"
#include "paf/notes_file.h"
#include "text/text_character_set.h"
#include "text/text_summary.h"

namespace paftools {

namespace {

// Where the pad of `pad.rin` ends, read as the import reads it.
paf::PadEnd padEndOf(dos::FileSystem& files, const PreviewPad& pad) {
  std::string indivName = pad.dir + "indiv2.dat", notesName = pad.dir + "notes2.dat";
  auto indiv = files.openRecords(indivName, paf::kIndividualRecordLength, dos::Access::Read);
  double individuals = paf::individualCountFromLength(indiv->length());
  // RINs count from 1, so 0 is refused here before it could be used to find a record.
  if (pad.rin < 1 || pad.rin > individuals)
    throw dos::Failure(dos::FileOp::Read, indivName, "RIN " + std::to_string(pad.rin) + " is not in the database");
  std::int16_t notesRef = paf::readIndividual(*indiv, pad.rin).notesRef;
  indiv->close();
  auto records = files.openRecords(notesName, paf::kNotesRecordLength, dos::Access::Read);
  paf::NotesFile notes(*records);
  paf::PadEnd end = paf::checkNotePad(notes, notesRef, records->length());
  records->close();
  // A damaged chain has no reliable end to append to, so the preview stops instead of showing
  // lines for a wrong position.
  if (end.damaged())
    throw dos::Failure(dos::FileOp::Check, notesName,
                       "the note pad of RIN " + std::to_string(pad.rin) + " is damaged (paf-notes --check shows where)");
  return end;
}

}  // namespace

std::vector<std::string> previewNoteLines(dos::FileSystem& files, const std::string& textFile,
                                          const std::optional<PreviewPad>& pad, session::LongLines longLines) {
  paf::PadEnd end = pad ? padEndOf(files, *pad) : paf::PadEnd{};
  // The same reading serves the summary and the real read below, so the text that was judged is
  // the text that gets previewed.
  text::TextReading reading{text::textCharacterSet(files, textFile), text::Letters::CodePage437};
  // The import refuses such a text: its pad would receive nothing.
  if (!text::summarizeReading(files, textFile, reading).faithful())
    throw dos::Failure(dos::FileOp::Check, textFile,
                       "read as " + std::string(text::characterSetName(reading.set)) +
                           " it would lose more than one character in ten: it cannot be stored faithfully, and "
                           "notein does not import it",
                       dos::Cause::NotText);
  auto text = text::readTextFile(files, textFile, reading);
  append::TextTrial trial = append::tryText(*text, end, longLines);
  // The added bytes are in stored-line form, so the decoder that reads whole pads can read them
  // too.
  return decodeNoteText(dos::Bytes(trial.added.begin(), trial.added.end())).lines;
}

}  // namespace paftools
