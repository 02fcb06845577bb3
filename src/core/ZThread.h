#ifndef VORNAK_CORE_ZTHREAD_H
#define VORNAK_CORE_ZTHREAD_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// The handle of a started thread. Its owner joins it (Join, or the
// destructor) before anything the thread uses goes away: a service stops and
// joins its threads when it stops, so that no thread of ours outlives it.
typedef void* (*tZThreadFunction)(void*);

class ZThread {
 public:
  ZThread() = default;
  // Joins the thread.
  virtual ~ZThread();
  ZThread(const ZThread&) = delete;
  ZThread& operator=(const ZThread&) = delete;

  // Starts the thread; false when this handle has a thread already or the
  // system refuses one.
  bool Start(tZThreadFunction function, void* argument = nullptr);
  // Waits until the thread's function has returned. False when there is no
  // thread to join, and from the thread itself, which can't wait for its own
  // end (its handle stays joinable then).
  bool Join();
  bool IsJoinable() const { return handle_ != nullptr; }
  // True when the caller runs in this thread.
  bool IsCurrent() const;

 private:
  void* handle_ = nullptr;
};

// What a service's thread sleeps on between its passes: a sleep ends at once
// when the service stops, so that stopping never waits out a period.
class ZStopSignal {
 public:
  // Clears the stop, before a thread that sleeps on it is started.
  void Reset();
  // Ends every sleep under way and every later one, until Reset.
  void Stop();
  bool IsStopped() const;
  // Sleeps up to ms milliseconds; true when stopped (at once or meanwhile).
  bool Sleep(uint32_t ms);

 private:
  mutable std::mutex lock_;
  std::condition_variable wake_;
  bool stopped_ = false;
};

// The one thread a service runs while it is running, and what that thread
// sleeps on. Start sets the service's running flag and starts the thread
// unless it runs already; Stop clears the flag, wakes the thread and joins it
// (called from the thread itself, the thread stays for the next Stop to
// join). The thread is held by a plain pointer and nothing joins it when the
// object goes: a program that ends with the service still running is not
// held up by a join at its exit.
class ZServiceThread {
 public:
  ZServiceThread() = default;
  ZServiceThread(const ZServiceThread&) = delete;
  ZServiceThread& operator=(const ZServiceThread&) = delete;

  // False, with running cleared, when the system refuses the thread.
  bool Start(std::atomic<bool>* running, tZThreadFunction function);
  void Stop(std::atomic<bool>* running);
  // The sleep of the thread between its passes: true once stopped.
  bool Sleep(uint32_t ms) { return stop_.Sleep(ms); }

 private:
  std::mutex lock_;
  ZThread* thread_ = nullptr;
  ZStopSignal stop_;
};

#endif
