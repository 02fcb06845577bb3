#include "core/ZThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Polls until the condition holds; false after a minute. Waits on other
// threads are bounded this way, never by a fixed sleep.
template <typename Condition>
bool WaitUntil(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

const uint32_t kHour = 3600u * 1000u;

// A service whose thread sleeps an hour a pass until it is stopped; with
// stopAtOnce set, a thread stops the service itself on its first pass. Each
// thread takes the next serial when it starts and marks it ended when it
// returns.
struct Service {
  std::atomic<bool> running{false};
  ZServiceThread thread{&running};
  std::atomic<bool> stopAtOnce{false};
  std::atomic<int> started{0};
  std::vector<std::atomic<bool>> ended = std::vector<std::atomic<bool>>(4096);
};

void* Serve(void* argument) {
  Service* service = static_cast<Service*>(argument);
  const int serial = service->started.fetch_add(1);
  if (service->stopAtOnce.load()) service->thread.Stop();
  while (service->running.load()) {
    if (service->thread.Sleep(kHour)) break;
  }
  service->ended[static_cast<size_t>(serial)] = true;
  return nullptr;
}

// Stopped from its own thread, the service starts again: a new thread runs,
// and a stop from another thread joins it.
TEST(ZServiceThread, AServiceThatStoppedItselfStartsAgainAndTheNextStopJoinsIt) {
  Service service;
  service.stopAtOnce = true;
  ASSERT_TRUE(service.thread.Start(Serve, &service));
  ASSERT_TRUE(WaitUntil([&] { return service.started == 1 && !service.running; }));
  service.stopAtOnce = false;

  ASSERT_TRUE(service.thread.Start(Serve, &service));
  EXPECT_TRUE(service.running);
  // The thread that stopped itself was joined first.
  EXPECT_TRUE(service.ended[0]);
  ASSERT_TRUE(WaitUntil([&] { return service.started == 2; }));
  // A second start finds it running and starts none.
  EXPECT_TRUE(service.thread.Start(Serve, &service));
  EXPECT_FALSE(service.ended[1]);
  EXPECT_TRUE(service.running);
  service.thread.Stop();
  EXPECT_TRUE(service.ended[1]);
  EXPECT_EQ(service.started, 2);
  EXPECT_FALSE(service.running);
}

// One thread starts the service 1,000 times while another stops it 1,000
// times. Every thread that had started before a stop was asked has ended when
// that stop returns; no stop waits on a thread that a start brought back.
TEST(ZServiceThread, StartsAndStopsFromTwoThreadsEachEndTheThreadTheyMeant) {
  Service service;
  const int kRounds = 1000;
  std::atomic<int> failures{0};
  std::thread starter([&] {
    for (int i = 0; i < kRounds; i++) {
      if (!service.thread.Start(Serve, &service)) failures++;
    }
  });
  std::thread stopper([&] {
    for (int i = 0; i < kRounds; i++) {
      const int before = service.started.load();
      service.thread.Stop();
      for (int serial = 0; serial < before; serial++) {
        if (!service.ended[static_cast<size_t>(serial)].load()) failures++;
      }
    }
  });
  starter.join();
  stopper.join();
  service.thread.Stop();
  EXPECT_EQ(failures, 0);
  EXPECT_FALSE(service.running);
  const int started = service.started;
  EXPECT_GE(started, 1);
  for (int serial = 0; serial < started; serial++) EXPECT_TRUE(service.ended[static_cast<size_t>(serial)]);
}

}  // namespace
