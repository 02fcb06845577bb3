/*
 * Runs a callable while gtest captures stdout and stderr, then returns its result with both texts.
 */
#ifndef VORNAK_TESTS_SUPPORT_CAPTURE_H
#define VORNAK_TESTS_SUPPORT_CAPTURE_H

#include <gtest/gtest.h>

#include <string>

#include "support/TextTools.h"

namespace vtest {

// What a call returned and printed, without colour.
struct Outcome {
  bool result = false;
  std::string out;
  std::string err;
};

template <typename F>
Outcome Capture(F call) {
  Outcome o;
  // gtest allows one active capture per stream, so call must not use Capture itself.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  o.result = call();
  o.out = StripAnsi(testing::internal::GetCapturedStdout());
  o.err = StripAnsi(testing::internal::GetCapturedStderr());
  return o;
}

}  // namespace vtest

#endif
