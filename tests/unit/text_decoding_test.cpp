// The texts people have, in every character set the import reads: which set
// is chosen, and the stored lines each sample gives, spelled out.
#include <gtest/gtest.h>

#include <optional>

#include "text/text_profile.h"
#include "text/text_reader.h"

namespace {

using append::CharacterSet;

std::string utf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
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
      if (append::singleByteCharacter(set, static_cast<unsigned char>(b)) == c) byte = static_cast<char>(b);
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
std::vector<std::string> storedLines(std::string_view bytes, CharacterSet set) {
  append::TextBytes source(bytes);
  append::TextReader reader(source, set, "T.TXT");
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
  std::u32string text;       // lines ended by CR LF
  std::vector<std::string> stored;
};

const Sample kSamples[] = {
    {"German", U"Obituary of Jos\u00e9 M\u00fcller (1850-1921)\r\nStra\u00dfe in K\u00f6ln, \u00c4rger und \u00d6l\r\n",
     {"Obituary of Jose Muller (1850-1921)", "Strasse in Koln, Arger und Ol"}},
    {"French", U"L'\u00e9t\u00e9 \u00e0 No\u00ebl, le gar\u00e7on fid\u00e8le\r\nO\u00f9 est la for\u00eat ?\r\n",
     {"L'ete a Noel, le garcon fidele", "Ou est la foret ?"}},
    {"Swedish", U"\u00c5sa p\u00e5 \u00d6land\r\nfyra sm\u00e5 h\u00e4star\r\n", {"Asa pa Oland", "fyra sma hastar"}},
    {"Spanish", U"Jos\u00e9 est\u00e1 en la monta\u00f1a\r\nse\u00f1or N\u00fa\u00f1ez, \u00bfverdad?\r\n",
     {"Jose esta en la montana", "senor Nunez, ?verdad?"}},
};

const CharacterSet kAllSets[] = {CharacterSet::Utf8, CharacterSet::Utf16LittleEndian, CharacterSet::Utf16BigEndian,
                                 CharacterSet::Windows1252, CharacterSet::CodePage437};

TEST(TextDecoding, EverySampleInEveryCharacterSet) {
  for (const Sample& sample : kSamples) {
    for (CharacterSet set : kAllSets) {
      std::string bytes = encoded(sample.text, set);
      append::TextProfile profile = append::profileText(bytes);
      ASSERT_TRUE(profile.characterSet) << sample.name << " in " << append::characterSetName(set);
      EXPECT_EQ(*profile.characterSet, set) << sample.name << " in " << append::characterSetName(set);
      EXPECT_EQ(storedLines(bytes, set), sample.stored) << sample.name << " in " << append::characterSetName(set);
      EXPECT_GT(profile.plainForms, 0u);
      EXPECT_EQ(profile.leftOut, 0u);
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
     {"\"He was a kind man,\" said his daughter Ase"}},
    {"NoBreakSpace", U"Mr.\u00a0Baker", {"Mr. Baker"}},
    {"DashesAndEllipsis", U"1850\u20131921 \u2014 and then\u2026 \u22125", {"1850-1921 -- and then... -5"}},
    {"LigaturesAndSpecialLetters", U"Stra\u00dfe \u00e6 \u0153 \u00f8 \u00fe \u00c6 \u0152 \u00de \u00d0 \u0141\u00f3d\u017a",
     {"Strasse ae oe o th AE OE TH D Lodz"}},
    {"SingleQuotesAndApostrophe", U"\u2018Tis Mary\u2019s", {"'Tis Mary's"}},
    {"NoPlainFormIsLeftOut", U"Li \u674e and \U0001F600 smile", {"Li  and  smile"}},
    {"TabsToMultiplesOfEight", U"John Baker\t1846\t1910\r\n\tx\r\nabcdefgh\ty",
     {"John Baker      1846    1910", "        x", "abcdefgh        y"}},
    {"TabCountedInStoredCharacters", U"\u2026\tx", {"...     x"}},
    {"ControlCharactersRemoved", U"a\u0001b\u001bc\u007f", {"abc\x7f"}},
    {"DecomposedAccent", U"Jose\u0301", {"Jose"}},
};

TEST(TextDecoding, UnicodeTextsInUtf8AndUtf16) {
  for (const Case& c : kUnicodeCases)
    for (CharacterSet set : {CharacterSet::Utf8, CharacterSet::Utf16LittleEndian, CharacterSet::Utf16BigEndian}) {
      std::string bytes = encoded(c.text, set);
      EXPECT_EQ(append::profileText(bytes).characterSet, set) << c.name;
      EXPECT_EQ(storedLines(bytes, set), c.stored) << c.name << " in " << append::characterSetName(set);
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
    // No word either way: the tie goes to Windows-1252.
    {"NoWordsTie", U"1850 \u2013 1921", CharacterSet::Windows1252},
};

TEST(TextDecoding, WindowsOrDosByTheWords) {
  for (const CodePageCase& c : kCodePageCases) {
    std::string bytes = singleByte(c.text, c.writtenIn).value();
    EXPECT_EQ(append::profileText(bytes).characterSet, c.writtenIn) << c.name;
  }
}

TEST(TextDecoding, ByteOrderMarkIsNoCharacter) {
  std::string text = "\xEF\xBB\xBF" + std::string(80, 'a');
  append::TextProfile profile = append::profileText(text);
  EXPECT_EQ(profile.characterSet, CharacterSet::Utf8);
  EXPECT_FALSE(profile.longLine);
  EXPECT_TRUE(profile.storedAsItStands());
  EXPECT_EQ(storedLines(text, CharacterSet::Utf8), std::vector<std::string>{std::string(80, 'a')});
  std::string little = utf16(std::u32string(80, U'b'), true);
  EXPECT_FALSE(append::profileText(little).longLine);
  EXPECT_EQ(storedLines(little, CharacterSet::Utf16LittleEndian), std::vector<std::string>{std::string(80, 'b')});
}

// The long-line note counts characters after decoding, a tab as one.
TEST(TextDecoding, LongLinesCountCharactersNotBytes) {
  std::u32string accented;
  for (int i = 0; i < 37; ++i) accented += U"\u00e9e";  // 74 characters, 111 bytes in UTF-8
  EXPECT_FALSE(append::profileText(utf8(accented)).longLine);
  EXPECT_FALSE(append::profileText(std::string(80, '\t')).longLine);
  EXPECT_TRUE(append::profileText(utf8(accented + std::u32string(7, U'x'))).longLine);
  // Every line is looked at, the eleventh and the last too.
  std::string eleventh;
  for (int i = 0; i < 10; ++i) eleventh += "short\r\n";
  EXPECT_TRUE(append::profileText(eleventh + std::string(200, 'x')).longLine);
  EXPECT_FALSE(append::profileText(eleventh + std::string(80, 'x')).longLine);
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
  for (const NoText& c : kNoText) EXPECT_FALSE(append::profileText(c.bytes).characterSet) << c.name;
  // A NUL after the Ctrl-Z that ends the text is no part of it.
  EXPECT_EQ(append::profileText(std::string("text\x1a\0\0", 7)).characterSet, CharacterSet::Utf8);
}

TEST(TextDecoding, CtrlZEndsTheText) {
  EXPECT_EQ(storedLines("one\r\ntwo\x1athree\r\n", CharacterSet::Utf8), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(storedLines("caf\xe9\x1a\xe9", CharacterSet::Windows1252), std::vector<std::string>{"cafe"});
  EXPECT_EQ(storedLines(utf16(U"a\u001ab", true), CharacterSet::Utf16LittleEndian), std::vector<std::string>{"a"});
}

TEST(TextDecoding, BrokenSequencesAreLeftOut) {
  // An odd last byte and a lone surrogate in UTF-16.
  std::string odd = utf16(U"ab", true) + "c";
  EXPECT_EQ(storedLines(odd, CharacterSet::Utf16LittleEndian), std::vector<std::string>{"ab"});
  std::string lone = utf16(U"a", false) + std::string("\xD8\x00", 2) + utf16(U"b", false).substr(2);
  EXPECT_EQ(storedLines(lone, CharacterSet::Utf16BigEndian), std::vector<std::string>{"ab"});
  EXPECT_EQ(append::profileText(lone).leftOut, 1u);
  // Overlong and surrogate forms are no UTF-8.
  for (std::string bytes : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "caf\xC3"})
    EXPECT_NE(append::profileText(bytes).characterSet, CharacterSet::Utf8) << bytes;
}

TEST(TextDecoding, ExamplesAreCharactersTheScreenShows) {
  append::TextProfile profile =
      append::profileText(utf8(U"\u2014 \u00e9t\u00e9 \u00fcber \u00e9 \u00f1o \u00e7a \u2026"));
  EXPECT_EQ(profile.examples, (std::vector<std::string>{"\x82 as e", "\x81 as u", "\xA4 as n"}));
  EXPECT_EQ(profile.plainForms, 8u);
  EXPECT_EQ(profile.leftOut, 0u);
}

}  // namespace
