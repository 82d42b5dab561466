// The texts people have, in every character set the import reads: which set
// is chosen, and the stored lines each sample gives, spelled out.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "dos/fault_file_system.h"
#include "dos/memory_file_system.h"
#include "console/cp437.h"
#include "text/list_text.h"
#include "text/text_profile.h"
#include "text/text_reader.h"
#include "text/text_summary.h"

namespace {

using text::CharacterSet;
using text::Letters;

std::string utf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) console::cp437::appendUtf8(out, c);
  return out;
}

std::string utf16(std::u32string_view text, bool littleEndian) {
  std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  auto unit = [&](char32_t u) {
    char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
    out += littleEndian ? std::string{low, high} : std::string{high, low};
  };
  for (char32_t c : text) {
    if (c < 0x10000) {
      unit(c);
    } else {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

// The text in a single-byte code page; nothing when it lacks a character.
std::optional<std::string> singleByte(std::u32string_view text, CharacterSet set) {
  std::string out;
  for (char32_t c : text) {
    std::optional<char> byte;
    for (int b = 0; b < 256 && !byte; ++b)
      if (text::singleByteCharacter(set, static_cast<unsigned char>(b)) == c) byte = static_cast<char>(b);
    if (!byte) return std::nullopt;
    out.push_back(*byte);
  }
  return out;
}

std::string encoded(std::u32string_view text, CharacterSet set) {
  switch (set) {
    case CharacterSet::Utf8: return utf8(text);
    case CharacterSet::Utf16LittleEndian: return utf16(text, true);
    case CharacterSet::Utf16BigEndian: return utf16(text, false);
    default: return singleByte(text, set).value();
  }
}

// The stored lines the import makes of `bytes`, uncut; "(empty)" for an empty line.
std::vector<std::string> storedLines(std::string_view bytes, CharacterSet set,
                                     Letters letters = Letters::CodePage437) {
  text::TextBytes source(bytes);
  text::TextReader reader(source, {set, letters}, "T.TXT");
  std::vector<std::string> lines;
  while (reader.nextLine()) {
    if (!reader.lineHasCharacters()) {
      lines.push_back("(empty)");
      continue;
    }
    lines.emplace_back(reader.peek(100000));
  }
  return lines;
}

struct Sample {
  const char* name;
  std::u32string text;            // lines ended by CR LF
  std::vector<std::string> kept;  // the letters of code page 437 kept
  std::vector<std::string> plain;  // plain ASCII only
};

const Sample kSamples[] = {
    {"German", U"Obituary of Jos\u00e9 M\u00fcller (1850-1921)\r\nStra\u00dfe in K\u00f6ln, \u00c4rger und \u00d6l\r\n",
     {"Obituary of Jos\x82 M\x81ller (1850-1921)", "Stra\xe1" "e in K\x94ln, \x8erger und \x99l"},
     {"Obituary of Jose Muller (1850-1921)", "Strasse in Koln, Arger und Ol"}},
    {"French", U"L'\u00e9t\u00e9 \u00e0 No\u00ebl, le gar\u00e7on fid\u00e8le\r\nO\u00f9 est la for\u00eat ?\r\n",
     {"L'\x82t\x82 \x85 No\x89l, le gar\x87on fid\x8ale", "O\x97 est la for\x88t ?"},
     {"L'ete a Noel, le garcon fidele", "Ou est la foret ?"}},
    {"Swedish", U"\u00c5sa p\u00e5 \u00d6land\r\nfyra sm\u00e5 h\u00e4star\r\n",
     {"\x8fsa p\x86 \x99land", "fyra sm\x86 h\x84star"}, {"Asa pa Oland", "fyra sma hastar"}},
    {"Spanish", U"Jos\u00e9 est\u00e1 en la monta\u00f1a\r\nse\u00f1or N\u00fa\u00f1ez, \u00bfverdad?\r\n",
     {"Jos\x82 est\xa0 en la monta\xa4" "a", "se\xa4or N\xa3\xa4" "ez, \xa8verdad?"},
     {"Jose esta en la montana", "senor Nunez, ?verdad?"}},
};

const CharacterSet kAllSets[] = {CharacterSet::Utf8, CharacterSet::Utf16LittleEndian, CharacterSet::Utf16BigEndian,
                                 CharacterSet::Windows1252, CharacterSet::CodePage437};

TEST(TextDecoding, EverySampleInEveryCharacterSet) {
  for (const Sample& sample : kSamples) {
    for (CharacterSet set : kAllSets) {
      std::string bytes = encoded(sample.text, set);
      text::TextProfile profile = text::profileText(bytes);
      ASSERT_TRUE(profile.characterSet) << sample.name << " in " << text::characterSetName(set);
      EXPECT_EQ(*profile.characterSet, set) << sample.name << " in " << text::characterSetName(set);
      EXPECT_EQ(storedLines(bytes, set), sample.kept) << sample.name << " in " << text::characterSetName(set);
      EXPECT_EQ(storedLines(bytes, set, Letters::PlainAscii), sample.plain)
          << sample.name << " in " << text::characterSetName(set);
    }
  }
}

// Texts only of today's editors, in UTF-8 (and so in UTF-16) and Windows-1252.
struct Case {
  const char* name;
  std::u32string text;
  std::vector<std::string> stored;
};

const Case kUnicodeCases[] = {
    {"QuotesAndTheNameAse", U"\u201cHe was a kind man,\u201d said his daughter \u00c5se",
     {"\"He was a kind man,\" said his daughter \x8fse"}},
    {"NoBreakSpace", U"Mr.\u00a0Baker", {"Mr. Baker"}},
    {"PolishName", U"BERNAT, \u0141ukasz ur. \u0141\u00f3d\u017a, Pawe\u0142 \u017bUROWSKI",
     {"BERNAT, Lukasz ur. L\xa2" "dz, Pawel ZUROWSKI"}},
    {"RussianTransliterated", U"\u0418\u0432\u0430\u043d\u043e\u0432 \u0416\u0443\u043a\u043e\u0432 \u041f\u0435\u0442\u0440\u043e\u0432",
     {"Ivanov Zhukov Petrov"}},
    // A capital of several letters is spelled in capitals inside a word of
    // capitals (at its start, or at its end after one), and as a name begins
    // elsewhere.
    {"RussianCapitals", U"\u0416\u0423\u041a\u041e\u0412, \u0416. \u0429\u0443\u043a\u0438\u043d \u0413\u0420\u0410\u0427 \u0429\u0423\u041a\u0418\u041d",
     {"ZHUKOV, Zh. Shchukin GRACH SHCHUKIN"}},
    {"GreekTransliteratedWhereTheCodePageHasALetter", U"\u0398\u03b5\u03cc\u03b4\u03c9\u03c1\u03bf\u03c2", {"Theodoros"}},
    {"GenealogySigns", U"* 1850 \u2020 1921 \u271d \u26ad \u221e \u26b0 \u00d7 \u2116 5 \u00b0",
     {"* 1850 + 1921 + oo \xec [] x No. 5 \xf8"}},
    {"DashesAndEllipsis", U"1850\u20131921 \u2014 and then\u2026 \u22125", {"1850-1921 -- and then... -5"}},
    {"LigaturesAndSpecialLetters", U"Stra\u00dfe \u00e6 \u0153 \u00f8 \u00fe \u00c6 \u0152 \u00de \u00d0 \u0141\u00f3d\u017a",
     {"Stra\xe1" "e \x91 oe o th \x92 OE TH D L\xa2" "dz"}},
    {"SingleQuotesAndApostrophe", U"\u2018Tis Mary\u2019s", {"'Tis Mary's"}},
    {"NoPlainFormIsLeftOut", U"Li \u674e and \U0001F600 smile", {"Li  and  smile"}},
    {"TabsToMultiplesOfEight", U"John Baker\t1846\t1910\r\n\tx\r\nabcdefgh\ty",
     {"John Baker      1846    1910", "        x", "abcdefgh        y"}},
    {"TabCountedInStoredCharacters", U"\u2026\tx", {"...     x"}},
    {"ControlCharactersRemoved", U"a\u0001b\u001bc\u007f", {"abc\x7f"}},
    // A word of another script beside a Latin one is UTF-8 still.
    {"HebrewBesideLatin", U"Cohen \u05db\u05d4\u05df, M\u00fcller", {"Cohen , M\x81ller"}},
    // A letter written with its accent apart (as some editors save it) is the
    // letter written whole: kept where code page 437 has it, a plain form
    // where it has not. With two marks it is a letter code page 437 lacks
    // (\u1ec5 of Nguy\u1ec5n, \u01d8), whose plain form it takes however written.
    {"DecomposedAccent", U"Jose\u0301", {"Jos\x82"}},
    {"DecomposedLetters", U"Mu\u0308ller, A\u030ase N\u0303un\u0303ez, s\u030covinec u\u0308\u0301 \u0301",
     {"M\x81ller, \x8fse \xa5u\xa4" "ez, sovinec u "}},
    {"TwoMarksWrittenWholeOrApart", U"Nguy\u1ec5n Nguye\u0302\u0303n \u01d8", {"Nguyen Nguyen u"}},
};

// Every letter a name may hold, kept as code page 437 has it or in its plain
// form, and as plain ASCII only.
TEST(TextDecoding, KeptLettersAndPlainForms) {
  struct Letter {
    std::u32string text;
    std::string kept, plain;
  };
  const Letter kLetters[] = {
      {U"\u00fc", "\x81", "u"},  {U"\u00f8", "o", "o"},       {U"\u0141", "L", "L"},     {U"\u0142", "l", "l"},
      {U"\u017b", "Z", "Z"},     {U"\u0153", "oe", "oe"},     {U"\u00df", "\xe1", "ss"}, {U"\u00c6", "\x92", "AE"},
      {U"\u00c5", "\x8f", "A"},  {U"\u00d1", "\xa5", "N"},    {U"\u00bf", "\xa8", "?"},  {U"\u00a1", "\xad", "!"},
      {U"\u00a3", "\x9c", "GBP"}, {U"\u00b0", "\xf8", ""},     {U"\u2550", "\xcd", "="},  {U"\u221e", "\xec", "oo"},
      {U"\u26ad", "oo", "oo"},   {U"\u2020", "+", "+"},       {U"\u00d7", "x", "x"},     {U"\u2116", "No.", "No."},
      {U"\u00a0", " ", " "},     {U"\u03b1", "a", "a"},       {U"\u201e", "\"", "\""},
      // The other signs of a family's dates (divorced, partners, fallen), the
      // fractions of an inheritance, arrows.
      {U"\u26ae", "o|o", "o|o"}, {U"\u26af", "o-o", "o-o"},   {U"\u2694", "X", "X"},     {U"\u2153", "1/3", "1/3"},
      {U"\u215b", "1/8", "1/8"}, {U"\u2192", "->", "->"},     {U"\u21d2", "=>", "=>"},
  };
  for (const Letter& letter : kLetters) {
    std::string bytes = "a" + utf8(letter.text) + "b";
    EXPECT_EQ(storedLines(bytes, CharacterSet::Utf8), std::vector<std::string>{"a" + letter.kept + "b"}) << bytes;
    EXPECT_EQ(storedLines(bytes, CharacterSet::Utf8, Letters::PlainAscii),
              std::vector<std::string>{"a" + letter.plain + "b"})
        << bytes;
  }
}

TEST(TextDecoding, UnicodeTextsInUtf8AndUtf16) {
  for (const Case& c : kUnicodeCases)
    for (CharacterSet set : {CharacterSet::Utf8, CharacterSet::Utf16LittleEndian, CharacterSet::Utf16BigEndian}) {
      std::string bytes = encoded(c.text, set);
      EXPECT_EQ(text::profileText(bytes).characterSet, set) << c.name;
      EXPECT_EQ(storedLines(bytes, set), c.stored) << c.name << " in " << text::characterSetName(set);
    }
}

// The rule between the two code pages, one case a row: the bytes, and the
// set the words say they are in.
struct CodePageCase {
  const char* name;
  std::u32string text;
  CharacterSet writtenIn;
};

const CodePageCase kCodePageCases[] = {
    {"PolishWindows", U"BERNAT, \u0141ukasz ur. \u0141\u00f3d\u017a; Pawe\u0142 \u017bUROWSKI, \u015bwi\u0119ty", CharacterSet::Windows1250},
    {"PolishIso", U"BERNAT, \u0141ukasz ur. \u0141\u00f3d\u017a; Pawe\u0142 \u017bUROWSKI, \u015bwi\u0105tek", CharacterSet::Iso8859_2},
    {"CzechWindows", U"P\u0159\u00edli\u0161 \u017elu\u0165ou\u010dk\u00fd k\u016f\u0148 \u00fap\u011bl", CharacterSet::Windows1250},
    {"FrenchLatin9", U"Le c\u0153ur de l'\u0153uvre, \u00e9t\u00e9", CharacterSet::Iso8859_15},
    // Code pages 850 and 865 hold the Danish letters alike: the earlier is chosen.
    {"DanishDos", U"M\u00d8LLER, S\u00f8ren i Bj\u00f8rn p\u00e5 \u00c6r\u00f8", CharacterSet::CodePage850},
    {"PolishDos", U"BERNAT, \u0141ukasz ur. \u0141\u00f3d\u017a; Pawe\u0142 \u017bUROWSKI", CharacterSet::CodePage852},
    // Only ö, whose byte is Windows-1252's closing quote: inside words it is no quote.
    {"GermanDosWithOnlyO", U"J\u00f6rg K\u00f6hler aus B\u00f6blingen", CharacterSet::CodePage437},
    {"WindowsPunctuationOnly", U"She said \u201cyes\u201d\u2026 He was\u2014as everyone knew\u2014a kind man, 1850\u20131921.",
     CharacterSet::Windows1252},
    {"GermanWindows", U"Gr\u00fc\u00dfe aus M\u00fcnchen, sch\u00f6ne Tr\u00e4ume", CharacterSet::Windows1252},
    {"GermanDos", U"Gr\u00fc\u00dfe aus M\u00fcnchen, sch\u00f6ne Tr\u00e4ume", CharacterSet::CodePage437},
    {"FrenchWindows", U"\u00e9t\u00e9, h\u00f4tel, na\u00efve, fa\u00e7ade", CharacterSet::Windows1252},
    {"FrenchDos", U"\u00e9t\u00e9, h\u00f4tel, na\u00efve, fa\u00e7ade", CharacterSet::CodePage437},
    {"DanishWindows", U"S\u00f8ren bor p\u00e5 \u00c6r\u00f8", CharacterSet::Windows1252},
    {"SwedishDos", U"Bj\u00f6rk v\u00e4xer vid sj\u00f6n i \u00c5re", CharacterSet::CodePage437},
    {"SpanishWindows", U"ma\u00f1ana, Espa\u00f1a, est\u00e1, coraz\u00f3n", CharacterSet::Windows1252},
    {"SpanishDos", U"ma\u00f1ana, Espa\u00f1a, est\u00e1, coraz\u00f3n", CharacterSet::CodePage437},
    // English with typographic quotes: in code page 437 the words would read
    // "\u00f4He" and "don\u00c6t", capitals inside small words.
    {"EnglishQuotesWindows", U"\u201cHe said he can\u2019t and won\u2019t,\u201d she wrote \u2013 no more.",
     CharacterSet::Windows1252},
    {"TableFrameDos", U"\u250c\u2500\u2500\u2500\u2500\u2510\r\n\u2502 Name \u2502\r\n\u2514\u2500\u2500\u2500\u2500\u2518",
     CharacterSet::CodePage437},
    // Two bytes of Windows-1252 that happen to form a UTF-8 character (\u00df
    // and the ellipsis, \u00df and the closing quote): a Hebrew or NKo letter
    // stuck to a Latin word is no UTF-8 text's.
    {"GermanWindowsSharpSBeforePunctuation", U"Das war ein Spa\u00df\u2026 sagte er, \u201eSpa\u00df\u201c.",
     CharacterSet::Windows1252},
    {"WindowsCapitalBeforeQuote", U"The letters of JOS\u00c9\u2019s family", CharacterSet::Windows1252},
    // No word either way: the tie goes to Windows-1252.
    {"NoWordsTie", U"1850 \u2013 1921", CharacterSet::Windows1252},
};

TEST(TextDecoding, WindowsOrDosByTheWords) {
  for (const CodePageCase& c : kCodePageCases) {
    std::string bytes = singleByte(c.text, c.writtenIn).value();
    EXPECT_EQ(text::profileText(bytes).characterSet, c.writtenIn) << c.name;
  }
}

TEST(TextDecoding, ByteOrderMarkIsNoCharacter) {
  std::string text = "\xEF\xBB\xBF" + std::string(80, 'a');
  text::TextProfile profile = text::profileText(text);
  EXPECT_EQ(profile.characterSet, CharacterSet::Utf8);
  EXPECT_FALSE(profile.longLine);
  EXPECT_TRUE(profile.storedAsItStands());
  EXPECT_EQ(storedLines(text, CharacterSet::Utf8), std::vector<std::string>{std::string(80, 'a')});
  std::string little = utf16(std::u32string(80, U'b'), true);
  EXPECT_FALSE(text::profileText(little).longLine);
  EXPECT_EQ(storedLines(little, CharacterSet::Utf16LittleEndian), std::vector<std::string>{std::string(80, 'b')});
}

// The long-line note counts characters after decoding, a tab as one.
TEST(TextDecoding, LongLinesCountCharactersNotBytes) {
  std::u32string accented;
  for (int i = 0; i < 37; ++i) accented += U"\u00e9e";  // 74 characters, 111 bytes in UTF-8
  EXPECT_FALSE(text::profileText(utf8(accented)).longLine);
  EXPECT_FALSE(text::profileText(std::string(80, '\t')).longLine);
  EXPECT_TRUE(text::profileText(utf8(accented + std::u32string(7, U'x'))).longLine);
  // A combining mark is part of the letter before it, which it does not lengthen.
  std::u32string decomposed;
  for (int i = 0; i < 80; ++i) decomposed += U"e\u0301";
  EXPECT_FALSE(text::profileText(utf8(decomposed)).longLine);
  EXPECT_TRUE(text::profileText(utf8(decomposed + U"x")).longLine);
  // Every line is looked at, the eleventh and the last too.
  std::string eleventh;
  for (int i = 0; i < 10; ++i) eleventh += "short\r\n";
  EXPECT_TRUE(text::profileText(eleventh + std::string(200, 'x')).longLine);
  EXPECT_FALSE(text::profileText(eleventh + std::string(80, 'x')).longLine);
}

TEST(TextDecoding, WhatIsNoText) {
  struct NoText {
    const char* name;
    std::string bytes;
  };
  const NoText kNoText[] = {
      {"NulInAPlainText", std::string("fine\r\nbad\0line\r\n", 16)},
      {"Utf16WithoutItsMark", std::string("H\0i\0\r\0\n\0", 8)},
      {"NulCharacterInUtf16", std::string("\xFF\xFEH\0\0\0", 6)},
      {"NulAfterLine704", std::string(704 * 4, 'a') + std::string("\0", 1)},
      {"SparseFile", std::string(100000, '\0')},
  };
  for (const NoText& c : kNoText) EXPECT_FALSE(text::profileText(c.bytes).characterSet) << c.name;
  // A NUL after the Ctrl-Z that ends the text is no part of it.
  EXPECT_EQ(text::profileText(std::string("text\x1a\0\0", 7)).characterSet, CharacterSet::Utf8);
}

TEST(TextDecoding, CtrlZEndsTheText) {
  EXPECT_EQ(storedLines("one\r\ntwo\x1athree\r\n", CharacterSet::Utf8), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(storedLines("caf\xe9\x1a\xe9", CharacterSet::Windows1252), std::vector<std::string>{"caf\x82"});
  EXPECT_EQ(storedLines(utf16(U"a\u001ab", true), CharacterSet::Utf16LittleEndian), std::vector<std::string>{"a"});
}

TEST(TextDecoding, BrokenSequencesAreLeftOut) {
  // An odd last byte and a lone surrogate in UTF-16.
  std::string odd = utf16(U"ab", true) + "c";
  EXPECT_EQ(storedLines(odd, CharacterSet::Utf16LittleEndian), std::vector<std::string>{"ab"});
  std::string lone = utf16(U"a", false) + std::string("\xD8\x00", 2) + utf16(U"b", false).substr(2);
  EXPECT_EQ(storedLines(lone, CharacterSet::Utf16BigEndian), std::vector<std::string>{"ab"});
  text::TextBytes loneBytes(lone);
  EXPECT_EQ(text::summarizeReading(loneBytes, {CharacterSet::Utf16BigEndian, Letters::CodePage437}, "T.TXT").tally.leftOut,
            1u);
  // Overlong and surrogate forms are no UTF-8.
  for (std::string bytes : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "caf\xC3"})
    EXPECT_NE(text::profileText(bytes).characterSet, CharacterSet::Utf8) << bytes;
}

// A line from an older editor in a UTF-8 text: its bytes read as
// Windows-1252, the rest as UTF-8.
TEST(TextDecoding, Utf8WithALatinOneLine) {
  std::string text = utf8(U"Sie schaut \u201ew\u00e4hlen\u201c, sch\u00f6n und gr\u00fcn.\r\n") +
                     "Er sagte: w\xe4hlen Sie M\xfcller.\r\n" + utf8(U"Gr\u00fc\u00dfe aus K\u00f6ln\r\n");
  EXPECT_EQ(text::profileText(text).characterSet, CharacterSet::Utf8);
  EXPECT_EQ(storedLines(text, CharacterSet::Utf8),
            (std::vector<std::string>{"Sie schaut \"w\x84hlen\", sch\x94n und gr\x81n.", "Er sagte: w\x84hlen Sie M\x81ller.",
                                      "Gr\x81\xe1" "e aus K\x94ln"}));
  // The same lines with each kind of line end, and with the Windows-1252
  // bytes on lines of their own: each line that mixes them in counts once.
  for (const char* end : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(static_cast<int>(std::string(end).size()) * 10 + end[0]);
    std::string ended = text;
    for (std::size_t at = ended.find("\r\n"); at != std::string::npos; at = ended.find("\r\n", at + 1))
      ended.replace(at, 2, end);
    text::TextBytes bytes(ended);
    EXPECT_EQ(text::mixedUtf8Lines(bytes), 1u);
    const std::string more = ended + "M\xfcller" + end + "ok" + end + "w\xe4hlen" + end;
    text::TextBytes moreBytes(more);
    EXPECT_EQ(text::mixedUtf8Lines(moreBytes), 3u);
  }
  // Bytes of no character throughout: a single-byte set.
  EXPECT_NE(text::profileText("w\xe4hlen und M\xfcller\r\n").characterSet, CharacterSet::Utf8);
}

// A list of texts as a user saves it: in UTF-8 with or without its mark, in
// UTF-16 (Notepad's and a spreadsheet's "Unicode text"), or in bytes of code
// page 437 that go on as they are; its lines end as a text's do.
TEST(TextDecoding, ListsInEveryCharacterSetGiveTheirLinesInUtf8) {
  const std::u32string list = U"3\tTEXT/M\u00fcller.txt\r\n\r\n25\tBrief \u0141\u00f3d\u017a.txt\n";
  const std::vector<std::string> lines = {"3\tTEXT/M\xC3\xBCller.txt", "", "25\tBrief \xC5\x81\xC3\xB3" "d\xC5\xBA.txt"};
  for (const std::string& bytes : {utf8(list), "\xEF\xBB\xBF" + utf8(list), utf16(list, true), utf16(list, false)})
    EXPECT_EQ(text::linesOfList(bytes), lines) << bytes;
  EXPECT_EQ(text::linesOfList("3\tM\x81ller.txt\r4\tA.TXT\x1A" "5\tB.TXT"),
            (std::vector<std::string>{"3\tM\x81ller.txt", "4\tA.TXT"}));
  EXPECT_EQ(text::linesOfList(utf16(U"1\tA.TXT\r\n\u001a2\tB.TXT", true)), std::vector<std::string>{"1\tA.TXT"});
  EXPECT_TRUE(text::linesOfList("").empty());
}

// The character-set screen's summary of a text file reads it in one opening,
// its mixed lines counted on the way.
TEST(TextDecoding, ASummaryOfATextFileOpensItOnce) {
  dos::MemoryFileSystem memory;
  memory.setFile("T.TXT", utf8(U"Gr\u00fc\u00dfe\r") + "w\xe4hlen\rM\xfcller\r");
  dos::FaultFileSystem files(memory);
  text::ReadingSummary summary = text::summarizeReading(files, "T.TXT", {CharacterSet::Utf8, Letters::CodePage437});
  EXPECT_EQ(summary.mixedLines, 2u);
  EXPECT_EQ(summary.tally.kept, 4u);
  const auto& calls = files.calls();
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const dos::CallRecord& c) { return c.call == dos::Call::OpenText; }),
            1);
}

// What the character-set screen shows: the counts, the lines with letters
// above 0x7F as stored, the characters left out with their lines, and whether
// the text can be stored faithfully.
TEST(TextDecoding, SummaryOfAReading) {
  std::string text = utf8(U"plain line\r\nM\u00fcller \u2014 S\u00f8ren\r\nLi \u674e\r\n\u00e9\r\nfive\r\n\u00e8\r\n");
  text::TextBytes bytes(text);
  text::ReadingSummary summary = text::summarizeReading(bytes, {CharacterSet::Utf8, Letters::CodePage437}, "T.TXT");
  EXPECT_EQ(summary.tally.kept, 3u);        // ü é è
  EXPECT_EQ(summary.tally.plainForms, 2u);  // the dash and ø
  EXPECT_EQ(summary.tally.leftOut, 1u);
  ASSERT_EQ(summary.preview.size(), 3u);
  EXPECT_EQ(summary.preview[0].lineNumber, 2);
  EXPECT_EQ(summary.preview[0].stored, "M\x81ller -- Soren");
  EXPECT_EQ(summary.preview[1].stored, "Li ");
  EXPECT_EQ(summary.preview[2].lineNumber, 4);
  ASSERT_EQ(summary.leftOut.size(), 1u);
  EXPECT_EQ(summary.leftOut[0].character, U'\u674e');
  EXPECT_EQ(summary.leftOut[0].line.lineNumber, 3);
  EXPECT_TRUE(summary.faithful());

  std::string chinese = utf8(U"\u674e\u5c0f\u9f99\u751f\u4e8e\u9999\u6e2f, 1940");
  text::TextBytes chineseBytes(chinese);
  EXPECT_FALSE(
      text::summarizeReading(chineseBytes, {CharacterSet::Utf8, Letters::CodePage437}, "T.TXT").faithful());
}

}  // namespace
