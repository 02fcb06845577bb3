#include <gtest/gtest.h>

#include <cstring>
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
  EXPECT_EQ(copy.GetLength(), 8u);
}

TEST(DATA, CopyOfNullIsEmpty) {
  DATA copy(static_cast<DATA*>(nullptr));
  EXPECT_EQ(copy.GetLength(), 0u);
  EXPECT_EQ(copy.GetData(), nullptr);
}

TEST(DATA, IsImageTypeCoversSevenToFifteen) {
  struct Case {
    uint32_t type;
    bool image;
  };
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
