#ifndef VORNAK_CORE_ZMEM_H
#define VORNAK_CORE_ZMEM_H

#include <cstddef>
#include <cstdint>

// Heap conventions of the system. Buffers are obtained zero-filled (calloc)
// and released through FreeSimple. Beside that, a counted allocator with a
// size limit, statistics and a record of live blocks serves the test harness.
class ZMem {
 public:
  static bool IsValid(const void* p);
  static void FreeSimple(void* p);
  // A zero-filled block of n bytes for data read from a file, released with
  // FreeSimple; every heap block of file data comes from here. Null for n 0;
  // null, with a message, for a block at or above the allocation limit
  // (unless withinLimit is false: a block as large as a file really read),
  // so a size read from a file can't claim the heap.
  static void* CallocSimple(uint64_t n, bool withinLimit = true);
  // A zero-filled heap copy of the text (or of its first n characters),
  // released with FreeSimple; null when no block can be had.
  static char* CopyText(const char* text);
  static char* CopyText(const char* text, size_t n);

  static bool AllowMaxAllocationSize(long limit);
  static void* Calloc(long long count, long long size);
  static void Free(void* p);
  static void* Realloc(void* p, long long size);

  static bool UsePointerCheckTable(bool use);
  static bool PointerCheckTableStatus();
  static bool FreeAll();

  static bool Mark();
  static bool Check();
  static void PrintStatus();
  static bool LogMemDetails(bool detail);
  static uint32_t GetCurrentAllocatedBytes();
  static long GetAllocationLimit();
};

#endif
