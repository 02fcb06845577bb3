#ifndef VORNAK_CORE_ZTHREAD_H
#define VORNAK_CORE_ZTHREAD_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// The handle of a started thread. Its owner joins it (Join, or the
// destructor) before anything the thread uses goes away: a service stops and
// joins its threads when it stops, so that no thread of ours outlives it.
typedef void* (*tZThreadFunction)(void*);
// What starts a system thread running function(argument): its handle for
// ZPlatform::JoinThread, or null with *why saying why the system refused it.
typedef void* (*tZSystemThreadStart)(tZThreadFunction function, void* argument, std::string* why);

class ZThread {
 public:
  ZThread() = default;
  // Joins the thread.
  virtual ~ZThread();
  ZThread(const ZThread&) = delete;
  ZThread& operator=(const ZThread&) = delete;

  // Starts the thread; false when this handle has a thread already or the
  // system refuses one. A refusal is told in one "ERROR:" line naming what
  // the thread is for (purpose, "a thread" when null) and the system's
  // reason. The handle is in place before the function runs: IsCurrent and
  // Join are right in the thread from its first instruction.
  bool Start(tZThreadFunction function, void* argument = nullptr, const char* purpose = nullptr);
  // How every later Start asks the system for a thread; null goes back to
  // the system's own (ZPlatform::StartThread). The tests make the system
  // refuse threads with it.
  static void SetSystemStart(tZSystemThreadStart start);
  // Waits until the thread's function has returned. False when there is no
  // thread to join, and from the thread itself, which can't wait for its own
  // end (its handle stays joinable then).
  bool Join();
  bool IsJoinable() const { return handle_ != nullptr; }
  // True when the caller runs in this thread.
  bool IsCurrent() const;

 private:
  // What the system starts: it waits until Start has stored the handle, then
  // runs the function.
  static void* Run(void* self);

  // Held by Start until the handle is stored.
  std::mutex start_;
  tZThreadFunction function_ = nullptr;
  void* argument_ = nullptr;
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

// The one thread a service runs while its running flag is set, and what that
// thread sleeps on. The thread's function runs until it finds the flag clear
// or its sleep stopped.
//
// Start and Stop called from other threads take turns: each waits until the
// one before it has done its join, so that no stop is lost and no start
// revives a thread being stopped. Called from the service's own thread,
// neither waits: Stop (like AskStop from anywhere) clears the flag and ends
// the thread's sleep, and the thread stays for the next Start or Stop from
// another thread to join; Start sets the flag again. A thread that has
// ended, by itself or by such a stop, is joined by the next Start, which
// then starts a new one.
//
// The object stops and joins its thread when it goes, as Stop does: what
// the thread waits on besides its sleep must be ended first (a console
// reader's wait for input). Destroyed in its own thread (a process that
// ends from it), it lets the thread go unjoined, as the thread can't wait
// for its own end.
class ZServiceThread {
 public:
  // purpose says what the thread is in the message of a refused start ("the
  // thread of the GFX Service", "the console reader").
  explicit ZServiceThread(std::atomic<bool>* running, const char* purpose = "the thread of a service")
      : running_(running), purpose_(purpose) {}
  ~ZServiceThread();
  ZServiceThread(const ZServiceThread&) = delete;
  ZServiceThread& operator=(const ZServiceThread&) = delete;

  // Sets the running flag; starts the thread unless it runs. False, with the
  // flag cleared, when the system refuses the thread (told in one "ERROR:"
  // line naming the service), and from a thread that a Stop or Start is
  // joining.
  bool Start(tZThreadFunction function, void* argument = nullptr);
  // Clears the flag, ends the sleep and, from another thread, joins the
  // thread: once it has returned, the thread has ended.
  void Stop();
  // The stop of Stop without the join, from any thread, also one that holds
  // a lock the thread takes.
  void AskStop();
  // The sleep of the thread between its passes: true once stopped.
  bool Sleep(uint32_t ms) { return stop_.Sleep(ms); }
  // True in the service's thread (also one being joined).
  bool IsCurrent() const;

 private:
  static void* Run(void* self);
  // Under lock_.
  bool IsCurrentLocked() const;
  // Under hold (of lock_), which it lets go meanwhile: joins the thread, if
  // there is one. The caller has the turn.
  void JoinLocked(std::unique_lock<std::mutex>* hold);

  std::atomic<bool>* const running_;
  const std::string purpose_;
  mutable std::mutex lock_;
  // Set while a Start or Stop of another thread is under way; the next one
  // waits on turn_.
  bool busy_ = false;
  std::condition_variable turn_;
  std::unique_ptr<ZThread> thread_;
  // The identity of the thread, which it takes itself as it starts, and of
  // one that a Start or Stop is joining outside the lock: the join releases
  // the handle meanwhile.
  std::thread::id threadId_;
  std::thread::id retiringId_;
  // Set while a Start or Stop joins the thread.
  bool joining_ = false;
  // The thread's function has returned.
  bool ended_ = false;
  tZThreadFunction function_ = nullptr;
  void* argument_ = nullptr;
  ZStopSignal stop_;
};

#endif
