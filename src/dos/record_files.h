#pragma once
// Opening database files that a directory may lack. On DOS, opening a missing
// file for record access made it, empty; here a file that is only read is
// taken as empty without making anything, and one that is written is made
// empty first.
#include <memory>
#include <string>

#include "dos/file_system.h"

namespace dos {

// The existing file for reading, or, when the directory holds no such file, a
// stand-in that reads as empty: every record zeros, length 0, no writes.
std::unique_ptr<RecordFile> openForReadingOrEmpty(FileSystem& files, const std::string& name,
                                                  std::size_t recordLength);

// The file for reading and writing, made empty first when the directory holds
// no such file.
std::unique_ptr<RecordFile> openOrCreateRecords(FileSystem& files, const std::string& name,
                                                std::size_t recordLength);

}  // namespace dos
