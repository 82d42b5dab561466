/*
 * Passes file operations through to an in-memory file system, with replaceFile, openText and
 * remove first looking in a set of armed failures. An armed one throws dos::Failure, the others go
 * ahead. Calls made directly on the public `memory` member bypass both the failures and the
 * record.
 */
#pragma once
// An in-memory file system that records what was created and can be told to
// fail one kind of operation, for the carry-over and failure tests.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dos/memory_file_system.h"

class WatchedFiles : public dos::FileSystem {
 public:
  enum class Fail { Replace, OpenText, Remove, RemoveOnce };

  dos::MemoryFileSystem memory;
  // In call order, one entry per replaceFile that was not made to fail; appendFile adds none.
  std::vector<std::pair<std::string, std::string>> created;  // name, content
  std::set<Fail> failing;

  std::unique_ptr<dos::RecordFile> openRecords(const std::string& name, std::size_t length,
                                               dos::Access access) override {
    return memory.openRecords(name, length, access);
  }
  std::optional<std::uint64_t> probeLength(const std::string& name, dos::Access access) override {
    return memory.probeLength(name, access);
  }
  std::unique_ptr<dos::TextFile> openText(const std::string& name) override {
    if (failing.count(Fail::OpenText)) throw dos::Failure(dos::FileOp::Open, name, "injected");
    return memory.openText(name);
  }
  void replaceFile(const std::string& name, std::string_view content) override {
    if (failing.count(Fail::Replace)) {
      // The old content is lost before the throw: 23 bytes leave the first 11 under the name.
      memory.replaceFile(name, content.substr(0, content.size() / 2));  // a half-written file
      throw dos::Failure(dos::FileOp::Write, name, "injected");
    }
    created.emplace_back(name, std::string(content));
    memory.replaceFile(name, content);
  }
  void appendFile(const std::string& name, std::string_view content) override { memory.appendFile(name, content); }
  void remove(const std::string& name) override {
    if (failing.count(Fail::Remove)) throw dos::Failure(dos::FileOp::Remove, name, "injected");
    // erase returns 1 only while the entry is set, so the first remove fails and disarms it, and
    // the next goes through.
    if (failing.erase(Fail::RemoveOnce)) throw dos::Failure(dos::FileOp::Remove, name, "injected");
    memory.remove(name);
  }
};
