#include "screen_test.h"

session::Step runUntilWaiting(session::Session& s, session::Step step) {
  while (step != session::Step::End) {
    try {
      step = program::runStep(s, step);
    } catch (const dos::Failure& failure) {
      step = session::ErrorRoute(s, failure);
    } catch (const console::ScriptExhausted&) {
      return step;  // the screen waits for a key the script does not hold
    }
  }
  return step;
}
