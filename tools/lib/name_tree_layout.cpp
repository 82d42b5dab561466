/*
 * Grows a binary search tree of name words in memory and turns it into fixed-length records.
 * referenceOf appends nodes and bytes writes them in that same order, so a node's place in nodes_
 * fixes its record number and must not change once its reference is handed out.
 */
#include "name_tree_layout.h"

#include <stdexcept>

#include "paf/individual_file.h"
#include "paf/name_file.h"

namespace paftools {

namespace {

constexpr std::size_t kNameLength = 17;

}  // namespace

NameTreeLayout::NameTreeLayout(std::string rootText, std::uint8_t padding) : padding_(padding) {
  if (rootText.size() > kNameLength) throw std::invalid_argument("root name longer than 17 bytes");
  nodes_.push_back(Node{std::move(rootText), "NAME"});
}

std::int16_t NameTreeLayout::referenceOf(const std::string& word) {
  std::string key = paf::nameKey(word);
  if (key.empty()) return 0;
  if (auto found = byKey_.find(key); found != byKey_.end()) return found->second;
  if (word.size() > kNameLength) throw std::invalid_argument("name \"" + word + "\" is longer than 17 bytes");
  // At 32766 nodes the next reference is 32767, the largest that the 16-bit links can hold.
  if (nodes_.size() >= 32767) throw std::invalid_argument("too many name words");

  // With only the root stored this gives 2: the word goes to nodes_[1] and record 3.
  auto reference = static_cast<std::int16_t>(nodes_.size() + 1);  // record nodes_.size() + 2
  // The root counts as "NAME": a key equal to it goes left, as the search looks for it there.
  std::size_t at = 0;
  while (true) {
    bool right = paf::compareNameKeys(key, nodes_[at].key) > 0;
    std::int16_t& link = right ? nodes_[at].right : nodes_[at].left;
    if (link == 0) {
      link = reference;
      break;
    }
    at = static_cast<std::size_t>(link - 1);
  }
  nodes_.push_back(Node{word, key});
  byKey_[key] = reference;
  return reference;
}

dos::Bytes NameTreeLayout::bytes() const {
  // The header carries the highest record number, 2 for a root alone.
  dos::Bytes file = paf::encodeNameFileHeader({" " + std::to_string(nodes_.size() + 1)});
  for (const Node& node : nodes_) {
    dos::Bytes record(paf::kNameRecordLength, padding_);
    paf::putInt16(record, 0, node.left);
    // Text fills at most offsets 2 to 18, so it cannot reach the right link at 19.
    for (std::size_t i = 0; i < node.text.size(); ++i) record[2 + i] = static_cast<std::uint8_t>(node.text[i]);
    paf::putInt16(record, 19, node.right);
    file.insert(file.end(), record.begin(), record.end());
  }
  return file;
}

}  // namespace paftools
