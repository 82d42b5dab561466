#include <memory>
#include <vector>

#include "select/select.h"
#include "select_fixture.h"

using console::Colour;
using console::keys::Enter;
using console::keys::Escape;
using console::keys::Up;
using session::Step;

namespace {

class NameSearch : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    db.add({.surname = "Smith", .givenName = "John", .secondGivenName = "Paul"});  // 1
    db.add({.surname = "Jones", .givenName = "Mary", .sex = 'F'});                // 2
    db.add({.surname = "SMITH", .givenName = "Ann", .sex = 'F'});                 // 3
    db.add({.surname = "Brown", .givenName = "Paul", .secondGivenName = "Orphan"});  // 4
    db.add({.surname = "smith", .givenName = "john"});                           // 5
    db.add({.surname = "Name", .givenName = "Ed"});                              // 6
  }

  // Rejects `count` candidates with N and C.
  void passOver(int count) {
    for (int i = 0; i < count; ++i) screen.press({"n", "c"});
  }
};

TEST_F(NameSearch, LowerCaseLastNameFindsTheMixedCaseSurname) {
  typeNames("smith", "john");
  screen.press("y");
  EXPECT_EQ(select(), Step::Append);
  EXPECT_EQ(s.settings.currentRin, 1);
  EXPECT_EQ(screen.text(4, 10, 7), "RIN  1 ");
  EXPECT_EQ(screen.text(4, 25, 16), "SMITH, John Paul");
  EXPECT_EQ(files.openCount(), 0u);
}

TEST_F(NameSearch, NamesakesAreOfferedInRinOrderEachOnce) {
  const double expected[] = {1, 3, 5};
  for (int passed = 0; passed < 3; ++passed) {
    typeNames("Smith", "");
    passOver(passed);
    selectUntilWaiting();
    EXPECT_EQ(s.settings.currentRin, expected[passed]);
    EXPECT_EQ(screen.text(4, 10, 7), "RIN  " + console::plainNumberText(expected[passed]) + " ");
  }
}

TEST_F(NameSearch, NotFoundAfterTheLastRejectedCandidateKeepsItOnScreen) {
  typeNames("smith", "");
  passOver(3);
  selectUntilWaiting();
  EXPECT_EQ(screen.tones(), 3);
  EXPECT_EQ(screen.text(4, 25, 12), "SMITH, John ");  // one record for both spellings
  EXPECT_EQ(screen.row(10), std::string(23, ' ') + "SMITH,  not found." + std::string(39, ' '));
  EXPECT_TRUE(allNormal(10, 24, 40));
  EXPECT_EQ(screen.rowTrimmed(14), "                   Press <S>earch again or <Q>uit.");
  EXPECT_TRUE(allNormal(14, 20, 31));
}

TEST_F(NameSearch, WalkThatFailsShowsNotFoundInBrightUnderTheForm) {
  struct Case {
    const char* last;
    const char* first;
    const char* line;
  } cases[] = {
      {"SMITH ", "John", "SMITH , John not found."},   // stored names are trimmed, keys are not
      {"smith", "  ", "SMITH,    not found."},        // blanks count as a first name
      {"Smyth", "", "SMYTH,  not found."},
      {"smith", "xavier", "SMITH, Xavier not found."},  // only the first letter folded
      {" smith", "JOHN", " SMITH, JOHN not found."},
  };
  for (const Case& c : cases) {
    screen.clear();
    typeNames(c.last, c.first);
    selectUntilWaiting();
    EXPECT_EQ(screen.text(10, 24, 40), c.line + std::string(40 - std::string(c.line).size(), ' ')) << c.line;
    EXPECT_TRUE(allBright(10, 24, std::string(c.line).size())) << c.line;
    EXPECT_TRUE(allBright(14, 20, 31)) << c.line;
    EXPECT_EQ(screen.text(1, 20, 25), "NOTES TO PRINT or TRANFER");
    EXPECT_EQ(screen.tones(), 0);
  }
}

TEST_F(NameSearch, NoMatchAfterAScanShowsNotFoundInNormal) {
  struct Case {
    const char* last;
    const char* first;
    const char* line;
  } cases[] = {
      {"smith", "paul", "SMITH, Paul not found."},  // John Smith's second given name is not compared
      {"orphan", "", "ORPHAN,  not found."},      // in the tree, but nobody's surname
  };
  for (const Case& c : cases) {
    screen.clear();
    typeNames(c.last, c.first);
    selectUntilWaiting();
    EXPECT_EQ(screen.text(10, 24, 40), c.line + std::string(40 - std::string(c.line).size(), ' ')) << c.line;
    EXPECT_TRUE(allNormal(10, 24, 40)) << c.line;
    EXPECT_TRUE(allNormal(14, 20, 31)) << c.line;
    EXPECT_EQ(screen.tones(), 0);
  }
}

TEST_F(NameSearch, EmptyDatabaseOffersNobody) {
  db.setHighestRinText("");
  typeNames("smith", "");
  selectUntilWaiting();
  EXPECT_EQ(screen.text(10, 24, 18), "SMITH,  not found.");
  EXPECT_EQ(screen.tones(), 0);
}

TEST_F(NameSearch, HighestRinBeyondTheFileScansOnlyTheRecordsHeld) {
  db.setHighestRinText("999999999");
  typeNames("smith", "");
  passOver(3);
  selectUntilWaiting();
  EXPECT_EQ(screen.text(10, 24, 18), "SMITH,  not found.");
  EXPECT_EQ(screen.tones(), 3);
}

TEST_F(NameSearch, KeyNameIsLookedForLeftOfTheRoot) {
  typeNames("name", "");
  selectUntilWaiting();
  EXPECT_EQ(s.settings.currentRin, 6);
  EXPECT_EQ(screen.text(4, 25, 9), "NAME, Ed ");
}

TEST_F(NameSearch, RejectingInSearchModeAsksContinueOrQuit) {
  typeNames("smith", "john");
  screen.press({"N", Enter, Escape, Up, "y", "n", "s"});
  selectUntilWaiting();
  EXPECT_EQ(screen.row(10), std::string(23, ' ') + "<C>ontinue or <Q>uit ?" + std::string(35, ' '));
  EXPECT_TRUE(allNormal(10, 15, 10));
  EXPECT_TRUE(allBright(10, 25, 1));
  EXPECT_TRUE(allNormal(10, 26, 13));
  EXPECT_TRUE(allBright(10, 39, 1));
  EXPECT_TRUE(allNormal(10, 40, 6));
  EXPECT_EQ(screen.cursor(), (console::FieldSpot{10, 46}));
  EXPECT_EQ(s.settings.currentRin, 1);
}

TEST_F(NameSearch, QuitAtTheContinueQuestionFinishesWithoutTheTitle) {
  for (const char* key : {"q", "Q"}) {
    s.settings.quitRequested = false;
    typeNames("smith", "");
    screen.press({"n", key});
    EXPECT_EQ(select(), Step::FinishUntitled);
    EXPECT_TRUE(s.settings.quitRequested);
    EXPECT_EQ(files.openCount(), 0u);
  }
}

TEST_F(NameSearch, LaterNamesakeCanBeTaken) {
  typeNames("SMITH", "JOHN");
  screen.press({"n", "C", "Y"});
  EXPECT_EQ(select(), Step::Append);
  EXPECT_EQ(s.settings.currentRin, 5);
  EXPECT_EQ(screen.tones(), 2);
}

TEST_F(NameSearch, SearchAgainPromptAfterNotFound) {
  struct Case {
    const char* key;
    Step next;
    bool quit;
  } cases[] = {{"s", Step::SelectIndividual, false}, {"S", Step::SelectIndividual, false},
               {"q", Step::FinishUntitled, true}, {"Q", Step::FinishUntitled, true}};
  for (const Case& c : cases) {
    s.settings.quitRequested = false;
    typeNames("nobody", "");
    screen.press({Enter, Up, console::keys::function(3), "y", "n", c.key});
    EXPECT_EQ(select(), c.next) << c.key;
    EXPECT_EQ(s.settings.quitRequested, c.quit) << c.key;
    EXPECT_EQ(screen.keysLeft(), 0u);
    EXPECT_EQ(files.openCount(), 0u);
  }
}

TEST_F(NameSearch, SearchAgainAfterAFailedWalkRedrawsTheFormWithABrightTitle) {
  typeNames("nobody", "");
  screen.press("s");
  EXPECT_EQ(select(), Step::SelectIndividual);
  selectUntilWaiting();
  EXPECT_TRUE(allBright(1, 20, 25));
  EXPECT_EQ(screen.rowTrimmed(10), "");
}

TEST_F(NameSearch, SearchAgainAfterAScanRedrawsTheFormWithANormalTitle) {
  typeNames("orphan", "");
  screen.press("s");
  EXPECT_EQ(select(), Step::SelectIndividual);
  selectUntilWaiting();
  EXPECT_TRUE(allNormal(1, 20, 25));
}

// Names as the database holds them, in code page 437: ü 0x81, Ü 0x9A, é 0x82,
// É 0x90, ö 0x94, Ö 0x99, Å 0x8F, í 0xA1.
class AccentedNameSearch : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    db.add({.surname = "M\x81ller", .givenName = "J\x81rgen"});            // 1
    db.add({.surname = "\x99" "berg", .givenName = "\x8Fsa", .sex = 'F'});  // 2
    db.add({.surname = "B\x82rard", .givenName = "Ren\x82"});             // 3
    db.add({.surname = "Garc\xA1" "a", .givenName = "Jos\x82"});          // 4
    db.add({.surname = "M\x9ALLER", .givenName = "Hans"});                // 5: the same name in capitals
    db.add({.surname = "Smith", .givenName = "Jose"});                   // 6
    db.add({.surname = "Strau\xE1", .givenName = "Karl"});               // 7: ß
    db.add({.surname = "van Dyke", .givenName = "Anna", .sex = 'F'});     // 8
    db.add({.surname = "de\xFFla\xFF" "Cruz", .givenName = "Rosa", .sex = 'F'});  // 9: no-break spaces
    db.add({.surname = "Schroeder", .givenName = "Ute", .sex = 'F'});   // 10: ö spelled out
  }
};

TEST_F(AccentedNameSearch, ANameIsFoundInAnyCaseAndWithoutItsAccents) {
  struct Case {
    std::string last, first;
    double rin;
    std::string shown;
  } cases[] = {
      {"M\x9ALLER", "", 1, "M\x9ALLER, J\x81rgen "},  // MÜLLER: the capital is the small letter's
      {"M\x81ller", "", 1, "M\x9ALLER, J\x81rgen "},
      {"m\x81ller", "j\x81rgen", 1, "M\x9ALLER, J\x81rgen "},
      {"Muller", "", 1, "M\x9ALLER, J\x81rgen "},     // no Muller in the tree: without accents
      {"MULLER", "JURGEN", 1, "M\x9ALLER, J\x81rgen "},
      {"\x94" "berg", "", 2, "\x99" "BERG, \x8Fsa "},     // öberg
      {"B\x90RARD", "REN\x90", 3, "B\x90RARD, Ren\x82 "},  // BÉRARD, RENÉ: the last letter is kept
      {"garcia", "Jos\x82", 4, "GARC\xA1" "A, Jos\x82 "},   // í has no capital in the code page
      {"oberg", "asa", 2, "\x99" "BERG, \x8Fsa "},
      {"STRAUSS", "", 7, "STRAU\xE1, Karl "},                   // ß spelled out
      // A no-break space (Alt+255, or pasted) and a blank are the same.
      {"van\xFF" "dyke", "", 8, "VAN DYKE, Anna "},
      {"De La Cruz", "", 9, "DE\xFFLA\xFF" "CRUZ, Rosa "},
      // German spells an umlaut out with an e where it cannot write it.
      {"Mueller", "Juergen", 1, "M\x9ALLER, J\x81rgen "},
      {"OEBERG", "", 2, "\x99" "BERG, \x8Fsa "},
      {"Schr\x94" "der", "", 10, "SCHROEDER, Ute "},
  };
  for (const Case& c : cases) {
    screen.clear();
    typeNames(c.last, c.first);
    screen.press("y");
    EXPECT_EQ(select(), Step::Append) << c.last;
    EXPECT_EQ(s.settings.currentRin, c.rin) << c.last;
    EXPECT_EQ(screen.text(4, 25, c.shown.size()), c.shown) << c.last;
  }
}

TEST_F(AccentedNameSearch, EveryRecordOfTheNameInAnyCaseIsOffered) {
  // Müller and MÜLLER are two records, in two places of the tree.
  for (const char* typed : {"M\x9ALLER", "m\x81ller", "MULLER"}) {
    typeNames(typed, "");
    screen.press({"n", "c"});
    selectUntilWaiting();
    EXPECT_EQ(s.settings.currentRin, 5) << typed;
    EXPECT_EQ(screen.text(4, 25, 12), "M\x9ALLER, Hans") << typed;
  }
}

TEST_F(AccentedNameSearch, ANameInTheTreeIsFoundAsTypedBeforeAnyWithoutAccents) {
  typeNames("smith", "JOSE");  // Jose is in the tree: José is not offered
  screen.press({"n", "c"});
  selectUntilWaiting();
  EXPECT_EQ(s.settings.currentRin, 6);
  EXPECT_EQ(screen.text(10, 24, 22), "SMITH, JOSE not found.");
}

TEST_F(AccentedNameSearch, TheNotFoundLineShowsTheNamesAsTyped) {
  struct Case {
    std::string last, first, line;
  } cases[] = {
      {"M\x9ALLER", "Xaver", "M\x9ALLER, Xaver not found."},
      {"m\x81ller", "\x82mile", "M\x9ALLER, \x90mile not found."},
      {"\x94stlund", "", "\x99STLUND,  not found."},
      {"Ib\xA0\xA4" "ez", "", "IB\xA0\xA5" "EZ,  not found."},  // á has no capital; ñ has Ñ
  };
  for (const Case& c : cases) {
    screen.clear();
    typeNames(c.last, c.first);
    selectUntilWaiting();
    EXPECT_EQ(screen.text(10, 24, 40), c.line + std::string(40 - c.line.size(), ' ')) << c.line;
  }
}

// A name from the command line, in the system's UTF-8, as the name fields
// take it: the database's letters as its bytes, others in their plain form,
// bytes that are no UTF-8 as they are; nothing when no letter of it is left.
TEST(TypedName, IsTheNameAsTheFieldsTakeIt) {
  struct Case {
    const char* typed;
    std::optional<std::string> name;
  } cases[] = {
      {"M\xC3\xBCller", "M\x81ller"},
      {"Mu\xCC\x88ller", "M\x81ller"},               // its accent apart
      {"\xC5\x81ukasz", "Lukasz"},                    // code page 437 lacks it
      {"O\xE2\x80\x99" "Brien", "O'Brien"},           // a typographic apostrophe
      {"van\xC2\xA0" "Dyke", "van\xFF" "Dyke"},         // a no-break space, as Alt+255 types it
      {"M\x81ller", "M\x81ller"},                      // code page 437 already
      {"", ""},
      {"\xE6\x9D\x8E", std::nullopt},
      {"\xF0\x9F\x98\x80", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(selection::typedName(c.typed), c.name) << c.typed;
}

// A candidate whose husband's RIN is damaged (negative) fails while it is
// being read, leaving on screen what was drawn before it.
class SearchFailure : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    db.add({.surname = "Smith", .givenName = "John"});
    int ann = db.add({.surname = "Smith", .givenName = "Ann", .sex = 'F'});
    int tom = db.add({.surname = "Brown", .givenName = "Tom"});
    db.marry(tom, ann);
    writeDatabase();
    dos::Bytes marriages = files.bytes("PAF\\marr2.dat");
    marriages[28] = 0xFB;  // husbandRin of marriage 1: -5
    marriages[29] = 0xFF;
    files.setFile("PAF\\marr2.dat", marriages);
  }
};

TEST_F(SearchFailure, SearchingIsShownUnderTheFormBeforeTheScan) {
  typeNames("smith", "ann");
  EXPECT_THROW(selection::selectIndividual(s), dos::Failure);
  EXPECT_EQ(screen.text(4, 43, 5), "smith");
  EXPECT_EQ(screen.row(10), std::string(29, ' ') + "** SEARCHING **" + std::string(36, ' '));
  EXPECT_TRUE(allBright(10, 30, 15));
  EXPECT_EQ(screen.colour(), Colour::Normal);
  EXPECT_EQ(files.openCount(), 0u);
}

TEST_F(SearchFailure, ContinueShowsSearchingUnderTheLastCandidate) {
  typeNames("smith", "");
  screen.press({"n", "c"});
  EXPECT_THROW(selection::selectIndividual(s), dos::Failure);
  EXPECT_EQ(screen.text(4, 25, 13), "SMITH, John  ");
  EXPECT_EQ(screen.row(10), std::string(29, ' ') + "** SEARCHING **" + std::string(36, ' '));
  EXPECT_TRUE(allBright(10, 30, 15));
  EXPECT_TRUE(allNormal(10, 15, 15));
  EXPECT_EQ(screen.colour(), Colour::Normal);
  EXPECT_EQ(files.openCount(), 0u);
}

}  // namespace

namespace {

// Three spellings of one surname, each its own family: the name as typed
// names its own bearers first, accent-free next, spelled out last, so that a
// call that imports into the one individual found never reaches past the
// spelling typed to another family.
class SpelledOutNames : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    db.add({.surname = "Mueller", .givenName = "Karl"});   // 1
    db.add({.surname = "M\x81ller", .givenName = "Hans"});  // 2
    db.add({.surname = "Muller", .givenName = "Eva", .sex = 'F'});  // 3
    db.add({.surname = "Schr\x94" "der", .givenName = "Hans"});   // 4
    writeDatabase();
  }
};

TEST_F(SpelledOutNames, TheSpellingTypedWinsOverEveryOther) {
  struct Case {
    const char* last;
    const char* first;
    std::vector<double> rins;
  };
  const Case cases[] = {
      {"Mueller", "Hans", {}},  // Mueller is a name of its own: Müller, Hans is not meant
      {"MUELLER", "", {1}},
      {"Mueller", "Karl", {1}},
      {"M\x81ller", "Hans", {2}},
      {"M\x81ller", "Karl", {}},  // Muller is the name without its accent, not Mueller
      {"Muller", "Hans", {}},
      {"Muller", "", {3}},
      {"Schroeder", "hans", {4}},  // no Schroeder: the umlaut spelled out
      {"Schroder", "Hans", {4}},
      {"Schr\x94" "der", "Hans", {4}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(selection::rinsNamed(s, c.last, c.first), c.rins) << c.last << ", " << c.first;
}

}  // namespace
