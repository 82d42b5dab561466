#include "note_preview.h"

#include "console/virtual_console.h"
#include "database_builder.h"
#include "dos/memory_file_system.h"
#include "note_chains.h"
#include "session/steps.h"

namespace paftools {

namespace {

// The database in memory; the text file from the files given.
class PreviewFiles : public dos::FileSystem {
 public:
  PreviewFiles(dos::FileSystem& text, std::string textFile) : text_(text), textFile_(std::move(textFile)) {}

  std::unique_ptr<dos::RecordFile> openRecords(const std::string& name, std::size_t recordLength,
                                               dos::Access access) override {
    return database.openRecords(name, recordLength, access);
  }
  std::optional<std::uint64_t> probeLength(const std::string& name, dos::Access access) override {
    return name == textFile_ ? text_.probeLength(name, access) : database.probeLength(name, access);
  }
  std::unique_ptr<dos::TextFile> openText(const std::string& name) override {
    return name == textFile_ ? text_.openText(name) : database.openText(name);
  }
  void replaceFile(const std::string& name, std::string_view content) override {
    database.replaceFile(name, content);
  }
  void remove(const std::string& name) override { database.remove(name); }

  dos::MemoryFileSystem database;

 private:
  dos::FileSystem& text_;
  std::string textFile_;
};

}  // namespace

std::vector<std::string> previewNoteLines(dos::FileSystem& files, const std::string& textFile) {
  PreviewFiles preview(files, textFile);
  DatabaseBuilder builder;
  builder.add(Person{.surname = "Preview"});
  builder.write(preview.database, "");

  console::VirtualConsole screen;
  screen.press("x");  // the line limit's screen, should the text reach it
  session::Session s(screen, preview);
  s.settings.indivFile = "indiv2.dat";
  s.settings.textName = textFile;
  s.settings.textFile = textFile;
  s.settings.importMode = "S";
  s.settings.currentRin = 1;
  append::NoteAppender(s);
  return readNotePad(preview.database, "", 1).lines;
}

}  // namespace paftools
