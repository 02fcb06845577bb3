#include "core/ZThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/ZSystem.h"
#include "support/RefusedThreads.h"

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

// A service thread that goes without a Stop stops and joins its thread as
// it goes: a thread still sleeping, and one that stopped itself and waits
// to be joined, have both ended once the object is gone.
struct Owned {
  std::atomic<bool> running{false};
  std::atomic<bool> stopAtOnce{false};
  std::atomic<bool> started{false};
  std::atomic<bool> ended{false};
  ZServiceThread* thread = nullptr;  // valid until its destructor has returned
};

void* ServeOwned(void* argument) {
  Owned* owned = static_cast<Owned*>(argument);
  owned->started = true;
  if (owned->stopAtOnce.load()) owned->thread->Stop();
  while (owned->running.load()) {
    if (owned->thread->Sleep(kHour)) break;
  }
  owned->ended = true;
  return nullptr;
}

TEST(ZServiceThread, GoingWithoutAStopStopsAndJoinsItsThread) {
  for (const bool stopAtOnce : {false, true}) {
    SCOPED_TRACE(stopAtOnce ? "stopped itself" : "sleeping");
    Owned owned;
    owned.stopAtOnce = stopAtOnce;
    auto thread = std::make_unique<ZServiceThread>(&owned.running);
    owned.thread = thread.get();
    ASSERT_TRUE(thread->Start(ServeOwned, &owned));
    ASSERT_TRUE(WaitUntil([&] { return owned.started.load() && (!stopAtOnce || !owned.running.load()); }));
    thread.reset();
    EXPECT_TRUE(owned.ended);
    EXPECT_FALSE(owned.running);
  }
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

void* ReturnAtOnce(void*) { return nullptr; }

// A thread the system refuses: every way of starting one gives false, the
// refusal is told in one "ERROR:" line naming what the thread is for and the
// system's reason, a service's running flag is left clear, and once the
// system gives threads again the same handle or service starts.
TEST(ZThread, AThreadTheSystemRefusesIsOneErrorLineAndAFailedStart) {
  Service service;
  Service named;
  ZServiceThread namedThread(&named.running, "the thread of the Test Service");
  ZThread plain, purposed;
  struct Case {
    const char* label;
    std::function<bool()> start;
    std::string error;
  } cases[] = {
      {"ZThread", [&] { return plain.Start(ReturnAtOnce); }, "a thread"},
      {"ZThread with a purpose", [&] { return purposed.Start(ReturnAtOnce, nullptr, "the test's worker"); },
       "the test's worker"},
      {"ZSystem::StartThread", [] { return ZSystem::StartThread(ReturnAtOnce, nullptr, "the reader") != nullptr; },
       "the reader"},
      {"ZServiceThread", [&] { return service.thread.Start(Serve, &service); }, "the thread of a service"},
      {"ZServiceThread named", [&] { return namedThread.Start(Serve, &named); },
       "the thread of the Test Service"},
  };
  for (Case& c : cases) {
    testing::internal::CaptureStderr();
    bool started;
    {
      vtest::RefusedThreads refused;
      started = c.start();
    }
    EXPECT_FALSE(started) << c.label;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR:Can't start " + c.error + ": " + vtest::RefusedThreads::kReason + "\n")
        << c.label;
  }
  EXPECT_FALSE(service.running);
  EXPECT_FALSE(named.running);
  EXPECT_FALSE(plain.IsJoinable());
  EXPECT_EQ(service.started, 0);

  ASSERT_TRUE(plain.Start(ReturnAtOnce));
  EXPECT_TRUE(plain.Join());
  ASSERT_TRUE(service.thread.Start(Serve, &service));
  EXPECT_TRUE(service.running);
  ASSERT_TRUE(WaitUntil([&] { return service.started == 1; }));
  service.thread.Stop();
  EXPECT_TRUE(service.ended[0]);
}

}  // namespace
