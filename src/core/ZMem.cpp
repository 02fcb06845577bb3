/*
 * Hands out zeroed heap memory in two kinds that must not be mixed. Calloc puts a header holding
 * the size before each block, and Free and Realloc read it back to keep the running totals and
 * find the address to release. CallocSimple and CopyText return bare blocks for FreeSimple, which
 * touch no total. Both allocators can share one size limit. While the pointer check table is on,
 * it records the counted blocks so that they can be listed or released together, and Mark and
 * Check compare the totals around a stretch of work.
 */
#include "core/ZMem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>

#include "core/ZConsole.h"

namespace {

const long kStandardLimit = 33554432;  // 32 MiB, exclusive
const int kMaxPCTSize = 262144;

// Starts at the standard limit and can be raised above it, never set lower. A request equal to the
// limit is refused, so 33554431 bytes is the largest one allowed at first.
long _ZMem_AllocMemLimit = kStandardLimit;
const long _ZMem_AllocStdMemLimit = kStandardLimit;
const int _ZMem_iMaxPCTSize = kMaxPCTSize;

// These count the bytes asked for, without the headers, and leave out CallocSimple and CopyText
// blocks.
uint32_t _ZMem_TotalAllocated = 0, _ZMem_TotalFreed = 0, _ZMem_CurrentAllocated = 0,
         _ZMem_MaxCumulativeAllocated = 0;
uint32_t _ZMem_iNumberOfAllocations = 0, _ZMem_iNumberOfFrees = 0;
bool _ZMem_bPrintDetail = false;

// Zero until Mark is first called, so a Check before that measures from program start.
uint32_t _ZMem_Mark_iCurrentAllocated = 0, _ZMem_Mark_iNumberOfAllocations = 0,
         _ZMem_Mark_iNumberOfFrees = 0, _ZMem_Mark_iTotalAllocated = 0,
         _ZMem_Mark_iTotalFreed = 0;

// The pointer check table: every live counted block with the slot number it
// was given. Slot numbers wrap like a ring, but the record itself is exact, so
// a block is never lost nor released twice.
bool _ZMem_bPointerCheckTable = false;
// After slot 262143 comes 0 again, so two long-lived blocks may carry the same number.
int _ZMem_iPCTIndex = 0;
std::unordered_map<void*, int>* _ZMem_pPCT = nullptr;

// A counted block: a header padded to the strictest alignment, whose last four
// bytes hold the size, in front of the address handed out.
const size_t kHeader = alignof(std::max_align_t) > 4 ? alignof(std::max_align_t) : 4;

// With a 16-byte header, a request for 100 bytes allocates 116, the caller gets base + 16 and the
// size sits at base + 12.
char* BaseOf(void* p) { return static_cast<char*>(p) - kHeader; }

// Only for addresses that came from Calloc: for others, the four bytes in front are not a size.
int32_t SizeOf(void* p) {
  int32_t size;
  std::memcpy(&size, static_cast<char*>(p) - 4, sizeof(size));
  return size;
}

// Fill patterns of debugging heaps, in their 32- and 64-bit forms.
const uintptr_t kFillPatterns[] = {
    0xCCCCCCCCu, 0xCDCDCDCDu, 0xDDDDDDDDu, 0xE5000000u, 0xEEFEEEFEu, 0xFDFDFDFDu, 0xFEEEFEEAu,
    0xFFFFFFFFu,
    static_cast<uintptr_t>(0xCCCCCCCCCCCCCCCCull), static_cast<uintptr_t>(0xCDCDCDCDCDCDCDCDull),
    static_cast<uintptr_t>(0xDDDDDDDDDDDDDDDDull), static_cast<uintptr_t>(0xFDFDFDFDFDFDFDFDull),
    static_cast<uintptr_t>(0xFEEEFEEEFEEEFEEEull), static_cast<uintptr_t>(0xFFFFFFFFFFFFFFFFull)};

}  // namespace

// Judges the address value alone and never reads through it, so true doesn't prove that the block
// is live. 0xFFFF and below are rejected. Null fails silently, the rest with a message.
bool ZMem::IsValid(const void* p) {
  if (p == nullptr) return false;
  uintptr_t v = reinterpret_cast<uintptr_t>(p);
  bool valid = v > 0xFFFF;
  for (uintptr_t pattern : kFillPatterns) {
    if (v == pattern) valid = false;
  }
  if (!valid) ZConsole::Error("ZMEM: Accessing p %p\n", p);
  return valid;
}

void ZMem::FreeSimple(void* p) {
  if (p != nullptr && IsValid(p)) std::free(p);
}

void* ZMem::CallocSimple(uint64_t n, bool withinLimit) {
  // Where size_t has 32 bits, a larger n would be cut by the cast below and yield a block that is
  // too small.
  if (n == 0 || n > SIZE_MAX) return nullptr;
  if (withinLimit && n >= static_cast<uint64_t>(_ZMem_AllocMemLimit)) {
    ZConsole::Error("Refuse to allocate %llu bytes (max = %ld)\n", static_cast<unsigned long long>(n),
                    _ZMem_AllocMemLimit);
    return nullptr;
  }
  return std::calloc(static_cast<size_t>(n), 1);
}

// A null text gives an empty string, not null; the caller releases the copy with FreeSimple.
char* ZMem::CopyText(const char* text) { return CopyText(text, text != nullptr ? std::strlen(text) : 0); }

char* ZMem::CopyText(const char* text, size_t n) {
  // The extra zeroed byte is the terminator: 3 characters take 4 bytes.
  char* copy = static_cast<char*>(std::calloc(n + 1, 1));
  if (copy != nullptr && n > 0) std::memcpy(copy, text, n);
  return copy;
}

// A limit at or below the standard one, other than -1, is ignored, yet the result is still true.
bool ZMem::AllowMaxAllocationSize(long limit) {
  if (limit == -1) {
    _ZMem_AllocMemLimit = _ZMem_AllocStdMemLimit;
  } else if (limit > _ZMem_AllocStdMemLimit) {
    _ZMem_AllocMemLimit = limit;
  }
  return true;
}

long ZMem::GetAllocationLimit() { return _ZMem_AllocMemLimit; }

void* ZMem::Calloc(long long count, long long size) {
  long long total = 0;
  bool overflow = __builtin_mul_overflow(count, size, &total);
  if (overflow || total >= _ZMem_AllocMemLimit) {
    if (overflow) {
      ZConsole::Error("Refuse to allocate %lld x %lld bytes (max = %ld)\n", count, size,
                      _ZMem_AllocMemLimit);
    } else {
      ZConsole::Error("Refuse to allocate %lld bytes (max = %ld)\n", total, _ZMem_AllocMemLimit);
    }
    return nullptr;
  }
  // A negative total passes the limit test above, so it has to be stopped here before the cast to
  // size_t makes it huge.
  if (total < 1) {
    ZConsole::Print("Refuse to allocate %lld bytes (must be positive at least!)\n", total);
    return nullptr;
  }
  char* base = static_cast<char*>(std::calloc(1, static_cast<size_t>(total) + kHeader));
  if (base == nullptr) {
    ZConsole::Error("Bad allocation on %p (requering %lld bytes)\n", static_cast<void*>(base),
                    total);
    return nullptr;
  }
  uint32_t n = static_cast<uint32_t>(total);
  _ZMem_TotalAllocated += n;
  _ZMem_CurrentAllocated += n;
  if (_ZMem_CurrentAllocated > _ZMem_MaxCumulativeAllocated) {
    _ZMem_MaxCumulativeAllocated = _ZMem_CurrentAllocated;
  }
  int32_t stored = static_cast<int32_t>(total);
  std::memcpy(base + kHeader - 4, &stored, sizeof(stored));
  // This line shows the allocation count before the current block is added, whereas the one in
  // Free already includes its own release.
  if (_ZMem_bPrintDetail) {
    ZConsole::Print("ZMEM: TA: %09u (+%09u) TF: %09u CA: %09u A/F %06u/%06u\n",
                    _ZMem_TotalAllocated, n, _ZMem_TotalFreed, _ZMem_CurrentAllocated,
                    _ZMem_iNumberOfAllocations, _ZMem_iNumberOfFrees);
  }
  _ZMem_iNumberOfAllocations++;
  void* p = base + kHeader;
  // Blocks made while the table is off are not entered, so FreeAll won't release them.
  if (_ZMem_bPointerCheckTable && _ZMem_pPCT != nullptr) {
    (*_ZMem_pPCT)[p] = _ZMem_iPCTIndex;
    _ZMem_iPCTIndex = (_ZMem_iPCTIndex + 1) % _ZMem_iMaxPCTSize;
  }
  return p;
}

// A null or rejected pointer releases nothing but still counts as one free of 0 bytes, which shows
// up in Check.
void ZMem::Free(void* p) {
  int32_t size = 0;
  if (p != nullptr && IsValid(p)) {
    size = SizeOf(p);
    // Returns before any total changes.
    if (size < 0) {
      ZConsole::Print("ZMEM: Failed to free %p (size = %d ?)\n", p, size);
      return;
    }
    // Must leave the table along with the block, or PointerCheckTableStatus would read a released
    // header and FreeAll would release it again.
    if (_ZMem_bPointerCheckTable && _ZMem_pPCT != nullptr) _ZMem_pPCT->erase(p);
    if (size != 0) std::free(BaseOf(p));
  }
  uint32_t n = static_cast<uint32_t>(size);
  _ZMem_iNumberOfFrees++;
  _ZMem_TotalFreed += n;
  _ZMem_CurrentAllocated -= n;
  if (_ZMem_bPrintDetail) {
    ZConsole::Print("ZMEM: TA: %09u (-%09u) TF: %09u CA: %09u A/F %06u/%06u\n",
                    _ZMem_TotalAllocated, n, _ZMem_TotalFreed, _ZMem_CurrentAllocated,
                    _ZMem_iNumberOfAllocations, _ZMem_iNumberOfFrees);
  }
}

// The block always moves on success. When the result is null the old block is untouched and still
// the caller's, including for size 0. Both blocks exist during the copy, so the peak total counts
// both.
void* ZMem::Realloc(void* p, long long size) {
  if (p == nullptr || size == 0) return nullptr;
  void* block = Calloc(1, size);
  if (block == nullptr) return nullptr;
  long long old = SizeOf(p);
  // Growing 10 bytes to 16 copies 10 and leaves 6 zeros from Calloc; shrinking 16 to 10 copies 10.
  std::memcpy(block, p, static_cast<size_t>(old < size ? old : size));
  Free(p);
  return block;
}

// Turning it on again starts an empty table and forgets the blocks recorded so far. False changes
// nothing; FreeAll is what switches the table off.
bool ZMem::UsePointerCheckTable(bool use) {
  if (use) {
    delete _ZMem_pPCT;
    _ZMem_pPCT = new std::unordered_map<void*, int>();
    _ZMem_iPCTIndex = 0;
    _ZMem_bPointerCheckTable = true;
  }
  return use;
}

bool ZMem::PointerCheckTableStatus() {
  if (!_ZMem_bPointerCheckTable || _ZMem_pPCT == nullptr) return false;
  // Sorts by slot and keeps both blocks when the numbers have wrapped onto each other.
  std::multimap<int, void*> bySlot;
  for (const auto& entry : *_ZMem_pPCT) bySlot.emplace(entry.second, entry.first);
  int listed = 0;
  for (const auto& entry : bySlot) {
    ZConsole::Print("ZMEM: PCT (%05d) (p=%p) S = %d\n", entry.first, entry.second,
                    SizeOf(entry.second));
    listed++;
  }
  ZConsole::Print("ZMEM: PCT NF: %06d\n", listed);
  return true;
}

// Pointers to the recorded blocks are dead afterwards. The totals are not lowered, so these blocks
// still count as allocated.
bool ZMem::FreeAll() {
  int released = 0;
  if (_ZMem_pPCT != nullptr) {
    for (const auto& entry : *_ZMem_pPCT) {
      // Free would erase the entry from the map this loop is walking.
      std::free(BaseOf(entry.first));
      released++;
    }
  }
  delete _ZMem_pPCT;
  _ZMem_pPCT = nullptr;
  ZConsole::Print("ZMEM: FREEALL: %06d\n", released);
  _ZMem_bPointerCheckTable = false;
  _ZMem_iPCTIndex = 0;
  return true;
}

bool ZMem::Mark() {
  _ZMem_Mark_iCurrentAllocated = _ZMem_CurrentAllocated;
  _ZMem_Mark_iNumberOfAllocations = _ZMem_iNumberOfAllocations;
  _ZMem_Mark_iNumberOfFrees = _ZMem_iNumberOfFrees;
  _ZMem_Mark_iTotalAllocated = _ZMem_TotalAllocated;
  _ZMem_Mark_iTotalFreed = _ZMem_TotalFreed;
  return true;
}

bool ZMem::Check() {
  // Unsigned subtraction gives the right difference even if a counter wrapped since Mark.
  uint32_t da = _ZMem_iNumberOfAllocations - _ZMem_Mark_iNumberOfAllocations;
  uint32_t df = _ZMem_iNumberOfFrees - _ZMem_Mark_iNumberOfFrees;
  int32_t dca = static_cast<int32_t>(_ZMem_CurrentAllocated - _ZMem_Mark_iCurrentAllocated);
  int32_t dta = static_cast<int32_t>(_ZMem_TotalAllocated - _ZMem_Mark_iTotalAllocated);
  int32_t dtf = static_cast<int32_t>(_ZMem_TotalFreed - _ZMem_Mark_iTotalFreed);
  ZConsole::Print("ZMEM: DA/DF %06u/%06u DTA: %+08d DAB: %+08d DFB: %+08d\n", da, df, dca, dta,
                  dtf);
  // Compares sums, not blocks: one 100-byte block allocated and freed since Mark gives 1/1 and
  // 100/100, so true; left unfreed it gives 1/0, so false.
  return da == df && dta == dtf;
}

void ZMem::PrintStatus() {
  ZConsole::Print("ZMEM: TA: %09u MAX: %09u TF: %09u CA: %09u A/F %06u/%06u\n",
                  _ZMem_TotalAllocated, _ZMem_MaxCumulativeAllocated, _ZMem_TotalFreed,
                  _ZMem_CurrentAllocated, _ZMem_iNumberOfAllocations, _ZMem_iNumberOfFrees);
}

bool ZMem::LogMemDetails(bool detail) {
  _ZMem_bPrintDetail = detail;
  return detail;
}

uint32_t ZMem::GetCurrentAllocatedBytes() { return _ZMem_CurrentAllocated; }
