/*
 * Builds the sentence a user reads from a Failure: the file's last name part, the operation in
 * words, then the reason. The cause picks a fixed reason where there is one; otherwise the
 * failure's own detail is used, fitted to stand after a colon.
 */
#include "dos/failure_words.h"

namespace dos {

namespace {

// The last part of the name: the user knows which directory they typed.
std::string fileOf(const std::string& name) {
  // The colon counts as a separator, so "C:notes2.dat" gives "notes2.dat".
  auto slash = name.find_last_of("\\/:");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

const char* doneWith(FileOp op) {
  switch (op) {
    case FileOp::Open: return "opened";
    case FileOp::Read:
    case FileOp::ReadLine: return "read";
    case FileOp::Write: return "written";
    case FileOp::Length: return "measured";
    case FileOp::Flush: return "written to the disk";
    case FileOp::Close: return "closed";
    case FileOp::Create: return "made";
    case FileOp::Remove: return "removed";
    case FileOp::Lock: return "locked";
    case FileOp::Check: return "used";
  }
  return "used";
}

std::string reasonOf(const Failure& failure) {
  switch (failure.cause) {
    case Cause::DiskFull: return "the disk is full";
    case Cause::AccessDenied: return "it is read-only or access is denied";
    case Cause::NotFound: return "it is not there";
    case Cause::NotAFile: return "it is not an ordinary file";
    case Cause::DeviceError: return "the disk reported an error";
    case Cause::InUse: return "the file is in use by another program";
    // These have no fixed wording, so the detail given by the thrower tells the reason.
    case Cause::NoBlockLeft:
    case Cause::NotText:
    case Cause::Unknown: break;
  }
  std::string detail = failure.detail.empty() ? "reason unknown" : failure.detail;
  // The detail is never empty here. A lone leading capital is lowered ("Permission denied" becomes
  // "permission denied"), but two capitals in a row are kept, as in "NUL byte".
  if (detail[0] >= 'A' && detail[0] <= 'Z' && (detail.size() < 2 || detail[1] < 'A' || detail[1] > 'Z'))
    detail[0] = static_cast<char>(detail[0] - 'A' + 'a');
  return detail;
}

}  // namespace

std::string failureReason(const Failure& failure) { return reasonOf(failure); }

std::string failureWords(const Failure& failure) {
  std::string file = fileOf(failure.name);
  // Tested before the operation, so a file out of blocks reads as full whichever operation met it.
  if (failure.cause == Cause::NoBlockLeft) return file + " is full: " + reasonOf(failure);
  if (failure.fileOp == FileOp::Check) return file + " is damaged: " + reasonOf(failure);
  return file + " could not be " + doneWith(failure.fileOp) + ": " + reasonOf(failure);
}

}  // namespace dos
