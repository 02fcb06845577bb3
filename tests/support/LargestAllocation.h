#ifndef VORNAK_TESTS_SUPPORT_LARGESTALLOCATION_H
#define VORNAK_TESTS_SUPPORT_LARGESTALLOCATION_H

// The largest heap block asked for since the last Reset, for tests that check
// a reader refuses a claimed size before allocating it. Only AddressSanitizer
// builds can see the blocks (their allocator calls a hook for each one);
// elsewhere Watching() is false and Get() stays 0.

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace vtest {

class LargestAllocation {
 public:
  // Installs the hooks on the first call; true when they are in place.
  static bool Watching() {
#if defined(__SANITIZE_ADDRESS__)
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    return installed;
#else
    return false;
#endif
  }
  static void Reset() { largest_ = 0; }
  static size_t Get() { return largest_; }

 private:
  static void OnMalloc(const volatile void*, size_t n) {
    size_t seen = largest_.load();
    while (n > seen && !largest_.compare_exchange_weak(seen, n)) {
    }
  }
  static void OnFree(const volatile void*) {}
  static inline std::atomic<size_t> largest_{0};
};

// The bytes of the heap blocks alive now, where the sanitizer's allocator can
// tell (Watching()); 0 elsewhere.
inline size_t CurrentHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return 0;
#endif
}

}  // namespace vtest

#endif
