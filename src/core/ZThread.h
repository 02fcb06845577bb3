#ifndef VORNAK_CORE_ZTHREAD_H
#define VORNAK_CORE_ZTHREAD_H

// The handle of a started thread. Threads are detached: nothing joins them and
// the handle keeps no identifier.
typedef void* (*tZThreadFunction)(void*);

class ZThread {
 public:
  ZThread() = default;
  virtual ~ZThread() = default;

  bool Start(tZThreadFunction function, void* argument = nullptr);
};

#endif
