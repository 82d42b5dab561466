#pragma once
// Shared set-up for screen tests: a virtual console, an in-memory file system
// and a session on them.
#include <gtest/gtest.h>

#include "console/virtual_console.h"
#include "dos/memory_file_system.h"
#include "session/session.h"
#include "append/append.h"
#include "program/program.h"
#include "select/select.h"
#include "session/steps.h"

// Runs the program loop over `s` and its import run object from `step`,
// failures through the error route, until it ends or the key script runs out.
// Returns the step that was running when it stopped (End when it ended).
session::Step runUntilWaiting(session::Session& s, append::ImportRun& run, session::Step step);

// The database in `dataDir` (as typed: "PAF\\") and the text file `textFile`
// in the current directory, as the setup leaves them.
void chooseFiles(session::SessionSettings& set, const std::string& dataDir, const std::string& textFile);

class ScreenTest : public ::testing::Test {
 protected:
  console::VirtualConsole screen;
  dos::MemoryFileSystem files;
  session::Session s{screen, files};
  append::ImportRun importRun;  // as the program loop owns it

  // runUntilWaiting on this fixture's session.
  session::Step runFrom(session::Step step) { return runUntilWaiting(s, importRun, step); }
};
