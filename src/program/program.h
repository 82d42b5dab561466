#pragma once
// The program: one loop that drives the steps of every subsystem, from the
// opening screen to the end, with every failure through the error routing.
// It is the only place that knows every step; no screen calls another.
#include <functional>

#include "append/import_run.h"
#include "console/console.h"
#include "dos/file_system.h"
#include "session/session.h"

namespace program {

// Drives the steps from the opening screen to the end; returns the exit
// status. The loop owns the import run object (the lock, the batch, the undo
// journal) that the steps of a run work with.
int runProgram(console::Console& screen, dos::FileSystem& files);
// One step, by the subsystem that owns it.
session::Step runStep(session::Session& s, append::ImportRun& run, session::Step step);
// One turn of the loop: the step, a failure through the error routing, and
// the run ended (its batch on the disk, the lock given up) when the next step
// is no part of it.
// `seen`, when given, hears of the failure before the error routing.
using FailureSeen = std::function<void(const dos::Failure&)>;
session::Step advance(session::Session& s, append::ImportRun& run, session::Step step,
                      const FailureSeen& seen = {});

}  // namespace program
