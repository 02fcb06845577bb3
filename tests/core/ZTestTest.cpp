/*
 * Runs ZTest on tiny functions with known results and compares its printed report and counters
 * with exact text. Each case registers functions with a name and a severity, calls Start, whose
 * argument says whether to halt at the first failure, and then reads DisplayStats. Standard output
 * is captured around these calls. Since gtest allows only one stdout capture at a time, every
 * capture is ended before the next begins.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/GSurface.h"
#include "core/ZCSV.h"
#include "core/ZMem.h"
#include "core/ZTest.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Shared by the cases that register Third, so each sets it to zero first.
int ranThird = 0;

bool Passes() { return true; }
bool FailsSevere() { return false; }
bool Third() {
  ranThird++;
  return true;
}
// Returns true yet never frees its 16 bytes, so a failure can come only from the harness noticing
// the block.
bool KeepsABlock() { return ZMem::Calloc(1, 16) != nullptr; }

TEST(ZTest, AFailureWithHaltStopsTheRun) {
  ranThird = 0;
  CaptureStdout();
  {
    ZTest tests;
    EXPECT_TRUE(tests.Register(Passes, "t1", 1));
    EXPECT_TRUE(tests.Register(FailsSevere, "t2", 2));
    EXPECT_TRUE(tests.Register(Third, "t3", 1));
    tests.Start(true);
    std::string run = GetCapturedStdout();
    EXPECT_NE(run.find("t1 ... "), std::string::npos);
    EXPECT_NE(run.find("OK"), std::string::npos);
    EXPECT_NE(run.find("t2 ... "), std::string::npos);
    EXPECT_NE(run.find("Failed"), std::string::npos);
    EXPECT_NE(run.find("\nHALTED TESTS ON FAILURE!\n"), std::string::npos);
    EXPECT_EQ(run.find("t3 ... "), std::string::npos);
    // The first OK comes before t2's name, so it belongs to t1.
    EXPECT_LT(run.find("OK"), run.find("t2 ... "));
    EXPECT_EQ(ranThird, 0);
    EXPECT_EQ(tests.GetPassed(), 1u);
    EXPECT_EQ(tests.GetFailed(), 1u);

    CaptureStdout();
    tests.DisplayStats();
    std::string stats = GetCapturedStdout();
    // Shares are of the three registered tests, cut to whole percents: 1 of 3 gives 033. The 066
    // matches 2 of 3, the tests that did not pass, including t3, which never ran.
    EXPECT_EQ(stats,
              "#TESTS: 003\n- Passed: 001 (033%)\n- Failed: 001 (066%)\nWARNG: 000\nSEVER: 001\n"
              "FATAL: 000\nGLOBALLY  FUNCTIONAL: 0\nPERFECTLY FUNCTIONAL: 0\n");
    // Swallows anything printed while the ZTest is destroyed at the end of the block.
    CaptureStdout();
  }
  GetCapturedStdout();
}

TEST(ZTest, WithoutHaltEveryTestRunsAndSeveritiesAreCounted) {
  ranThird = 0;
  CaptureStdout();
  ZTest tests;
  tests.Register(FailsSevere, "w", 1);
  tests.Register(FailsSevere, "f", 3);
  // Severity 7 has no line of its own: it counts among the 3 failures, but WARNG, SEVER and FATAL
  // add up to 2.
  tests.Register(FailsSevere, "other", 7);
  tests.Register(Third, "t3", 2);
  tests.Start(false);
  tests.DisplayStats();
  std::string out = GetCapturedStdout();
  EXPECT_EQ(ranThird, 1);
  EXPECT_EQ(out.find("HALTED"), std::string::npos);
  EXPECT_NE(out.find("- Passed: 001 (025%)\n- Failed: 003 (075%)\nWARNG: 001\nSEVER: 000\nFATAL: 001\n"
                     "GLOBALLY  FUNCTIONAL: 0\n"),
            std::string::npos);
}

TEST(ZTest, ABlockLeftBehindFailsTheTest) {
  CaptureStdout();
  ZTest tests;
  tests.Register(KeepsABlock, "leak", 1);
  tests.Start(false);
  std::string run = GetCapturedStdout();
  EXPECT_NE(run.find("leak ... "), std::string::npos);
  EXPECT_NE(run.find("Failed"), std::string::npos);
  EXPECT_EQ(run.find("OK"), std::string::npos);
  EXPECT_EQ(tests.GetFailed(), 1u);
}

TEST(ZTest, AllPassingIsPerfect) {
  CaptureStdout();
  ZTest tests;
  tests.Register(Passes, "a", 3);
  tests.Register(Passes, "b", 3);
  tests.Start(true);
  GetCapturedStdout();
  CaptureStdout();
  tests.DisplayStats();
  std::string stats = GetCapturedStdout();
  EXPECT_NE(stats.find("- Passed: 002 (100%)\n- Failed: 000 (000%)\n"), std::string::npos);
  EXPECT_NE(stats.find("GLOBALLY  FUNCTIONAL: 1\nPERFECTLY FUNCTIONAL: 1\n"), std::string::npos);
}

TEST(ZTest, AnEmptyRegistryAndAFullOne) {
  CaptureStdout();
  {
    ZTest empty;
    empty.Start(true);
    GetCapturedStdout();
    CaptureStdout();
    empty.DisplayStats();
    std::string stats = GetCapturedStdout();
    // With nothing registered, both shares are 000 rather than a division by zero.
    EXPECT_NE(stats.find("#TESTS: 000\n- Passed: 000 (000%)\n- Failed: 000 (000%)\n"),
              std::string::npos);
    CaptureStdout();
  }
  GetCapturedStdout();
  CaptureStdout();
  ZTest full;
  for (uint32_t i = 0; i < ZTest::kMaxTests; i++) EXPECT_TRUE(full.Register(Passes, "p", 1));
  EXPECT_FALSE(full.Register(Passes, "one too many", 1));
  EXPECT_FALSE(full.Register(nullptr, "none", 1));
  // Refused registrations leave the count unchanged.
  EXPECT_EQ(full.GetCount(), ZTest::kMaxTests);
  GetCapturedStdout();
}

TEST(EmptyShells, ExistAndDoNothing) {
  GSurface* surface = new GSurface();
  delete surface;
  ZCSV csv;
  // Both calls report failure whatever the name.
  EXPECT_FALSE(csv.ReadFile("any.csv"));
  EXPECT_FALSE(csv.WriteFile("any.csv"));
}

}  // namespace
