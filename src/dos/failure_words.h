#pragma once
// A failure in the user's words: the file, what could not be done with it,
// and why, as in "notes2.dat could not be written: the disk is full".
#include <string>

#include "dos/failure.h"

namespace dos {

std::string failureWords(const Failure& failure);
// Only why: "the disk is full".
std::string failureReason(const Failure& failure);

}  // namespace dos
