#include "shell/VRKConsole.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/ThreadCount.h"

namespace {

TEST(VRKConsole, AStopRightAfterTheStartIsKept) {
  VRKConsole console;
  EXPECT_FALSE(console.IsRunning());
  EXPECT_TRUE(console.RunStart());
  EXPECT_TRUE(console.IsRunning());
  EXPECT_TRUE(console.RunStop());
  EXPECT_FALSE(console.IsRunning());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(console.IsRunning());
}

TEST(VRKConsole, AStartAfterAStopRunsUntilTheNextStop) {
  VRKConsole console;
  console.RunStart();
  console.RunStop();
  console.RunStart();
  // Longer than a period: the thread of the first start has ended meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(2 * VRKConsole::kPeriodMillis));
  EXPECT_TRUE(console.IsRunning());
  console.RunStop();
  EXPECT_FALSE(console.IsRunning());
  EXPECT_TRUE(console.PushCommandLine("anything"));
}

TEST(VRKConsole, TheLoopEndsAtOnceWhenStopped) {
  auto state = std::make_shared<VRKConsole::tState>();
  EXPECT_EQ(VRKConsole::RunLoop(state, 0), 0);
  state->running = true;
  state->generation = 2;
  // A newer start owns the flag: an older thread's loop leaves.
  EXPECT_EQ(VRKConsole::RunLoop(state, 1), 0);
  EXPECT_TRUE(state->running);
}

// The idle thread is joined by RunStop, and a stop wakes it from a sleep
// however long (here an hour: the join would run into the test's time limit).
TEST(VRKConsole, RunStopWakesTheIdleThreadAndJoinsIt) {
  const int before = vtest::ThreadCount();
  VRKConsole console;
  console.RunStart();
  EXPECT_EQ(vtest::ThreadCount(), before + 1);
  console.RunStart();
  EXPECT_EQ(vtest::ThreadCount(), before + 1);
  console.RunStop();
  EXPECT_EQ(vtest::ThreadCount(), before);

  auto state = std::make_shared<VRKConsole::tState>();
  state->periodMillis = 3600u * 1000u;
  state->running = true;
  state->generation = 1;
  std::thread idle([state] { VRKConsole::RunLoop(state, 1); });
  {
    std::lock_guard<std::mutex> guard(state->lock);
    state->running = false;
  }
  state->wake.notify_all();
  idle.join();
}

TEST(VRKConsole, TheObjectMayGoWhileItsThreadSleeps) {
  auto* console = new VRKConsole();
  console->RunStart();
  delete console;
  std::this_thread::sleep_for(std::chrono::milliseconds(VRKConsole::kPeriodMillis + 100));
}

}  // namespace
