/*
 * Drives the program loop on scripted keys and fills in the file choices a setup would make.
 */
#include "screen_test.h"

session::Step runUntilWaiting(session::Session& s, append::ImportRun& run, session::Step step) {
  while (step != session::Step::End) {
    try {
      step = program::advance(s, run, step);
    } catch (const console::ScriptExhausted&) {
      // The throw skipped the assignment, so step still names the waiting screen.
      return step;  // the screen waits for a key the script does not hold
    }
  }
  return step;
}

void chooseFiles(session::SessionSettings& set, const std::string& dataDir, const std::string& textFile) {
  set.dataDir = dataDir;
  // Plain joining: dataDir must bring its own trailing separator.
  set.indivFile = dataDir + "indiv2.dat";
  set.nameFile = dataDir + "name2.dat";
  set.marrFile = dataDir + "marr2.dat";
  set.textName = textFile;
  set.textFile = textFile;
}
