#include "screen_test.h"

session::Step runUntilWaiting(session::Session& s, session::Step step) {
  while (step != session::Step::End) {
    try {
      step = program::advance(s, step);
    } catch (const console::ScriptExhausted&) {
      return step;  // the screen waits for a key the script does not hold
    }
  }
  return step;
}
