/*
 * Default run transfers for record files, made of one read() or write() per record; if a write
 * throws midway, the records before it stay written.
 */
#include "dos/file_system.h"

namespace dos {

Bytes RecordFile::readRun(std::int64_t first, std::size_t count) {
  Bytes run;
  run.reserve(count * recordLength());
  for (std::size_t i = 0; i < count; ++i) {
    Bytes record = read(first + static_cast<std::int64_t>(i));
    run.insert(run.end(), record.begin(), record.end());
  }
  return run;
}

void RecordFile::writeRun(std::int64_t first, const Bytes& bytes) {
  const std::size_t length = recordLength();
  // A zero length must be tested first, since it cannot divide. Empty bytes pass and write
  // nothing.
  if (length == 0 || bytes.size() % length != 0) return write(first, bytes);  // refused there, by name
  for (std::size_t at = 0; at < bytes.size(); at += length)
    write(first + static_cast<std::int64_t>(at / length),
          Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + length)));
}

}  // namespace dos
