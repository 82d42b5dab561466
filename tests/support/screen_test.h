#pragma once
// Shared set-up for screen tests: a virtual console, an in-memory file system
// and a session on them.
#include <gtest/gtest.h>

#include "console/virtual_console.h"
#include "dos/memory_file_system.h"
#include "session/session.h"
#include "session/steps.h"

class ScreenTest : public ::testing::Test {
 protected:
  console::VirtualConsole screen;
  dos::MemoryFileSystem files;
  session::Session s{screen, files};

  // Runs the program from `step` until it ends or the key script runs out.
  // Returns the step that was running when it stopped (End when it ended).
  session::Step runFrom(session::Step step);
};
