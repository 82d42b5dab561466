#pragma once
// The one failure type of every file and text operation. It says which low-level
// file operation failed and on which name. Which program-level operation it
// belongs to is added above this layer, beside the error routing.
#include <stdexcept>
#include <string>
#include <utility>

namespace dos {

enum class FileOp { Open, Read, Write, Length, Flush, Close, ReadLine, Create, Remove, Check, Lock };

// Why the file system refused, as far as the user can act on it.
// NoBlockLeft: notes2.dat has reached its last note block (32767).
// NotText: the file read as text is none (a NUL byte, or no character set fits).
// InUse: another program holds the file open in a way that bars this use.
enum class Cause { Unknown, DiskFull, AccessDenied, NotFound, NotAFile, DeviceError, NoBlockLeft, NotText, InUse };

class Failure : public std::runtime_error {
 public:
  Failure(FileOp fileOp, std::string name, const std::string& detail, Cause cause = Cause::Unknown)
      : std::runtime_error(detail.empty() ? name : name + ": " + detail),
        fileOp(fileOp), name(std::move(name)), detail(detail), cause(cause) {}

  FileOp fileOp;
  std::string name;
  std::string detail;
  Cause cause;
};

}  // namespace dos
