#include "note_preview.h"

#include <algorithm>

#include "text/text_character_set.h"
#include "append/text_import.h"
#include "note_chains.h"
#include "note_text.h"

namespace paftools {

namespace {

// A notes file in memory: records read as zeros past the end and grow the
// bytes when written.
class RecordsInMemory : public dos::RecordFile {
 public:
  explicit RecordsInMemory(std::size_t recordLength) : recordLength_(recordLength) {}
  std::size_t recordLength() const override { return recordLength_; }
  dos::Bytes read(std::int64_t record) override {
    dos::Bytes bytes(recordLength_, 0);
    std::size_t at = offset(record);
    if (at < bytes_.size())
      std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at), std::min(recordLength_, bytes_.size() - at),
                  bytes.begin());
    return bytes;
  }
  void write(std::int64_t record, const dos::Bytes& bytes) override {
    std::size_t at = offset(record);
    if (bytes_.size() < at + recordLength_) bytes_.resize(at + recordLength_, 0);
    std::copy_n(bytes.begin(), recordLength_, bytes_.begin() + static_cast<std::ptrdiff_t>(at));
  }
  std::uint64_t length() override { return bytes_.size(); }
  void truncate(std::uint64_t length) override { bytes_.resize(std::min<std::uint64_t>(length, bytes_.size())); }
  void flush() override {}
  void close() override {}

 private:
  std::size_t offset(std::int64_t record) const {
    if (record < 1) throw dos::Failure(dos::FileOp::Read, "notes2.dat", "record below 1");
    return static_cast<std::size_t>(record - 1) * recordLength_;
  }
  std::size_t recordLength_;
  dos::Bytes bytes_;
};

}  // namespace

std::vector<std::string> previewNoteLines(dos::FileSystem& files, const std::string& textFile) {
  append::TextReading reading{append::textCharacterSet(files, textFile), append::Letters::CodePage437};
  RecordsInMemory records(paf::kNotesRecordLength);
  dos::Bytes header(paf::kNotesRecordLength, 0);
  std::string empty = "0         ";  // highestBlock 0: no note block yet
  std::copy(empty.begin(), empty.end(), header.begin());
  records.write(1, header);
  paf::NotesFile notes(records);

  append::NotePacker packer(notes, 1, "notes2.dat");
  packer.startNewPad();
  auto text = files.openText(textFile);
  append::TextBytes bytes(*text);
  append::TextReader reader(bytes, reading, textFile);
  double lineCount = 0;
  append::packText(reader, packer, lineCount, [] {});
  packer.finish();
  text->close();
  return decodeNoteText(walkChain(notes, 1, notes.readHighestBlock()).text).lines;
}

}  // namespace paftools
