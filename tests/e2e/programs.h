#pragma once
// The programs the end-to-end tests drive: the native build, or, when
// NOTEIN_E2E_WINDOWS names the Windows build folder, its .exe files under
// wine (in the wine prefix inside that folder). Each is a command: the
// program to start and the arguments that come before the test's own.
#include <optional>
#include <string>
#include <vector>

namespace e2e {

using Command = std::vector<std::string>;

struct Programs {
  Command notein, pafMake, pafNotes;
  bool underWine = false;
};

// The native programs of this build.
Programs nativePrograms();
// The Windows programs under wine, when NOTEIN_E2E_WINDOWS is set.
std::optional<Programs> windowsPrograms();
// The Windows programs when asked for, else the native ones.
const Programs& programsUnderTest();

// A path of this machine as the programs under test name it: under wine on
// its drive Z, with backslashes.
std::string asNamedByPrograms(const std::string& path);

// `command` with `arguments` after it.
Command withArguments(Command command, const std::vector<std::string>& arguments);

}  // namespace e2e
