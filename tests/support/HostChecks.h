#ifndef VORNAK_TESTS_SUPPORT_HOSTCHECKS_H
#define VORNAK_TESTS_SUPPORT_HOSTCHECKS_H

// What the library host (tests/dynamiclib/VRKHost.cpp) reports of its rounds
// and calls, checked alike for the Linux and the Windows build (whose lines
// may end "\r\n").
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TextTools.h"

namespace vtest {

// The start-up script of the host's console calls: one empty block "one.bin"
// beside it.
inline constexpr char kHostOneBlockScript[] = "file create\nfile end one\n";

// Exit status 0 and "survived" last on standard output: the lines of
// standard error.
inline std::vector<std::string> SurvivedLines(const ProgramResult& run) {
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  const std::vector<std::string> out = SplitLines(StripAnsi(WithoutCarriageReturns(run.out)));
  EXPECT_FALSE(out.empty());
  if (!out.empty()) {
    EXPECT_EQ(out.back(), "survived");
  }
  return SplitLines(WithoutCarriageReturns(run.err));
}

// "rounds <n>": every round done with the strings released and the library
// unloaded, the entry giving false in the first `failing` rounds and true in
// the others, then "survived" last on standard output, and exit status 0.
inline void ExpectRoundsSurvived(const ProgramResult& run, int rounds, int failing = 0) {
  const std::vector<std::string> err = SurvivedLines(run);
  for (int round = 1; round <= rounds; round++) {
    const std::string line = "host: round " + std::to_string(round) + " gives " + (round <= failing ? "false" : "true") +
                             ", strings released, library unloaded";
    EXPECT_EQ(std::count(err.begin(), err.end(), line), 1) << run.err;
  }
}

// "outlive <n>": every round done with the strings released, the library
// unloaded and gone from the process before the host's thread that called
// it ended and was joined; the library's file deleted at the end, then
// "survived" last on standard output, and exit status 0.
inline void ExpectOutlived(const ProgramResult& run, int rounds) {
  const std::vector<std::string> err = SurvivedLines(run);
  for (int round = 1; round <= rounds; round++) {
    const std::string line = "host: round " + std::to_string(round) +
                             " gives true, strings released, library unloaded, gone, worker joined";
    EXPECT_EQ(std::count(err.begin(), err.end(), line), 1) << run.err;
  }
  EXPECT_EQ(std::count(err.begin(), err.end(), "host: library file deleted"), 1) << run.err;
}

// "calls <n>": as many threads after the calls as before the first.
inline void ExpectThreadCountKept(const ProgramResult& run) {
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  const std::string err = WithoutCarriageReturns(run.err);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(err, m, std::regex("host: threads before ([0-9]+) after ([0-9]+)\n"))) << err;
  EXPECT_GE(std::stoi(m[1]), 1);
  EXPECT_EQ(m[1], m[2]);
}

// The scripts of "pairs": one whose statement is unknown, and so fails, and
// one that makes an empty block "one.bin".
inline constexpr char kHostFailingScript[] = "nosuch statement\n";

// "pairs <n>": every pair's results were their own calls'.
inline void ExpectPairsRight(const ProgramResult& run, int pairs) {
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  const std::string line = "host: " + std::to_string(pairs) + " of " + std::to_string(pairs) + " pairs right";
  const std::vector<std::string> err = SplitLines(WithoutCarriageReturns(run.err));
  EXPECT_EQ(std::count(err.begin(), err.end(), line), 1) << run.err;
}

// "args": the results of the calls, in order ("true" or "false").
inline std::vector<std::string> CallResults(const ProgramResult& run) {
  std::vector<std::string> results;
  const std::regex call("host: call [0-9]+ gives (true|false)");
  std::smatch m;
  for (const std::string& line : SplitLines(WithoutCarriageReturns(run.err))) {
    if (std::regex_match(line, m, call)) results.push_back(m[1]);
  }
  return results;
}

// "logs": after each of the first `calls` calls, its log was closed (no
// descriptor of the host open on it, where the host can tell), the plugin
// entry wrote nothing into it, and the host renamed and deleted it.
inline void ExpectLogsClosed(const ProgramResult& run, int calls) {
  const std::vector<std::string> err = SplitLines(WithoutCarriageReturns(run.err));
  for (int call = 1; call <= calls; call++) {
    const std::string line = "host: log of call " + std::to_string(call) +
                             " closed, not written after the call, renamed and deleted";
    EXPECT_EQ(std::count(err.begin(), err.end(), line), 1) << run.err;
  }
}

}  // namespace vtest

#endif
