/*
 * Exercises the allocation layer: which sizes it refuses, how blocks are zeroed and aligned, and
 * how the live ones are tracked. The size limit, the mark and the pointer table are shared by the
 * whole process, so the test that raises the limit resets it, and those that fill the table empty
 * it with FreeAll. Blocks from Calloc go back through Free, those from CallocSimple and CopyText
 * through FreeSimple. Messages are checked by capturing the stream around the calls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/ZMem.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

TEST(ZMem, IsValidAcceptsLivePointersAndRejectsTheRest) {
  CaptureStderr();
  EXPECT_FALSE(ZMem::IsValid(nullptr));
  EXPECT_EQ(GetCapturedStderr(), "");

  void* heap = std::malloc(16);
  int onStack = 0;
  CaptureStderr();
  EXPECT_TRUE(ZMem::IsValid(heap));
  EXPECT_TRUE(ZMem::IsValid(&onStack));
  // The test never allocated this address: it is accepted for its numeric value.
  EXPECT_TRUE(ZMem::IsValid(reinterpret_cast<void*>(0x10000)));
  EXPECT_EQ(GetCapturedStderr(), "");
  std::free(heap);

  // 0xFFFF is one below the 0x10000 accepted above, which fixes the lower bound. Unlike null,
  // which is rejected silently, these values each print a message.
  for (uintptr_t bad : {uintptr_t(0xFFFF), uintptr_t(0xCDCDCDCD), uintptr_t(0xFEEEFEEA)}) {
    CaptureStderr();
    EXPECT_FALSE(ZMem::IsValid(reinterpret_cast<void*>(bad)));
    EXPECT_NE(GetCapturedStderr().find("ZMEM: Accessing p"), std::string::npos);
  }
}

TEST(ZMem, FreeSimpleReleasesQuietly) {
  CaptureStdout();
  CaptureStderr();
  ZMem::FreeSimple(nullptr);
  // A block straight from calloc is accepted, so FreeSimple needs no earlier ZMem call to know it.
  ZMem::FreeSimple(std::calloc(1, 32));
  std::string out = GetCapturedStdout() + GetCapturedStderr();
  EXPECT_EQ(out.find("ZMEM:"), std::string::npos);
}

TEST(ZMem, CallocRefusesAtTheLimit) {
  CaptureStderr();
  // The limit itself is refused and one byte less is granted, so the bound is exclusive.
  EXPECT_EQ(ZMem::Calloc(1, 33554432), nullptr);
  EXPECT_NE(GetCapturedStderr().find("Refuse to allocate 33554432 bytes (max = 33554432)"),
            std::string::npos);
  void* p = ZMem::Calloc(1, 33554431);
  ASSERT_NE(p, nullptr);
  // The last byte of the block, so the zero fill reaches its end.
  EXPECT_EQ(static_cast<unsigned char*>(p)[33554430], 0);
  ZMem::Free(p);
}

TEST(ZMem, CallocRefusesProductsThatOverflow) {
  CaptureStderr();
  // The true product is 4295032832. Cut to 32 bits it would pass the limit and yield a block far
  // smaller than requested.
  EXPECT_EQ(ZMem::Calloc(65536, 65537), nullptr);  // wraps to 65536 in 32 bits
  // Modulo 2^64 the product reads as -4 when signed, which an upper bound alone would let through.
  EXPECT_EQ(ZMem::Calloc(INT64_MAX, 4), nullptr);  // wraps even in 64 bits
  std::string err = GetCapturedStderr();
  EXPECT_NE(err.find("Refuse to allocate"), std::string::npos);
}

TEST(ZMem, CallocRefusesNothing) {
  CaptureStdout();
  EXPECT_EQ(ZMem::Calloc(0, 4), nullptr);
  // This message goes to stdout, while refusals for size go to stderr.
  EXPECT_NE(GetCapturedStdout().find("must be positive at least!"), std::string::npos);
}

TEST(ZMem, AllocationLimitCanBeRaisedAndRestored) {
  // A value below the default leaves the limit as it was.
  ZMem::AllowMaxAllocationSize(1000);
  EXPECT_EQ(ZMem::GetAllocationLimit(), 33554432);
  ZMem::AllowMaxAllocationSize(64000000);
  // 40000000 lies between the default and the raised limit, so success shows that the raise took
  // effect.
  void* big = ZMem::Calloc(1, 40000000);
  EXPECT_NE(big, nullptr);
  ZMem::Free(big);
  // -1 brings the default back; without it, tests that run later would meet the raised limit.
  ZMem::AllowMaxAllocationSize(-1);
  EXPECT_EQ(ZMem::GetAllocationLimit(), 33554432);
}

TEST(ZMem, BlocksAreAlignedForAnyType) {
  // None of these sizes is a multiple of 16, the usual strictest alignment on 64-bit platforms.
  for (int size : {1, 3, 7, 24}) {
    void* p = ZMem::Calloc(1, size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u);
    ZMem::Free(p);
  }
}

TEST(ZMem, MarkAndCheckSeeLeaks) {
  CaptureStdout();
  ZMem::Mark();
  void* p = ZMem::Calloc(4, 8);
  ZMem::Free(p);
  EXPECT_TRUE(ZMem::Check());

  // A new mark starts a new baseline; the block still live at the next Check makes it fail.
  ZMem::Mark();
  void* kept = ZMem::Calloc(4, 8);
  EXPECT_FALSE(ZMem::Check());
  GetCapturedStdout();
  ZMem::Free(kept);
}

TEST(ZMem, ReallocKeepsTheContent) {
  char* p = static_cast<char*>(ZMem::Calloc(1, 4));
  p[0] = 'a';
  p[3] = 'd';
  char* q = static_cast<char*>(ZMem::Realloc(p, 8));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q[0], 'a');
  EXPECT_EQ(q[3], 'd');
  // The bytes gained by growing are zeroed too.
  EXPECT_EQ(q[7], 0);
  ZMem::Free(q);
  // Unlike the C realloc, a null pointer allocates nothing.
  EXPECT_EQ(ZMem::Realloc(nullptr, 8), nullptr);
}

// More blocks than the table has slots: FreeAll still releases every live
// block exactly once (AddressSanitizer reports a double free or a leak).
TEST(ZMem, FreeAllReleasesEveryLiveBlockOnceAfterTheTableWraps) {
  const int blocks = 262144 + 100;
  ZMem::UsePointerCheckTable(true);
  std::vector<void*> freed;
  for (int i = 0; i < blocks; i++) {
    void* p = ZMem::Calloc(1, 8);
    ASSERT_NE(p, nullptr);
    // Picks i = 0, 1000, up to 262000: 263 blocks freed early, which leaves 261981 for FreeAll to
    // count.
    if (i % 1000 == 0) freed.push_back(p);
  }
  for (void* p : freed) ZMem::Free(p);
  CaptureStdout();
  ZMem::FreeAll();
  std::string out = GetCapturedStdout();
  char expected[64];
  std::snprintf(expected, sizeof(expected), "ZMEM: FREEALL: %06d\n",
                blocks - static_cast<int>(freed.size()));
  EXPECT_EQ(out, expected);
  EXPECT_FALSE(ZMem::PointerCheckTableStatus());
}

TEST(ZMem, PointerCheckTableListsLiveBlocks) {
  ZMem::UsePointerCheckTable(true);
  void* a = ZMem::Calloc(1, 10);
  void* b = ZMem::Calloc(1, 20);
  ZMem::Free(a);
  CaptureStdout();
  EXPECT_TRUE(ZMem::PointerCheckTableStatus());
  std::string out = GetCapturedStdout();
  // Only b is live here, so the count is 1 and the size listed is 20.
  EXPECT_NE(out.find("ZMEM: PCT (00001)"), std::string::npos);
  EXPECT_NE(out.find("S = 20"), std::string::npos);
  EXPECT_NE(out.find("ZMEM: PCT NF: 000001"), std::string::npos);
  CaptureStdout();
  // Releases b, which must not be passed to Free afterwards.
  ZMem::FreeAll();
  EXPECT_EQ(GetCapturedStdout(), "ZMEM: FREEALL: 000001\n");
  (void)b;
}

}  // namespace

namespace {

// Blocks of file data: zero-filled, released with FreeSimple, and refused at
// the allocation limit unless the block is one a file really fills.
TEST(ZMemCallocSimple, ZeroFilledAndBoundByTheLimit) {
  auto* p = static_cast<unsigned char*>(ZMem::CallocSimple(64));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 64; i++) EXPECT_EQ(p[i], 0);
  ZMem::FreeSimple(p);

  EXPECT_EQ(ZMem::CallocSimple(0), nullptr);
  CaptureStderr();
  EXPECT_EQ(ZMem::CallocSimple(33554432), nullptr);
  // 2^40 has 32 zero low bits, so a size cut to 32 bits would be 0; the message shows it in full.
  EXPECT_EQ(ZMem::CallocSimple(1ull << 40), nullptr);
  EXPECT_EQ(GetCapturedStderr(),
            "ERROR:Refuse to allocate 33554432 bytes (max = 33554432)\n"
            "ERROR:Refuse to allocate 1099511627776 bytes (max = 33554432)\n");
  // Passing false lifts the limit for this call: the same size was refused above.
  void* big = ZMem::CallocSimple(33554432, false);
  EXPECT_NE(big, nullptr);
  ZMem::FreeSimple(big);
}

}  // namespace

namespace {

TEST(ZMemCopyText, ZeroFilledCopiesOfTextOrItsStart) {
  char* whole = ZMem::CopyText("abc");
  ASSERT_NE(whole, nullptr);
  EXPECT_STREQ(whole, "abc");
  char* start = ZMem::CopyText("abcdef", 2);
  ASSERT_NE(start, nullptr);
  EXPECT_STREQ(start, "ab");
  // Null yields an allocated empty string, which the caller must release like the others.
  char* empty = ZMem::CopyText(nullptr);
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty, "");
  ZMem::FreeSimple(whole);
  ZMem::FreeSimple(start);
  ZMem::FreeSimple(empty);
}

}  // namespace
