#pragma once
// Lays out name2.dat: record 2 the root (searched as "NAME"), each name word
// once from record 3 on, linked as a binary search tree of comparison forms.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dos/file_system.h"

namespace paftools {

class NameTreeLayout {
 public:
  NameTreeLayout(std::string rootText, std::uint8_t padding);

  // The name reference of a word, storing it when its comparison form is new;
  // 0 for a word that trims to nothing. A word longer than 17 bytes is refused.
  std::int16_t referenceOf(const std::string& word);

  dos::Bytes bytes() const;
  const std::map<std::string, std::int16_t>& references() const { return byKey_; }

 private:
  struct Node {
    std::string text;
    std::string key;
    std::int16_t left = 0, right = 0;
  };
  std::vector<Node> nodes_;  // nodes_[0] is record 2, nodes_[i] record i + 2
  std::map<std::string, std::int16_t> byKey_;
  std::uint8_t padding_;
};

}  // namespace paftools
