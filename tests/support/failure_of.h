#pragma once
// Runs work that must fail and hands back the failure it throws, so that a test
// can check the operation and the name it carries.
#include <gtest/gtest.h>

#include <functional>

#include "dos/failure.h"

inline dos::Failure failureOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const dos::Failure& failure) {
    return failure;
  }
  ADD_FAILURE() << "no failure";
  return dos::Failure(dos::FileOp::Check, "", "");
}
