/*
 * Checks what the selection draws for one candidate: RIN and name on row 4, birth or christening
 * on row 5, spouse or father on row 6, and the question on row 10. A test fills `db` and scripts
 * the keys, and one pass then writes the database to the memory file system and leaves its screen
 * for comparison. Records get RINs in the order they are added, from 1, which is why tables of
 * cases are read at `rin - 1`. The search by name comes in only where a second candidate or the
 * folding of accents matters.
 */
#include <string>

#include "select_fixture.h"

using console::Colour;
using console::keys::Enter;
using console::keys::Escape;
using console::keys::Up;
using paftools::packDate;
using session::Step;

namespace {

class CandidateDisplay : public SelectTest {
 protected:
  // Shows the candidate of `rin` and stops at the question.
  void show(int rin) {
    // The question gets no answer, so the pass ends in ScriptExhausted, which the fixture expects.
    // The candidate stays on the screen for the assertions, and show can be called again for
    // another RIN.
    screen.typeLine(std::to_string(rin));
    selectUntilWaiting();
  }
};

TEST_F(CandidateDisplay, ShowsRinNameDateAndFamilyInTheirColours) {
  int john = db.add({.surname = "Smith", .givenName = "John", .secondGivenName = "Paul",
                     .birth = packDate(1850, 3, 12)});
  int mary = db.add({.surname = "Jones", .givenName = "Mary", .sex = 'F'});
  db.marry(john, mary);
  // With bright in effect beforehand, the normal parts below prove that the display sets its own
  // colours.
  screen.setColour(Colour::Bright);
  show(john);
  EXPECT_EQ(screen.rowTrimmed(4), "         RIN  1         SMITH, John Paul");
  EXPECT_TRUE(allBright(4, 10, 7));
  EXPECT_TRUE(allBright(4, 25, 16));
  EXPECT_EQ(screen.rowTrimmed(5), std::string(24, ' ') + "Born :   12 Mar  1850");
  EXPECT_TRUE(allNormal(5, 25, 21));
  EXPECT_EQ(screen.rowTrimmed(6), std::string(24, ' ') + "Wife : JONES, Mary");
  EXPECT_TRUE(allNormal(6, 25, 19));
  EXPECT_EQ(screen.rowTrimmed(10), std::string(15, ' ') + "Is this the individual you want [Y/N] ?");
  // The question fills columns 16 to 55: 33 up to the bracket, the bright Y at 49, then six for
  // the rest with its trailing blank. That puts the cursor at 56.
  EXPECT_TRUE(allNormal(10, 16, 33));
  EXPECT_TRUE(allBright(10, 49, 1));
  EXPECT_TRUE(allNormal(10, 50, 6));
  EXPECT_EQ(screen.cursor(), (console::FieldSpot{10, 56}));
  EXPECT_EQ(screen.colour(), Colour::Normal);
  EXPECT_EQ(screen.tones(), 1);
  for (int row : {1, 2, 3, 7, 8, 9, 11}) EXPECT_EQ(screen.rowTrimmed(row), "") << row;
}

// A birth known by its year alone is still shown, and a record with neither date keeps a bare Born
// label. The third case shows the christening although a birth in 1992 is stored, so a stored
// birth does not settle the choice by itself. The last argument of 1 there gives the double year
// 1749/1750.
TEST_F(CandidateDisplay, DateLineShowsBirthOrChristening) {
  struct Case {
    paf::PafDate birth, christening;
    const char* line;
  } cases[] = {
      {packDate(1850, 3, 12), packDate(1850, 4, 1), "Born :   12 Mar  1850"},
      {{}, packDate(1791, 1, 5), "Chr  :   5 Jan  1791"},
      {packDate(1992, 1, 5), packDate(1749, 2, 10, paftools::Qualifier::About, 1), "Chr  : Abt  10 Feb  1749/1750"},
      {packDate(1900), packDate(1850, 4, 1), "Born :     1900"},
      {{}, {}, "Born :"},
  };
  for (const Case& c : cases) db.add({.surname = "Smith", .birth = c.birth, .christening = c.christening});
  // This bound must follow the table: a sixth case would be stored as RIN 6 but not shown.
  for (int rin = 1; rin <= 5; ++rin) {
    show(rin);
    EXPECT_EQ(screen.rowTrimmed(5), std::string(24, ' ') + cases[rin - 1].line) << rin;
  }
}

// The separators stay where a part of the name is empty: Solo alone gives the comma and two
// blanks. Only the surname goes to capitals, so byte 94 in a given name stays as it is while byte
// 81 in a surname becomes 9A.
TEST_F(CandidateDisplay, NameLineKeepsItsSeparatorsAndStoredBytes) {
  struct Case {
    paftools::Person person;
    std::string line;  // from column 25
  } cases[] = {
      {{.surname = "Smith", .givenName = "John"}, "SMITH, John "},
      {{.surname = "Solo"}, "SOLO,  "},
      {{.givenName = "Ann", .secondGivenName = "Lee"}, ", Ann Lee"},
      {{.surname = "Weber", .givenName = "J\x94rg"}, "WEBER, J\x94rg "},  // code page 437 bytes as stored
      {{.surname = "M\x81ller"}, "M\x9aLLER,  "},                        // an accented letter as its capital
  };
  for (const Case& c : cases) db.add(c.person);
  for (int rin = 1; rin <= 5; ++rin) {
    show(rin);
    const std::string& line = cases[rin - 1].line;
    // The trailing blanks count here, so text is used, as rowTrimmed would drop them. Two columns
    // more show that nothing stands right after the name.
    EXPECT_EQ(screen.text(4, 25, static_cast<int>(line.size()) + 2), line + "  ") << rin;
  }
}

// The label follows the sex of the spouse, not of the candidate: Pat with sex X is shown without
// one. Kid's marriage has no spouse, so the father from the parents' marriage is shown. A spouse
// without a name, as for Ned, leaves the line empty.
TEST_F(CandidateDisplay, FamilyLineNamesTheSpouseOrFather) {
  int john = db.add({.surname = "Smith", .givenName = "John", .sex = 'M'});
  int mary = db.add({.surname = "Jones", .givenName = "Mary", .sex = 'F'});
  int parents = db.marry(john, mary);
  int pat = db.add({.surname = "Doe", .givenName = "Pat", .sex = 'X'});
  int sam = db.add({.surname = "Roe", .givenName = "Sam", .sex = 'M'});
  db.person(sam).marriage = db.addMarriage(sam, pat);
  int kid = db.add({.surname = "Smith", .givenName = "Kid", .sex = 'M', .parentsMarriage = parents});
  db.person(kid).marriage = db.addMarriage(kid, 0);
  int lone = db.add({.surname = "Lone", .sex = 'M'});
  db.person(lone).marriage = db.addMarriage(lone, 0);
  int nemo = db.add({.sex = 'F'});
  int ned = db.add({.surname = "Roe", .givenName = "Ned", .sex = 'M'});
  db.marry(ned, nemo);
  int orphan = db.add({.surname = "Nobody", .sex = 'F'});

  struct Case {
    int rin;
    const char* line;
  } cases[] = {
      {john, "Wife : JONES, Mary "},  {mary, "Husband : SMITH, John "}, {sam, "DOE, Pat "},
      {kid, "Father : SMITH, John "}, {lone, ""},                        {ned, ""},
      {orphan, ""},
  };
  for (const Case& c : cases) {
    show(c.rin);
    // 24 columns of margin and 56 for the line make the full 80, so anything left over from the
    // previous candidate's longer line would fail here.
    EXPECT_EQ(screen.row(6), std::string(24, ' ') + c.line + std::string(56 - std::string(c.line).size(), ' '))
        << c.rin;
    EXPECT_EQ(screen.rowTrimmed(7), "") << c.rin;
  }
}

// From column 25 there is room for 56 characters. A line of 56 ends exactly in column 80 and stays
// on row 6, while one of 64 moves as a whole to column 1 of row 7 and leaves row 6 empty.
TEST_F(CandidateDisplay, FamilyLineLongerThanTheRowStartsRowSeven) {
  int husband = db.add({.surname = "Abcdefghijklmnopq", .givenName = "Bcdefghijklmnopqr",
                        .secondGivenName = "Cdefghijklmnopqrs", .sex = 'M'});
  int wife = db.add({.surname = "Short", .sex = 'F'});
  db.marry(husband, wife);
  int husband56 = db.add({.surname = "Smith", .sex = 'M'});
  int wife56 = db.add({.surname = "Defghijklmnopqrst", .givenName = "Efghijklmnopqrstu",
                       .secondGivenName = "Fghijklmnopq", .sex = 'F'});
  db.marry(husband56, wife56);

  show(wife);
  const std::string line64 = "Husband : ABCDEFGHIJKLMNOPQ, Bcdefghijklmnopqr Cdefghijklmnopqrs";
  ASSERT_EQ(line64.size(), 64u);
  EXPECT_EQ(screen.rowTrimmed(7), line64);
  EXPECT_TRUE(allNormal(7, 1, 64));
  EXPECT_EQ(screen.rowTrimmed(6), "");

  show(husband56);
  const std::string line56 = "Wife : DEFGHIJKLMNOPQRST, Efghijklmnopqrstu Fghijklmnopq";
  ASSERT_EQ(line56.size(), 56u);
  EXPECT_EQ(screen.row(6), std::string(24, ' ') + line56);
  EXPECT_EQ(screen.rowTrimmed(7), "");
}

TEST_F(CandidateDisplay, OnlyYesOrNoAnswersTheQuestion) {
  db.add({.surname = "Smith"});
  screen.typeLine("1");
  // The letters c, q and s answer other prompts of the selection but must do nothing here. The
  // single tone shows that ignored keys do not present the candidate again.
  screen.press({Enter, Escape, Up, console::keys::function(1), "c", "q", "s", "Y"});
  EXPECT_EQ(select(), Step::Append);
  EXPECT_EQ(screen.tones(), 1);
  screen.typeLine("1");
  screen.press("y");
  EXPECT_EQ(select(), Step::Append);
}

// The search offers Ned first, whose wife has no name, and N then C goes on to Tom. Tom's wife
// must appear, so nothing worked out for Ned may carry over.
TEST_F(CandidateDisplay, RelativeIsWorkedOutForEachCandidateOnItsOwn) {
  int ned = db.add({.surname = "Roe", .givenName = "Ned", .sex = 'M'});
  int nemo = db.add({.sex = 'F'});
  db.marry(ned, nemo);
  int tom = db.add({.surname = "Roe", .givenName = "Tom", .sex = 'M'});
  int ann = db.add({.surname = "Ash", .givenName = "Ann", .sex = 'F'});
  db.marry(tom, ann);
  typeNames("roe", "");
  screen.press({"n", "c"});
  selectUntilWaiting();
  EXPECT_EQ(s.settings.currentRin, tom);
  EXPECT_EQ(screen.text(6, 25, 15), "Wife : ASH, Ann");
}

// Accented surnames stored in code page 437 show each letter's own capital
// where the code page has one, and a letter without one as it is stored.
TEST_F(CandidateDisplay, AccentedSurnamesShowTheirOwnCapitals) {
  // In C++ a hex escape takes in every hex digit after it, so a new case whose next letter is a to
  // f needs its literal split in two.
  struct Case {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"M\x81ller", "M\x9aLLER"},         // Müller as MÜLLER
      {"\x94stberg", "\x99STBERG"},       // östberg as ÖSTBERG
      {"\x99stberg", "\x99STBERG"},       // a capital stays
      {"Jim\x82nez", "JIM\x90NEZ"},       // é as É
      {"Nu\xa4o", "NU\xa5O"},             // ñ as Ñ
      {"\x86s\x91r", "\x8fS\x92R"},       // å and æ
      {"Gar\x87on", "GAR\x80ON"},         // ç as Ç
      {"B\x8arard", "B\x8aRARD"},         // è has no capital here
      {"L\x85nge", "L\x85NGE"},           // nor à
      {"Ch\x83teau", "CH\x83TEAU"},       // nor â
  };
  for (const Case& c : cases) db.add({.surname = c.stored, .givenName = "Anna"});
  for (int rin = 1; rin <= static_cast<int>(std::size(cases)); ++rin) {
    show(rin);
    // The name, seven characters for the comma, given name and blanks, and the padding add up to
    // 20 columns. A shown surname may have 13 characters at most, or the unsigned subtraction
    // wraps round.
    EXPECT_EQ(screen.text(4, 25, 20), std::string(cases[rin - 1].shown) + ", Anna " +
                                          std::string(20 - std::string(cases[rin - 1].shown).size() - 7, ' '))
        << rin;
  }
}

// The display alone changes: the search folds the typed name as before and
// finds the stored one.
TEST_F(CandidateDisplay, TheSearchStillFindsAccentedNames) {
  // Smith comes first so that the match is RIN 2, which proves that the scan passed over a record
  // that does not fit.
  db.add({.surname = "Smith", .givenName = "John"});
  db.add({.surname = "M\x81ller", .givenName = "Anna"});
  typeNames("m\x81ller", "anna");
  selectUntilWaiting();
  EXPECT_EQ(screen.text(4, 25, 13), "M\x9aLLER, Anna ");
  EXPECT_EQ(s.settings.currentRin, 2);
}

}  // namespace
