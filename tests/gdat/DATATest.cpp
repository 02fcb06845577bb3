/*
 * Checks how an item keeps its bytes, either in a buffer of its own or as a view into a block
 * shared with other items. Length is the room an item has and size is how much of it counts as
 * stored, so the two are checked separately. Small subclasses set the type, the decoded flag and
 * similar fields directly, which puts an item into a state without loading anything. The view test
 * depends on its order: each step gives up one hold on the block until none is left.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/ZFile.h"
#include "gdat/DATA.h"
#include "support/ItemBytes.h"
#include "support/TempDir.h"

namespace {

TEST(DATA, CopyHoldsTheStoredBytesWithoutIdOrDecodedFlag) {
  // A source of length 8 and size 5, numbered 7 and decoded.
  class DecodedItem : public DATA {
   public:
    DecodedItem() : DATA(8u) {
      // Fills all 8 bytes that the base constructor made room for. With the size at 5, only
      // "ABCDE" counts as stored.
      std::memcpy(pData, "ABCDEFGH", 8);
      iSize = 5;
      iUnpackedSize = 9;
      iType = 13;
      bDecoded = true;
      SetID(7);
    }
  } source;
  DATA copy(&source);
  EXPECT_EQ(copy.GetSize(), 5u);
  EXPECT_EQ(vtest::HeldBytes(copy), "ABCDE");
  EXPECT_EQ(copy.GetID(), 0u);
  EXPECT_FALSE(copy.IsDecoded());
  EXPECT_EQ(copy.GetType(), 13u);
  EXPECT_EQ(copy.GetUnpackedSize(), 9u);
  // The copy keeps the whole length of 8, not just the 5 stored bytes.
  EXPECT_EQ(copy.GetLength(), 8u);
}

TEST(DATA, CopyOfNullIsEmpty) {
  // The cast picks the constructor, because a bare null could also mean a path or a ZFile.
  DATA copy(static_cast<DATA*>(nullptr));
  EXPECT_EQ(copy.GetLength(), 0u);
  EXPECT_EQ(copy.GetData(), nullptr);
}

// A block of bytes as a pack holds it, and a handle to see when it is freed.
std::shared_ptr<const unsigned char> Block(const std::string& bytes) {
  // Comes from malloc because the deleter below is std::free; the two must stay paired.
  unsigned char* block = static_cast<unsigned char*>(std::malloc(bytes.size()));
  std::memcpy(block, bytes.data(), bytes.size());
  return std::shared_ptr<const unsigned char>(block, std::free);
}

TEST(DATA, AViewReadsTheBlockAndTakesItsOwnCopyBeforeAChange) {
  std::shared_ptr<const unsigned char> block = Block("0123456789");
  // A weak pointer sees the block without keeping it alive, so expired() tells when the last view
  // has let go.
  std::weak_ptr<const unsigned char> watch = block;
  auto first = std::make_unique<DATA>();
  first->ShareData(block, block.get() + 2, 4);
  first->SetSize(4);
  auto second = std::make_unique<DATA>();
  second->ShareData(block, block.get() + 6, 4);
  second->SetSize(4);
  // From here only the two views keep the block alive.
  block.reset();
  EXPECT_TRUE(first->IsView());
  EXPECT_EQ(first->GetLength(), 4u);
  EXPECT_EQ(first->GetAllocatedSize(), 4u);
  EXPECT_EQ(vtest::HeldBytes(*first), "2345");
  // GetBytes reads in place and leaves the item a view, unlike GetData further down.
  EXPECT_EQ(first->GetBytes(), watch.lock().get() + 2);

  // A copy views the same bytes.
  DATA copy(first.get());
  EXPECT_TRUE(copy.IsView());
  EXPECT_EQ(copy.GetBytes(), first->GetBytes());

  // A change goes to the item's own copy: the block and the copy keep theirs.
  unsigned char* own = first->GetData();
  ASSERT_NE(own, nullptr);
  own[0] = 'X';
  EXPECT_FALSE(first->IsView());
  EXPECT_EQ(vtest::HeldBytes(*first), "X345");
  EXPECT_EQ(vtest::HeldBytes(copy), "2345");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(watch.lock().get()), 10), "0123456789");

  // The block goes with the last item that views it.
  copy.Alloc(3);
  // Allocating gives the copy its own buffer and drops its hold. The first item left the block at
  // GetData, so only the second still holds it.
  EXPECT_FALSE(copy.IsView());
  EXPECT_FALSE(watch.expired());
  second.reset();
  EXPECT_TRUE(watch.expired());
}

TEST(DATA, AnEmptyViewIsAnEmptyItem) {
  std::shared_ptr<const unsigned char> block = Block("01");
  DATA item;
  item.ShareData(block, block.get(), 0);
  EXPECT_FALSE(item.IsView());
  EXPECT_TRUE(item.IsEmpty());
  EXPECT_EQ(item.GetBytes(), nullptr);
  // Without an owner the item stays empty, even though the pointer and the length of 2 are given.
  item.ShareData(nullptr, block.get(), 2);
  EXPECT_TRUE(item.IsEmpty());
}

TEST(DATA, IsImageTypeCoversSevenToFifteen) {
  struct Case {
    uint32_t type;
    bool image;
  };
  // Both sides of each limit: 6 and 7, then 15 and 16. Type 0 is no image either.
  const Case cases[] = {{6, false}, {7, true}, {15, true}, {16, false}, {0, false}};
  for (const Case& c : cases) {
    class Typed : public DATA {
     public:
      explicit Typed(uint32_t t) { iType = t; }
    } item(c.type);
    EXPECT_EQ(item.IsImageType(), c.image) << c.type;
  }
}

TEST(DATA, SizedConstructorAndAlloc) {
  DATA none(0u);
  EXPECT_EQ(none.GetData(), nullptr);
  EXPECT_EQ(none.GetLength(), 0u);

  DATA four(4u);
  EXPECT_EQ(four.GetLength(), 4u);
  EXPECT_EQ(four.GetSize(), 0u);
  // Room for 4 bytes but a size of 0, so nothing is held yet.
  EXPECT_EQ(vtest::HeldBytes(four), "");

  DATA fresh;
  EXPECT_TRUE(fresh.Alloc(4));
  EXPECT_EQ(fresh.GetLength(), 4u);
  EXPECT_EQ(fresh.GetSize(), 0u);
  EXPECT_EQ(fresh.GetUnpackedSize(), 0u);
  ASSERT_NE(fresh.GetData(), nullptr);
  EXPECT_EQ(std::memcmp(fresh.GetData(), "\0\0\0\0", 4), 0);
}

TEST(DATA, BytesConstructorCopies) {
  const unsigned char bytes[] = {1, 2, 3};
  DATA item(bytes, 3);
  EXPECT_EQ(item.GetLength(), 3u);
  EXPECT_EQ(item.GetSize(), 3u);
  EXPECT_EQ(item.GetUnpackedSize(), 3u);
  EXPECT_EQ(vtest::HeldBytes(item), std::string("\x01\x02\x03", 3));
}

TEST(DATA, OwnDecodeClearsTheFlagAndEncodeExtractRefuse) {
  class Flagged : public DATA {
   public:
    Flagged() { bDecoded = true; }
  } item;
  // The base class has nothing to decode and returns false, yet the flag is cleared all the same.
  EXPECT_FALSE(item.Decode());
  EXPECT_FALSE(item.IsDecoded());
  EXPECT_FALSE(item.Encode());
  EXPECT_FALSE(item.Extract("x"));
}

TEST(DATA, FileConstructors) {
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "item.bin", "hello");
  DATA fromPath((dir / "item.bin").c_str());
  EXPECT_EQ(fromPath.GetLength(), 5u);
  EXPECT_EQ(fromPath.GetSize(), 5u);
  EXPECT_EQ(vtest::HeldBytes(fromPath), "hello");

  // The capture must start before the constructor runs, as that is where the message is written.
  testing::internal::CaptureStderr();
  DATA missing((dir / "none.bin").c_str());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(missing.GetLength(), 0u);
  EXPECT_NE(err.find("Can't open file"), std::string::npos);

  ZFile file;
  ASSERT_TRUE(file.ReadFile((dir / "item.bin").c_str(), true));
  DATA fromFile(&file);
  EXPECT_EQ(vtest::HeldBytes(fromFile), "hello");
  DATA fromNull(static_cast<ZFile*>(nullptr));
  EXPECT_EQ(fromNull.GetLength(), 0u);
}

}  // namespace
