// A case's body run in a child process (the map-editing cases' tool): what
// the child records reaches the case, and what it changes stays in the child.
#include "support/InChild.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Set to 1 in a child and read here afterwards: the parent's copy must stay 0.
int gChanged = 0;

// What RunInChild records in this case, kept from the case's own result.
std::vector<testing::TestPartResult> ResultsOf(const std::function<void()>& body) {
  testing::TestPartResultArray results;
  {
    // The reporter takes this thread's results until the inner block ends, so expected failures do
    // not fail the case itself; after that the usual reporter is back and the array can be read.
    testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    vtest::RunInChild(body);
  }
  std::vector<testing::TestPartResult> all;
  for (int i = 0; i < results.size(); i++) all.push_back(results.GetTestPartResult(i));
  return all;
}

TEST(InChild, ABodyThatPassesRecordsNothingAndChangesNothingHere) {
  bool ran = false;
  EXPECT_TRUE(ResultsOf([&] {
    ran = true;
    gChanged = 1;
    // Runs in the child, on its own copy of the memory: were the write lost, a failure would come
    // back and the results would not be empty.
    EXPECT_EQ(gChanged, 1);
  }).empty());
  EXPECT_FALSE(ran);
  EXPECT_EQ(gChanged, 0);
}

TEST(InChild, FailuresReachTheCaseWithTheirPlaceMessageAndKind) {
  // The failures stand 2, 3 and 4 lines below this one.
  const int line = __LINE__;
  const std::vector<testing::TestPartResult> results = ResultsOf([] {
    ADD_FAILURE() << "first";
    // Joined before the next statement, which fixes the order of the recorded failures.
    std::thread([] { EXPECT_EQ(1, 2) << "from a thread"; }).join();
    // FAIL returns from the lambda, so the line after it adds no fourth result.
    FAIL() << "second";
    ADD_FAILURE() << "never reached";
  });
  // Any other count must stop the test here, since the loop indexes the three entries of kExpected
  // by result.
  ASSERT_EQ(results.size(), 3u);
  const struct {
    int line;
    bool fatal;
    const char* text;
  } kExpected[] = {{line + 2, false, "first"}, {line + 3, false, "from a thread"}, {line + 4, true, "second"}};
  for (size_t i = 0; i < results.size(); i++) {
    SCOPED_TRACE(kExpected[i].text);
    EXPECT_STREQ(results[i].file_name(), __FILE__);
    EXPECT_EQ(results[i].line_number(), kExpected[i].line);
    EXPECT_EQ(results[i].fatally_failed(), kExpected[i].fatal);
    EXPECT_NE(std::string(results[i].message()).find(kExpected[i].text), std::string::npos) << results[i].message();
  }
}

TEST(InChild, AChildThatDoesNotReturnFailsTheCaseSayingHowItEnded) {
  const struct {
    const char* name;
    void (*body)();
    const char* said;
  } kCases[] = {
      {"abort", [] { std::abort(); }, "ended by signal 6"},
      {"exit status", [] { _exit(3); }, "exited with status 3"},
      {"exception", [] { throw std::runtime_error("boom"); }, "ended with an exception: boom"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<testing::TestPartResult> results = ResultsOf(c.body);
    // The bodies record nothing themselves, so the single result is the one RunInChild adds about
    // the child's end.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].nonfatally_failed());
    EXPECT_NE(std::string(results[0].message()).find(c.said), std::string::npos) << results[0].message();
  }
}

TEST(InChild, ASkipInTheChildSkipsTheCase) {
  // GTEST_SKIP returns from the lambda; ResultsOf catches the skip, so this test still runs its
  // own checks.
  const std::vector<testing::TestPartResult> results = ResultsOf([] { GTEST_SKIP() << "not here"; });
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].skipped());
}

}  // namespace
