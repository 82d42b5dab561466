#include "screen_test.h"

session::Step ScreenTest::runFrom(session::Step step) {
  while (step != session::Step::End) {
    try {
      step = session::runStep(s, step);
    } catch (const dos::Failure& failure) {
      step = session::errorRoute(s, failure);
    } catch (const console::ScriptExhausted&) {
      return step;
    }
  }
  return step;
}
