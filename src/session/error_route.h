#pragma once
// The error routing: the one handler of every failing file and text operation.
// A file operation fails with a dos::Failure, which knows only the low-level
// operation and the name. The program-level operations that have a route of
// their own wrap the work that may fail in asOperation, which passes the
// failure on as an OperationFailure naming that operation; any other failure
// takes the general route.
#include <utility>

#include "dos/failure.h"
#include "session/session.h"

namespace session {

// The program-level operations that have an error route of their own.
enum class Operation {
  Other,
  DatabaseExistenceTest,  // closing files, opening indiv2.dat, its length, its closing
  TextExistenceTest,      // opening the text file to see that it is there
  TextCleaning,           // reading the text file as characters: it is no text (a NUL byte)
};

// A failure of a file operation that was part of `operation`.
class OperationFailure : public dos::Failure {
 public:
  OperationFailure(const dos::Failure& failure, Operation operation) : dos::Failure(failure), operation(operation) {}
  Operation operation;
};

// The operation a failure belongs to: a text that is none belongs to the text
// cleaning; Other for any other bare file failure.
inline Operation operationOf(const dos::Failure& failure) {
  if (const auto* marked = dynamic_cast<const OperationFailure*>(&failure)) return marked->operation;
  return failure.cause == dos::Cause::NotText ? Operation::TextCleaning : Operation::Other;
}

// Runs `work`, marking any failure that escapes it as belonging to `operation`
// (an outer operation takes over from an inner one).
template <class Work>
decltype(auto) asOperation(Operation operation, Work&& work) {
  try {
    return std::forward<Work>(work)();
  } catch (OperationFailure& failure) {
    failure.operation = operation;
    throw;
  } catch (const dos::Failure& failure) {
    throw OperationFailure(failure, operation);
  }
}

// Shows the message of the failed operation's route and returns where the
// session goes on.
Step ErrorRoute(Session& s, const dos::Failure& failure);
// The wait for R (restart) or Q (quit) after a failure.
Step RestartWait(Session& s);

}  // namespace session
