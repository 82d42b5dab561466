/*
 * Checks the rules for DOS names on plain strings, with no file system: splitting into parts,
 * folding to one comparable spelling, and telling device names from file names.
 */
#include <gtest/gtest.h>

#include "dos/dos_name.h"

using namespace dos;

namespace {

struct NameCase {
  const char* typed;
  bool absolute;
  std::vector<std::string> parts;
  bool refused;
};

}  // namespace

TEST(DosNames, SeparatorsDrivesAndRefusedNames) {
  const NameCase cases[] = {
      {"C:\\PAF\\indiv2.dat", true, {"PAF", "indiv2.dat"}, false},
      {"C:indiv2.dat", false, {"indiv2.dat"}, false},
      {"d:/data\\paf//x.txt", true, {"data", "paf", "x.txt"}, false},
      {"PAF\\SUB/notes2.dat", false, {"PAF", "SUB", "notes2.dat"}, false},
      {"REPEAT.$$$", false, {"REPEAT.$$$"}, false},
      {"my notes.txt", false, {"my notes.txt"}, false},
      {"", false, {}, true},
      {"C:", false, {}, true},
      {"C:\\", true, {}, true},
      {"PAF\\", false, {"PAF"}, true},
      {"a*b.txt", false, {"a*b.txt"}, true},
      {"what?.txt", false, {"what?.txt"}, true},
      {"PAF\\x:y", false, {"PAF", "x:y"}, true},
      {"1:x", false, {"1:x"}, true},
      {"a|b", false, {"a|b"}, true},
      {"tab\there", false, {"tab\there"}, true},
  };
  for (const NameCase& c : cases) {
    DosName name = splitDosName(c.typed);
    EXPECT_EQ(name.absolute, c.absolute) << c.typed;
    EXPECT_EQ(name.parts, c.parts) << c.typed;
    // A refused name still has its other fields checked: "PAF\" keeps the part PAF, and "C:\" is
    // absolute with no parts. The problem text alone tells refusal.
    EXPECT_EQ(!name.problem.empty(), c.refused) << c.typed;
  }
}

TEST(DosNames, EverySpellingFoldsToOneName) {
  // Folding drops the drive and the leading separator, so an absolute name and a relative one can
  // fold alike.
  EXPECT_EQ(foldedDosName("C:\\Paf\\indiv2.dat"), "PAF/INDIV2.DAT");
  EXPECT_EQ(foldedDosName("paf/INDIV2.Dat"), "PAF/INDIV2.DAT");
  // Letters a to z change; the braces just after z and the byte 0x80 stay.
  EXPECT_EQ(dosUpper("abz{}\x80"), "ABZ{}\x80");
}

TEST(DosNames, DeviceNamesInAnyCaseAndWithAnExtension) {
  // The extension and a trailing space do not hide a device.
  for (const char* device : {"CON", "nul", "Aux", "PRN", "COM1", "com9", "LPT1", "lpt3.txt", "NUL.DAT", "CLOCK$", "con "})
    EXPECT_TRUE(dos::isDosDeviceName(device)) << device;
  // The whole stem must match: COM0 and LPT10 fall outside the single digits 1 to 9.
  for (const char* file : {"CONS", "NULL", "COM", "COM0", "LPT10", "AUX1.TXT", "CON_", "XNUL", "INDIV2.DAT", ""})
    EXPECT_FALSE(dos::isDosDeviceName(file)) << file;
}
