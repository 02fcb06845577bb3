// Linked into a test program whose cases read and write files as a job does:
// each case starts as a job of its own, with none of the inputs of the cases
// before it (their files are gone, and a new file may have taken the
// identity of one of them).
#include <gtest/gtest.h>

#include "core/ZJobInputs.h"

namespace {

class JobPerTest : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { ZJobInputs::Clear(); }
};

[[maybe_unused]] const bool kInstalled = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new JobPerTest);
  return true;
}();

}  // namespace
