// Every test of the suite is a job of its own: the inputs that one test's
// readers remembered end with it, so that a file of a later test, which may
// take the identity of a file removed since, is never taken for one of them.
#include <gtest/gtest.h>

#include "core/ZJobInputs.h"

namespace {

class EndJobAfterEachTest : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override { ZJobInputs::Clear(); }
};

const bool kRegistered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new EndJobAfterEachTest);
  return true;
}();

}  // namespace
