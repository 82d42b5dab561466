// Writes the binary seed corpus of every fuzz target from the text
// descriptions in fuzz/seeds:
//   make_seeds SEEDS_DIR CORPUS_DIR
// seeds/database/*.txt describe a database, a text, keys and a fault (below)
// and seed the three database targets; every other folder seeds the target of
// its name with each file's bytes as they are.
//
// A database description, one item a line ("#" starts a comment):
//   start append|all|select|question|opening   how the session begins (default append)
//   rin 25                                     the RIN of "append" (default 1)
//   fault none|fail-once|fail-from|fail-write|crash N [loss SEED]
//   missing names|marriages|notes ...          files left out
//   keys TEXT                                  typed keys; <enter>, <esc> and <lt> stand for themselves
//   database ... end                           a paf-make description
//   text ... end                               the text file's lines, each ended CR LF
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <vector>

#include "database_builder.h"
#include "database_description.h"
#include "fuzz_input.h"

namespace fs = std::filesystem;

namespace {

const std::map<std::string, int> kStarts = {{"append", 0}, {"all", 1}, {"select", 2}, {"question", 3}, {"opening", 4}};
const std::map<std::string, int> kFaults = {{"none", 0}, {"fail-once", 1}, {"fail-from", 2}, {"fail-write", 3}, {"crash", 4}};
const std::map<std::string, int> kMissing = {{"names", 1}, {"marriages", 2}, {"notes", 4}};

dos::Bytes keysOf(const std::string& typed) {
  const std::map<std::string, char> named = {{"<enter>", '\r'}, {"<esc>", '\x1b'}, {"<lt>", '<'}};
  dos::Bytes keys;
  std::size_t i = 0;
  while (i < typed.size()) {
    char key = typed[i];
    std::size_t length = 1;
    for (const auto& [name, code] : named) {
      if (typed.compare(i, name.size(), name) == 0) {
        key = code;
        length = name.size();
      }
    }
    keys.push_back(static_cast<std::uint8_t>(key));
    i += length;
  }
  return keys;
}

void setWord(fuzzing::Case& c, std::size_t at, unsigned value) {
  c.control[at] = static_cast<std::uint8_t>(value & 0xFF);
  c.control[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

fuzzing::Case describedCase(std::istream& in) {
  fuzzing::Case c;
  setWord(c, fuzzing::kRin, 1);
  std::vector<std::string> database;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == '#') continue;
    if (word == "database" || word == "text") {
      std::vector<std::string> block;
      while (std::getline(in, line) && line != "end") block.push_back(line);
      if (word == "database") database = block;
      if (word == "text") {
        for (const std::string& text : block) {
          c.text.insert(c.text.end(), text.begin(), text.end());
          c.text.insert(c.text.end(), {'\r', '\n'});
        }
      }
    } else if (word == "start") {
      words >> word;
      c.control[fuzzing::kStart] = static_cast<std::uint8_t>(kStarts.at(word));
    } else if (word == "rin") {
      unsigned rin = 0;
      words >> rin;
      setWord(c, fuzzing::kRin, rin);
    } else if (word == "fault") {
      unsigned point = 0;
      words >> word >> point;
      c.control[fuzzing::kFault] = static_cast<std::uint8_t>(kFaults.at(word));
      setWord(c, fuzzing::kFaultPoint, point > 0 ? point - 1 : 0);
      std::uint64_t seed = 0;
      if (words >> word && word == "loss") words >> seed;
      for (std::size_t i = 0; i < 8; ++i) c.control[fuzzing::kLossSeed + i] = static_cast<std::uint8_t>(seed >> (8 * i));
    } else if (word == "missing") {
      while (words >> word) c.control[fuzzing::kMissing] |= static_cast<std::uint8_t>(kMissing.at(word));
    } else if (word == "keys") {
      std::string typed;
      std::getline(words >> std::ws, typed);
      c.keys = keysOf(typed);
    } else {
      throw std::runtime_error("unknown line: " + line);
    }
  }
  paftools::Database built = paftools::parseDescription(database).build();
  c.indiv = built.indiv;
  c.names = built.names;
  c.marriages = built.marriages;
  c.notes = built.notes;
  return c;
}

void writeBytes(const fs::path& path, const dos::Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_seeds SEEDS_DIR CORPUS_DIR\n";
    return 2;
  }
  const fs::path seeds = argv[1], corpus = argv[2];
  try {
    for (const auto& folder : fs::directory_iterator(seeds)) {
      std::string target = folder.path().filename().string();
      std::vector<std::string> into = {target};
      if (target == "database") into = {"session", "database_readers", "notes_check"};
      for (const std::string& name : into) fs::create_directories(corpus / name);
      for (const auto& seed : fs::directory_iterator(folder.path())) {
        std::ifstream in(seed.path(), std::ios::binary);
        dos::Bytes bytes;
        if (target == "database") {
          bytes = fuzzing::encodeCase(describedCase(in));
        } else {
          bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        for (const std::string& name : into) writeBytes(corpus / name / seed.path().stem(), bytes);
      }
    }
  } catch (const std::exception& problem) {
    std::cerr << "make_seeds: " << problem.what() << "\n";
    return 2;
  }
  return 0;
}
