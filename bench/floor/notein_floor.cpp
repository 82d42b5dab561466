// The floor of an all-individuals run: only the file work the run must do,
// with plain system calls and nothing else: for each individual the
// REPEAT.$$$ round trip (written over and read back; removed at the end),
// indiv2.dat, notes2.dat and the text opened, the
// individual record and the notes header read, its note pad's chain walked
// once to its end, the text read and turned into stored lines in fresh blocks
// past highestBlock (the old last block filled first and linked on). The
// writes are held for a batch (1024 individuals or 4 MB of blocks, unless
// told) and committed with the batch's undo journal as the program does:
// journal, fresh blocks, header, linking writes; "group" flushes after each
// of the four, "noflush" never. At the end it prints its peak memory
// ("VmHWM: ... kB") to standard error.
//
//   notein-floor DATA_DIR TEXT_FILE noflush|group [BATCH]
//
// Two floors of the text's reading, each a plain read of TEXT_FILE:
//
//   notein-floor --utf8-read TEXT_FILE     read through, checking it is UTF-8
//   notein-floor --first-lines TEXT_FILE   its first 704 lines split off, the
//                                          line ends of the rest counted
//
// The database is changed in place.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kIndividual = 92, kNotesRecord = 128, kBlock = 256, kTextArea = 254;
constexpr std::size_t kBatchBytes = 4 << 20;

[[noreturn]] void fail(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

int openOrFail(const std::string& path, int flags) {
  int descriptor = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (descriptor < 0) fail(path);
  return descriptor;
}

void writeAt(int descriptor, const void* bytes, std::size_t size, off_t offset) {
  if (::pwrite(descriptor, bytes, size, offset) != static_cast<ssize_t>(size)) fail("pwrite");
}

void flush(int descriptor, bool group) {
  if (group && ::fdatasync(descriptor) != 0) fail("fdatasync");
}

// The carry-over record written over the one before and read back; the file
// is removed once, when the run ends (removeRepeat).
void repeatRoundTrip(long rin) {
  std::string record = "\"PAF\\indiv2.dat\",\"PAF\\notes2.dat\",\"TEXT.TXT\",\"PAF\\name2.dat\",\"PAF\\marr2.dat\",\"PAF\\\","
                       + std::to_string(rin) + ",32767,\"A\",3,\"TEXT.TXT\"\r\n";
  int out = openOrFail("REPEAT.$$$", O_WRONLY | O_CREAT);
  if (::write(out, record.data(), record.size()) != static_cast<ssize_t>(record.size())) fail("write");
  ::close(out);
  char buffer[4096];
  int in = openOrFail("REPEAT.$$$", O_RDONLY);
  while (::read(in, buffer, sizeof buffer) > 0) {
  }
  ::close(in);
}

void removeRepeat() {
  if (::unlink("REPEAT.$$$") != 0) fail("unlink");
}

std::string readText(const std::string& path) {
  std::string text;
  char buffer[65536];
  int in = openOrFail(path, O_RDONLY);
  for (ssize_t got; (got = ::read(in, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
  ::close(in);
  return text;
}

struct Pending {
  long firstBlock = 0;
  std::vector<char> blocks;                                  // consecutive fresh blocks
  std::vector<std::pair<off_t, std::vector<char>>> records;  // individual records
  std::vector<std::pair<off_t, std::vector<char>>> links;    // old last blocks
  std::vector<char> header;
};

// The text's lines as stored: a start byte (1 after an empty line), the
// characters, an end byte; the line ends CR LF or LF.
std::string storedLines(const std::string& text) {
  std::string stored;
  bool emptyBefore = false;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::size_t stop = end > at && text[end - 1] == '\r' ? end - 1 : end;
    if (stop == at) {
      emptyBefore = true;
    } else {
      stored += emptyBefore ? '\1' : '\0';
      stored.append(text, at, stop - at);
      stored += '\0';
      emptyBefore = false;
    }
    at = end + 1;
  }
  return stored;
}

std::uint16_t linkOf(const char* bytes) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8);
}

void setLink(char* bytes, long block) {
  bytes[0] = static_cast<char>(block & 0xFF);
  bytes[1] = static_cast<char>(block >> 8);
}

// The pad's last block, walked to through its chain: its number and bytes.
long lastBlock(int notes, long first, std::vector<char>& bytes) {
  long block = first;
  for (;;) {
    if (::pread(notes, bytes.data(), kBlock, static_cast<off_t>(block) * static_cast<off_t>(kBlock)) !=
        static_cast<ssize_t>(kBlock))
      fail("pread");
    long next = linkOf(bytes.data());
    if (next == 0) return block;
    block = next;
  }
}

// `stored` after the pad's text: into the old last block's free end (when
// the pad has one) and then fresh blocks, each linked from the one before.
// Returns the number of fresh blocks taken.
long placeText(Pending& batch, int notes, char* indivRecord, long highest, const std::string& stored) {
  std::size_t from = 0;
  char* linkTo = indivRecord + 90;
  long first = linkOf(linkTo);
  if (first > 0) {
    std::vector<char> last(kBlock);
    long block = lastBlock(notes, first, last);
    std::size_t used = kTextArea;
    while (used > 0 && last[2 + used - 1] == 0) --used;
    std::size_t room = used == 0 ? kTextArea : kTextArea - used - 1;  // the old end byte kept
    std::size_t at = used == 0 ? 0 : used + 1;
    from = std::min(room, stored.size());
    std::memcpy(last.data() + 2 + at, stored.data(), from);
    if (from < stored.size()) setLink(last.data(), highest + 1);
    batch.links.push_back({static_cast<off_t>(block) * static_cast<off_t>(kBlock), std::move(last)});
    linkTo = nullptr;
  }
  if (from == stored.size()) return 0;
  if (linkTo) setLink(linkTo, highest + 1);
  if (batch.blocks.empty()) {
    batch.firstBlock = highest + 1;
    batch.blocks.reserve(kBatchBytes + 256 * kBlock);  // a batch's blocks, never moved
  }
  long fresh = highest + 1;
  for (; from < stored.size(); ++fresh) {
    std::size_t piece = std::min(kTextArea, stored.size() - from);
    std::size_t at = batch.blocks.size();
    batch.blocks.resize(at + kBlock, 0);
    std::memcpy(batch.blocks.data() + at + 2, stored.data() + from, piece);
    from += piece;
    if (from < stored.size()) setLink(batch.blocks.data() + at, fresh + 1);
  }
  return fresh - (highest + 1);
}

// The batch's undo journal after the batches before it: every record's old
// bytes and a little more, written a megabyte at a time.
void writeJournal(const std::string& dir, const Pending& batch, bool group) {
  static off_t end = 0;
  static const std::vector<char> piece(1 << 20, 0);
  std::size_t size = batch.blocks.size() * 2 + batch.header.size() * 2;
  for (const auto& [offset, bytes] : batch.records) size += 2 * bytes.size();
  for (const auto& [offset, bytes] : batch.links) size += 2 * bytes.size();
  int out = openOrFail(dir + "NOTEIN.UND", O_WRONLY | O_CREAT);
  for (std::size_t written = 0; written < size; written += piece.size()) {
    writeAt(out, piece.data(), std::min(piece.size(), size - written), end);
    end += static_cast<off_t>(std::min(piece.size(), size - written));
  }
  flush(out, group);
  ::close(out);
}

void commit(const std::string& dir, Pending& batch, int indiv, int notes, bool group) {
  if (batch.records.empty()) return;
  writeJournal(dir, batch, group);
  writeAt(notes, batch.blocks.data(), batch.blocks.size(), static_cast<off_t>(batch.firstBlock * kBlock));
  flush(notes, group);
  writeAt(notes, batch.header.data(), batch.header.size(), 0);
  flush(notes, group);
  for (const auto& [offset, bytes] : batch.links) writeAt(notes, bytes.data(), bytes.size(), offset);
  for (const auto& [offset, bytes] : batch.records) writeAt(indiv, bytes.data(), bytes.size(), offset);
  flush(notes, group);
  flush(indiv, group);
  batch = Pending{};
}

// Reads the file 64 KB at a time, handing each piece to `take`.
template <class Take>
void readPieces(const std::string& path, Take take) {
  std::vector<char> buffer(65536);
  int in = openOrFail(path, O_RDONLY);
  for (ssize_t got; (got = ::read(in, buffer.data(), buffer.size())) > 0;)
    take(buffer.data(), static_cast<std::size_t>(got));
  ::close(in);
}

// Well-formed UTF-8, ASCII eight bytes at a time.
int utf8Read(const std::string& path) {
  int due = 0;
  bool wellFormed = true;
  readPieces(path, [&](const char* data, std::size_t size) {
    std::size_t at = 0;
    while (at < size) {
      if (due == 0 && at + 8 <= size) {
        std::uint64_t word;
        std::memcpy(&word, data + at, 8);
        if ((word & 0x8080808080808080ull) == 0) {
          at += 8;
          continue;
        }
      }
      auto byte = static_cast<unsigned char>(data[at++]);
      if (due > 0) {
        if ((byte & 0xC0) != 0x80) wellFormed = false;
        --due;
      } else if (byte >= 0xF0) {
        due = 3;
      } else if (byte >= 0xE0) {
        due = 2;
      } else if (byte >= 0xC0) {
        due = 1;
      } else if (byte >= 0x80) {
        wellFormed = false;
      }
    }
  });
  std::fprintf(stderr, "%s\n", wellFormed ? "UTF-8" : "not UTF-8");
  return 0;
}

// The first 704 lines as strings, then a count of the line ends after them.
int firstLines(const std::string& path) {
  std::vector<std::string> lines(1);
  std::size_t rest = 0;
  readPieces(path, [&](const char* data, std::size_t size) {
    std::size_t at = 0;
    while (lines.size() <= 704 && at < size) {
      const char* end = static_cast<const char*>(std::memchr(data + at, '\n', size - at));
      std::size_t stop = end ? static_cast<std::size_t>(end - data) : size;
      lines.back().append(data + at, stop - at);
      if (end) lines.emplace_back();
      at = end ? stop + 1 : size;
    }
    for (const char* next = data + at; (next = static_cast<const char*>(std::memchr(next, '\n', data + size - next)));
         ++next)
      ++rest;
  });
  std::fprintf(stderr, "%zu lines and %zu more\n", lines.size(), rest);
  return 0;
}

// The peak resident set, as the kernel counts it, to standard error.
int reportPeak(int status) {
  std::ifstream report("/proc/self/status");
  for (std::string line; std::getline(report, line);)
    if (line.rfind("VmHWM:", 0) == 0) std::fprintf(stderr, "%s\n", line.c_str());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--utf8-read") == 0) return reportPeak(utf8Read(argv[2]));
  if (argc == 3 && std::strcmp(argv[1], "--first-lines") == 0) return reportPeak(firstLines(argv[2]));
  if (argc < 4) {
    std::fprintf(stderr, "usage: notein-floor DATA_DIR TEXT_FILE noflush|group [BATCH]\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/", textPath = argv[2];
  const bool group = std::strcmp(argv[3], "group") == 0;
  const long batchSize = argc > 4 ? std::atol(argv[4]) : 1024;
  long individuals = 1;
  Pending batch;
  for (long rin = 1; rin <= individuals; ++rin) {
    repeatRoundTrip(rin);
    int indiv = openOrFail(dir + "indiv2.dat", O_RDWR);
    struct stat status;
    if (::fstat(indiv, &status) != 0) fail("fstat");
    individuals = static_cast<long>(status.st_size / static_cast<off_t>(kIndividual)) - 1;
    std::vector<char> record(kIndividual);
    const off_t recordAt = static_cast<off_t>(rin) * static_cast<off_t>(kIndividual);
    if (::pread(indiv, record.data(), kIndividual, recordAt) != static_cast<ssize_t>(kIndividual)) fail("pread");
    int notes = openOrFail(dir + "notes2.dat", O_RDWR);
    std::vector<char> header(kNotesRecord);
    if (::pread(notes, header.data(), kNotesRecord, 0) != static_cast<ssize_t>(kNotesRecord)) fail("pread");
    std::string text = readText(textPath);

    // The text after the pad's end, the header raised past its fresh blocks.
    long highest = std::atol((batch.header.empty() ? header : batch.header).data() + 1);
    highest += placeText(batch, notes, record.data(), highest, storedLines(text));
    std::string field = std::to_string(highest);
    field.resize(10, ' ');
    std::memcpy(header.data() + 1, field.data(), 10);
    batch.header = header;
    batch.records.push_back({recordAt, record});
    if (static_cast<long>(batch.records.size()) >= batchSize || batch.blocks.size() >= kBatchBytes || rin == individuals)
      commit(dir, batch, indiv, notes, group);
    ::close(notes);
    ::close(indiv);
  }
  removeRepeat();
  return reportPeak(0);
}
