#pragma once
// The one failure type of every file and text operation. It says which low-level
// file operation failed and on which name, and which step of the program was
// running, so that the error routing can choose its route.
#include <stdexcept>
#include <string>
#include <utility>

namespace dos {

enum class FileOp { Open, Read, Write, Length, Flush, Close, ReadLine, Create, Remove, Check };

// Why the file system refused, as far as the user can act on it.
enum class Cause { Unknown, DiskFull, AccessDenied, NotFound, NotAFile, DeviceError };

// The program-level operations that have an error route of their own.
enum class Operation {
  Other,
  DatabaseExistenceTest,  // closing files, opening indiv2.dat, its length, its closing
  FinishClose,            // closing the data and text files at the finish
  TextExistenceTest,      // opening the text file to see that it is there
  TextCleaning,           // removing the characters below 32 and above 127 from a line
};

class Failure : public std::runtime_error {
 public:
  Failure(FileOp fileOp, std::string name, const std::string& detail, Cause cause = Cause::Unknown)
      : std::runtime_error(detail.empty() ? name : name + ": " + detail),
        fileOp(fileOp), name(std::move(name)), detail(detail), cause(cause) {}

  FileOp fileOp;
  std::string name;
  std::string detail;
  Cause cause;
  Operation operation = Operation::Other;
};

// Runs `work`, marking any failure that escapes it as belonging to `operation`.
template <class Work>
decltype(auto) asOperation(Operation operation, Work&& work) {
  try {
    return work();
  } catch (Failure& failure) {
    failure.operation = operation;
    throw;
  }
}

}  // namespace dos
