#include "shell/VRKConsole.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "support/Capture.h"
#include "support/RefusedThreads.h"
#include "support/ThreadCount.h"

namespace {

// The stop joins the thread: nothing is left that could set the flag again.
TEST(VRKConsole, AStopRightAfterTheStartIsKept) {
  const int before = vtest::ThreadCount();
  VRKConsole console;
  EXPECT_FALSE(console.IsRunning());
  EXPECT_TRUE(console.RunStart());
  EXPECT_TRUE(console.IsRunning());
  EXPECT_TRUE(console.RunStop());
  EXPECT_FALSE(console.IsRunning());
  EXPECT_TRUE(vtest::ThreadCountBecomes(before));
  EXPECT_FALSE(console.IsRunning());
}

TEST(VRKConsole, AStartAfterAStopRunsUntilTheNextStop) {
  const int before = vtest::ThreadCount();
  VRKConsole console;
  console.RunStart();
  console.RunStop();
  console.RunStart();
  // The thread of the first start has been joined; the second one runs.
  EXPECT_TRUE(vtest::ThreadCountBecomes(before + 1));
  EXPECT_TRUE(console.IsRunning());
  console.RunStop();
  EXPECT_FALSE(console.IsRunning());
  EXPECT_TRUE(console.PushCommandLine("anything"));
}

// A start whose thread the system refused is a failed start, told once.
TEST(VRKConsole, AStartTheSystemRefusesFails) {
  VRKConsole console;
  vtest::Outcome o;
  {
    vtest::RefusedThreads refused;
    o = vtest::Capture([&] { return console.RunStart(); });
  }
  EXPECT_FALSE(o.result);
  EXPECT_FALSE(console.IsRunning());
  EXPECT_EQ(o.err, std::string("ERROR:Can't start the thread of the console: ") + vtest::RefusedThreads::kReason + "\n");
  EXPECT_EQ(o.out, "");
  EXPECT_TRUE(console.RunStart());
  EXPECT_TRUE(console.RunStop());
}

// Called in the caller's thread, the loop returns at once when not running.
TEST(VRKConsole, TheLoopEndsAtOnceWhenStopped) {
  VRKConsole console;
  EXPECT_EQ(console.RunLoop(), 0);
  EXPECT_FALSE(console.IsRunning());
}

// The idle thread is joined by RunStop, and a stop wakes it from a sleep
// however long (here an hour: the join would run into the test's time limit).
TEST(VRKConsole, RunStopWakesTheIdleThreadAndJoinsIt) {
  const int before = vtest::ThreadCount();
  VRKConsole console(3600u * 1000u);
  console.RunStart();
  EXPECT_EQ(vtest::ThreadCount(), before + 1);
  // Running, it starts no second thread.
  console.RunStart();
  EXPECT_EQ(vtest::ThreadCount(), before + 1);
  console.RunStop();
  EXPECT_FALSE(console.IsRunning());
  EXPECT_TRUE(vtest::ThreadCountBecomes(before));
}

// The object stops and joins its thread when it goes, asleep or not.
TEST(VRKConsole, TheObjectMayGoWhileItsThreadSleeps) {
  const int before = vtest::ThreadCount();
  auto console = std::make_unique<VRKConsole>(3600u * 1000u);
  console->RunStart();
  EXPECT_EQ(vtest::ThreadCount(), before + 1);
  console.reset();
  EXPECT_TRUE(vtest::ThreadCountBecomes(before));
}

}  // namespace
