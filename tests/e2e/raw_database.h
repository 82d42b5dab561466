#pragma once
// Database files written byte by byte from the record layouts, without the
// database tools: what a user's own copy of a database may hold.
#include <cstdint>
#include <string>
#include <vector>

namespace e2e::raw {

// Record 1 of indiv2.dat or notes2.dat: the count as decimal text in bytes 1-10.
std::string headerRecord(int length, const std::string& count);

struct Individual {
  int surname = 0, givenName = 0, secondGivenName = 0;  // name references
  char sex = 'M';
  int marriage = 0, parentsMarriage = 0;
  int notes = 0;  // first note block, 0 for none
};
std::string individualRecord(const Individual& person);

// A 21-byte name record: the word padded with blanks, and its subtrees.
std::string nameRecord(const std::string& word, int left = 0, int right = 0);
std::string marriageRecord(int husband, int wife);

// A 256-byte note block: its link and up to 254 bytes of text, then 0x00.
std::string noteBlock(int next, const std::string& text);

void putInt16(std::string& bytes, std::size_t offset, int value);

}  // namespace e2e::raw
