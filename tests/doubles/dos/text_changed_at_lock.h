#pragma once
// An in-memory file system that sets a text anew when an import takes the
// lock on the database: after the text's survey (and the screens that came
// after it), before the import reads the text for its note pads. It changes
// the text once.
#include <string>
#include <utility>

#include "dos/memory_file_system.h"

namespace dos {

class TextChangedAtLock : public MemoryFileSystem {
 public:
  std::unique_ptr<FileLock> tryLock(const std::string& name) override {
    if (!changed.empty()) setFile(textFile, std::string_view(std::exchange(changed, std::string())));
    return MemoryFileSystem::tryLock(name);
  }
  std::string textFile, changed;  // changed: nothing to change once it is empty
};

}  // namespace dos
