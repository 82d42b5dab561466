/*
 * Each record starts as a filled string of its fixed size and has its fields overwritten in place,
 * so records can be joined end to end into a file.
 */
#include "raw_database.h"

#include <stdexcept>

namespace e2e::raw {

// Low byte first: 258 is stored as 02 01, -1 as FF FF. `bytes` must already reach offset + 1,
// since indexing does not extend it.
void putInt16(std::string& bytes, std::size_t offset, int value) {
  auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
  bytes[offset] = static_cast<char>(v & 0xFF);
  bytes[offset + 1] = static_cast<char>(v >> 8);
}

std::string headerRecord(int length, const std::string& count) {
  std::string record(static_cast<std::size_t>(length), '\0');
  // "3" becomes "3" and nine blanks; a `length` under 11 would not hold the field.
  record.replace(1, 10, (count + std::string(10, ' ')).substr(0, 10));
  return record;
}

std::string individualRecord(const Individual& person) {
  // Fields not set below stay zero, such as the dates datedIndividual puts at 11 and 23.
  std::string record(92, '\0');
  putInt16(record, 0, person.surname);
  putInt16(record, 2, person.givenName);
  putInt16(record, 4, person.secondGivenName);
  record[10] = person.sex;
  putInt16(record, 76, person.marriage);
  putInt16(record, 78, person.parentsMarriage);
  putInt16(record, 90, person.notes);
  return record;
}

std::string nameRecord(const std::string& word, int left, int right) {
  // A longer word would run into the right link at 19.
  if (word.size() > 17) throw std::invalid_argument("a name word holds at most 17 characters");
  std::string record(21, ' ');
  putInt16(record, 0, left);
  record.replace(2, word.size(), word);
  putInt16(record, 19, right);
  return record;
}

std::string marriageRecord(int husband, int wife) {
  std::string record(28, '\0');
  putInt16(record, 0, husband);
  putInt16(record, 2, wife);
  return record;
}

std::string noteBlock(int next, const std::string& text) {
  // Exactly 254 bytes fill the block, leaving no closing zero.
  if (text.size() > 254) throw std::invalid_argument("a note block holds 254 text bytes");
  std::string block(256, '\0');
  putInt16(block, 0, next);
  block.replace(2, text.size(), text);
  return block;
}

}  // namespace e2e::raw
