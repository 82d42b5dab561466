// Random texts in every character set, each imported into a small database
// held in memory (a new pad and pads ending at random places, one individual
// and all of them) and surveyed; one line per text with digests of the stored
// bytes, of the log and of the survey's screens. Two builds that print the
// same lines store every text alike.
//
//   stored-bytes-digest FIRST COUNT
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <random>
#include <string>

#include "console/virtual_console.h"
#include "dos/memory_file_system.h"
#include "screen_test.h"
#include "session/session.h"

namespace {

const std::string kDataDir = "C:\\PAF\\";
const std::string kTextFile = "C:\\TEXT\\FAMILY.TXT";

// Each byte is mixed in by xor and then multiplied, wrapping at 64 bits, so the order of the bytes
// matters as well as their values. Going through unsigned char keeps a byte above 0x7F from being
// sign-extended into the upper bits.
std::uint64_t digestOf(const std::string& bytes, std::uint64_t h = 1469598103934665603ull) {
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}
std::string asString(const dos::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The log without its count of stored lines, which counts only the lines
// stored since empty lines no longer count (LOG_AS_IS=1 keeps it).
std::string withoutStoredCount(std::string log) {
  if (std::getenv("LOG_AS_IS")) return log;
  const std::string field = "lines stored ";
  // "lines stored 12" becomes "lines stored #". The search goes on one character after the last
  // find, so a field already replaced is not found again.
  for (std::size_t at = log.find(field); at != std::string::npos; at = log.find(field, at + 1)) {
    std::size_t end = at + field.size();
    while (end < log.size() && log[end] >= '0' && log[end] <= '9') ++end;
    log.replace(at + field.size(), end - at - field.size(), "#");
  }
  return log;
}

using Random = std::mt19937_64;
// n must not be 0, so callers that pass a text's size test for an empty text first. The sequence
// of mt19937_64 is fixed by the C++ standard and the remainder adds nothing of the library's own,
// so a seed gives the same text in each build; the standard distributions do not promise that.
std::size_t below(Random& r, std::size_t n) { return static_cast<std::size_t>(r() % n); }

// 0xE9 becomes C3 A9: 0xC0 with the upper bits (3), then 0x80 with the lower six (0x29).
// Surrogates are not checked for; randomCharacter makes none.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) out += static_cast<char>(c);
  else if (c < 0x800) { out += static_cast<char>(0xC0 | (c >> 6)); out += static_cast<char>(0x80 | (c & 0x3F)); }
  else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12)); out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18)); out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F)); out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// 0x1F600 is the only character here, and in randomCharacter as a whole, above 0xFFFF: without it
// no text would hold a four-byte UTF-8 character or a UTF-16 surrogate pair.
const char32_t kInteresting[] = {0xE9, 0xC9, 0xFC, 0xDF, 0x2019, 0x201C, 0x201D, 0x2014, 0x2013, 0x2026, 0xA0,
                                 0x301, 0x4E2D, 0x1F600, 0x2550, 0x2502, 0x250C, 0xFEFF, 0x200B, 0xC6, 0x153,
                                 0x20AC, 0x2122, 0x3A9, 0x436, 0xB5, 0xFF, 0x9D, 0x85, 0x7F, 0x1B, 0x7};

char32_t randomCharacter(Random& r, int kind) {
  std::size_t roll = below(r, 100);
  // kind must be 0 to 2: printable ASCII then takes 70, 60 or 50 rolls in 100, and the blanks of
  // the next line take what is left below 78.
  if (roll < static_cast<std::size_t>(70 - kind * 10)) return static_cast<char32_t>(0x20 + below(r, 0x5F));
  if (roll < 78) return ' ';
  if (roll < 81) return '\t';
  // These codes include NUL, LF, CR and Ctrl-Z, so a line may break, or the text end, in the
  // middle of what was meant as one line.
  if (roll < 83) return static_cast<char32_t>(below(r, 0x20));
  if (roll < 95) return kInteresting[below(r, std::size(kInteresting))];
  return static_cast<char32_t>(0x80 + below(r, 0x2F80));
}

std::string lineEnd(Random& r, int style) {
  // Styles 0 to 2 keep one line end for the whole text; style 3 draws one anew for each line,
  // which mixes them.
  int pick = style < 3 ? style : static_cast<int>(below(r, 3));
  return pick == 0 ? "\r\n" : pick == 1 ? "\n" : "\r";
}

// The characters of a random text, as lines.
std::u32string randomCharacters(Random& r, int kind) {
  // About one text in 50 is long, with 600 to 899 lines; the others have at most 29 and may have
  // none.
  std::size_t lines = below(r, 50) == 0 ? 600 + below(r, 300) : below(r, 30);
  int style = static_cast<int>(below(r, 4));
  std::u32string text;
  for (std::size_t i = 0; i < lines; ++i) {
    // One line in eight may run to 399 characters; of the others one in six is empty and the rest
    // stay below 90.
    std::size_t length = below(r, 8) == 0 ? below(r, 400) : below(r, 6) == 0 ? 0 : below(r, 90);
    for (std::size_t k = 0; k < length; ++k) text += randomCharacter(r, kind);
    // The last line goes without a line end one time in three.
    if (i + 1 < lines || below(r, 3) != 0) for (char c : lineEnd(r, style)) text += static_cast<char32_t>(c);
  }
  // The place drawn is below the size, so at least one character follows the mark.
  if (below(r, 40) == 0 && !text.empty()) text.insert(below(r, text.size()), 1, 26);  // Ctrl-Z
  if (below(r, 200) == 0 && !text.empty()) text.insert(below(r, text.size()), 1, 0);  // NUL
  return text;
}

std::string randomText(Random& r) {
  int kind = static_cast<int>(below(r, 6));
  std::u32string characters = randomCharacters(r, kind % 3);
  std::string bytes;
  switch (kind) {
    case 0:  // ASCII, or nearly
      // 0xE9 is 233, and 233 % 26 is 25, so it turns into 'z'.
      for (char32_t c : characters) bytes += static_cast<char>(c < 0x80 ? c : 'a' + c % 26);
      break;
    case 1: case 2:  // UTF-8, a mark in front now and then, broken now and then
      if (below(r, 5) == 0) bytes += "\xEF\xBB\xBF";
      for (char32_t c : characters) appendUtf8(bytes, c);
      // The three places are drawn from all the bytes, so a line end or the mark in front may be
      // overwritten too.
      if (kind == 2 && !bytes.empty())
        for (int k = 0; k < 3; ++k) bytes[below(r, bytes.size())] = static_cast<char>(0x80 + below(r, 0x80));
      break;
    case 3:  // single bytes: Windows-1252 or code page 437
      // 0x2019 becomes the byte 0x99. Which character that is depends on the set the text is read
      // in; the one drawn is not kept.
      for (char32_t c : characters) bytes += static_cast<char>(c < 0x80 ? c : 0x80 + c % 0x80);
      break;
    case 4: case 5: {  // UTF-16 with its mark
      bool little = kind == 4;
      bytes += little ? "\xFF\xFE" : "\xFE\xFF";
      auto unit = [&](std::uint16_t u) {
        char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        bytes += little ? std::string{lo, hi} : std::string{hi, lo};
      };
      for (char32_t c : characters) {
        if (c >= 0x10000) {
          // 0x1F600 less 0x10000 is 0xF600: its upper ten bits (0x3D) give D83D, its lower ten
          // (0x200) give DE00.
          unit(static_cast<std::uint16_t>(0xD800 + ((c - 0x10000) >> 10)));
          unit(static_cast<std::uint16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
          unit(static_cast<std::uint16_t>(c));
        }
      }
      if (below(r, 10) == 0) unit(0xD800);  // a lone surrogate
      if (below(r, 10) == 0) bytes += 'x';  // an odd last byte
      break;
    }
  }
  return bytes;
}

// notes2.dat: the header and record 2, then a pad of two blocks for RIN 2
// whose last block holds `fill` bytes, and a one-block pad for RIN 3.
dos::Bytes notesWithPads(std::size_t fill, std::size_t fill3) {
  // fill and fill3 must be at most 254, the bytes a block has after its first two; more would run
  // into the next block or past the end of the file.
  dos::Bytes file(256 * 4, 0);
  std::string header = "3         ";
  std::copy(header.begin(), header.end(), file.begin() + 1);
  // The first two bytes of a block name the block that follows it, low byte first: block 1 leads
  // on to block 2, and the zeros left in blocks 2 and 3 end their pads.
  auto block = [&](int b) { return file.begin() + 256 * b; };
  *block(1) = 2;
  for (std::size_t k = 0; k < 254; ++k) *(block(1) + 2 + k) = k % 17 == 0 ? 0 : 'a' + k % 26;
  for (std::size_t k = 0; k < fill; ++k) *(block(2) + 2 + k) = k % 11 == 0 ? 0 : 'A' + k % 26;
  for (std::size_t k = 0; k < fill3; ++k) *(block(3) + 2 + k) = k % 13 == 0 ? 0 : 'n' + k % 7;
  return file;
}

dos::Bytes individuals() {
  dos::Bytes file(92 * 4, 0);
  for (std::size_t k = 0; k < file.size(); ++k) file[k] = static_cast<std::uint8_t>('0' + k % 40);
  // The last two bytes of a record hold the first block of its pad, low byte first; the high byte
  // is set to 0, so block must stay below 256. RIN 1 gets 0 and so starts without a pad.
  auto ref = [&](int rin, int block) { file[92 * rin + 90] = static_cast<std::uint8_t>(block); file[92 * rin + 91] = 0; };
  ref(1, 0);
  ref(2, 1);
  ref(3, 3);
  return file;
}

struct Result {
  std::uint64_t database, log, screen;
};

void setUp(dos::MemoryFileSystem& files, session::Session& s, const std::string& text, std::size_t fill,
           std::size_t fill3) {
  files.addDirectory(kDataDir);
  files.addDirectory("C:\\TEXT\\");
  files.setFile(kDataDir + "indiv2.dat", individuals());
  files.setFile(kDataDir + "notes2.dat", notesWithPads(fill, fill3));
  files.setFile(kTextFile, std::string_view(text));
  // A fixed time, so that nothing taken from the clock can make two runs differ.
  s.clock = [] { return std::string("2026-01-01 00:00:00"); };
  chooseFiles(s.settings, kDataDir, kTextFile);
  s.settings.textDir = "C:\\TEXT\\";
  s.settings.textName = "FAMILY.TXT";
}

Result importOnce(const std::string& text, std::size_t fill, std::size_t fill3, bool all, double rin) {
  console::VirtualConsole screen;
  dos::MemoryFileSystem files;
  session::Session s{screen, files};
  setUp(files, s, text, fill, fill3);
  s.settings.importMode = all ? "A" : "S";
  s.settings.currentRin = all ? 1 : rin;
  // The keys have to be queued before the run, as nothing presses one later; a wait that finds
  // none left throws ScriptExhausted.
  for (int k = 0; k < 6; ++k) screen.press(console::Key{'Y'});
  append::ImportRun run;
  session::Step at = runUntilWaiting(s, run, session::Step::Append);
  if (std::getenv("DIGEST_SHOW")) std::fprintf(stderr, "%d\n%s\n%s\n", static_cast<int>(at), screen.dump().c_str(), asString(files.bytes(kDataDir + "NOTEIN.LOG")).c_str());
  // Both files go into one digest, so a changed reference to a pad shows as well as a changed pad.
  std::string database = asString(files.bytes(kDataDir + "notes2.dat")) + asString(files.bytes(kDataDir + "indiv2.dat"));
  return {digestOf(database), digestOf(withoutStoredCount(asString(files.bytes(kDataDir + "NOTEIN.LOG")))), digestOf(screen.dump())};
}

std::uint64_t surveyOnce(const std::string& text) {
  console::VirtualConsole screen;
  dos::MemoryFileSystem files;
  session::Session s{screen, files};
  setUp(files, s, text, 0, 0);
  for (int k = 0; k < 4; ++k) screen.press(console::Key{'P'});
  append::ImportRun run;
  session::Step waiting = runUntilWaiting(s, run, session::Step::Survey);
  // The step is digested with the screen, so two runs that show the same but stop in different
  // steps still differ.
  return digestOf(screen.dump() + std::to_string(static_cast<int>(waiting)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: stored-bytes-digest FIRST COUNT\n");
    return 2;
  }
  long first = std::atol(argv[1]), count = std::atol(argv[2]);
  for (long seed = first; seed < first + count; ++seed) {
    // Each text has a generator seeded with its own number, so its line can be had alone: FIRST 57
    // and COUNT 1 print the same line as a longer run does for 57.
    Random r(static_cast<std::uint64_t>(seed));
    std::string text = randomText(r);
    std::size_t fill = below(r, 255), fill3 = below(r, 255);
    // RIN 1, 2 or 3: no pad yet, a pad of two blocks, or a pad of one.
    Result one = importOnce(text, fill, fill3, false, static_cast<double>(1 + below(r, 3)));
    Result all = importOnce(text, fill, fill3, true, 1);
    // After the seed come pairs, one individual before all of them: databases, logs, screens. The
    // survey's digest stands last.
    std::printf("%ld %016llx %016llx %016llx %016llx %016llx %016llx %016llx\n", seed,
                static_cast<unsigned long long>(one.database), static_cast<unsigned long long>(all.database),
                static_cast<unsigned long long>(one.log), static_cast<unsigned long long>(all.log),
                static_cast<unsigned long long>(one.screen), static_cast<unsigned long long>(all.screen),
                static_cast<unsigned long long>(surveyOnce(text)));
  }
  return 0;
}
