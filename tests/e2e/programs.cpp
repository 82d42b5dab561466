/*
 * Chooses between native and Windows programs and builds their command lines, the program first
 * and its fixed arguments after it.
 */
#include "programs.h"

#include <algorithm>
#include <cstdlib>

namespace e2e {

Programs nativePrograms() { return {{NOTEIN_BINARY}, {PAF_MAKE_BINARY}, {PAF_NOTES_BINARY}, false}; }

std::optional<Programs> windowsPrograms() {
  const char* folder = std::getenv("NOTEIN_E2E_WINDOWS");
  // An empty setting counts as unset.
  if (folder == nullptr || *folder == '\0') return std::nullopt;
  const std::string build = folder;
  auto underWine = [&](const char* program) { return Command{WINE_SCRIPT, build, build + "/" + program}; };
  return Programs{underWine("notein.exe"), underWine("paf-make.exe"), underWine("paf-notes.exe"), true};
}

const Programs& programsUnderTest() {
  // Chosen at the first call and kept, so later changes to the environment have no effect.
  static const Programs programs = windowsPrograms().value_or(nativePrograms());
  return programs;
}

std::string asNamedByPrograms(const std::string& path) {
  if (!programsUnderTest().underWine) return path;
  // For example, /tmp/a becomes Z:\tmp\a; a relative path would get the drive prefix too.
  std::string named = "Z:" + path;
  std::replace(named.begin(), named.end(), '/', '\\');
  return named;
}

Command withArguments(Command command, const std::vector<std::string>& arguments) {
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

}  // namespace e2e
