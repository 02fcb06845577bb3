/*
 * Checks how music and raw items are copied from a source item, encoded and extracted to files,
 * comparing the written bytes with the source. Besides ordinary items it covers a missing source,
 * a source that stores fewer bytes than its length, and a directory that does not exist.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gdat/DATA.h"
#include "gdat/MUS1.h"
#include "gdat/RAW1.h"
#include "gdat/GdatTestTools.h"
#include "support/ItemBytes.h"
#include "support/TempDir.h"

namespace {

std::string Pattern(size_t n) {
  std::string bytes(n, '\0');
  // The values run 1, 8, 15 and so on modulo 256. As 7 is odd, they repeat only after 256 bytes,
  // so a lost or shifted byte shows up in a comparison.
  for (size_t i = 0; i < n; i++) bytes[i] = static_cast<char>(i * 7 + 1);
  return bytes;
}

TEST(MUS1, ExtractsExactlyItsBytesAsMidi) {
  for (size_t n : {size_t(3000), size_t(1024), size_t(1)}) {
    const std::string bytes = Pattern(n);
    DATA raw = vtest::RawItem(bytes);
    MUS1 music(&raw);
    ASSERT_TRUE(music.Decode());
    EXPECT_EQ(music.GetType(), 21u);
    EXPECT_TRUE(music.IsDecoded());
    EXPECT_TRUE(music.Encode());
    vtest::TempDir dir;
    ASSERT_TRUE(music.Extract((dir / "m").c_str()));
    // Compared inside EXPECT_TRUE so that a mismatch prints the size n and not kilobytes of binary
    // data.
    EXPECT_TRUE(vtest::ReadWholeFile(dir / "m.midi") == bytes) << n;
  }
}

TEST(RAW1, ExtractsItsLengthAsBin) {
  const std::string bytes = Pattern(3000);
  DATA raw = vtest::RawItem(bytes);
  RAW1 item(&raw);
  ASSERT_TRUE(item.Decode());
  EXPECT_EQ(item.GetType(), 2u);
  EXPECT_EQ(std::memcmp(item.GetData(), bytes.data(), bytes.size()), 0);
  vtest::TempDir dir;
  ASSERT_TRUE(item.Extract((dir / "r").c_str()));
  EXPECT_TRUE(vtest::ReadWholeFile(dir / "r.bin") == bytes);
}

TEST(RAW1, WithoutSourceIsEmptyAndWritesAnEmptyFile) {
  RAW1 item(nullptr);
  EXPECT_EQ(item.GetLength(), 0u);
  EXPECT_EQ(item.GetType(), 0u);
  EXPECT_EQ(item.GetData(), nullptr);
  EXPECT_FALSE(item.IsDecoded());
  vtest::TempDir dir;
  ASSERT_TRUE(item.Extract((dir / "r").c_str()));
  // Asserted separately, so that the empty content below belongs to a file that was really
  // created.
  ASSERT_TRUE(vtest::FileExists(dir / "r.bin"));
  EXPECT_EQ(vtest::ReadWholeFile(dir / "r.bin"), "");
}

// An item of length 8 that stores 5 bytes: its copy holds only those 5.
class ShortStoredItem : public DATA {
 public:
  // The length stays 8 while the stored size drops to 5. F, G and H remain in the buffer, so a
  // copy that went by the length would show them instead of zeros.
  ShortStoredItem() : DATA(8u) {
    std::memcpy(pData, "ABCDEFGH", 8);
    iSize = 5;
  }
};

TEST(RAW1, CopyWritesItsLengthWithZerosPastTheStoredBytes) {
  ShortStoredItem source;
  RAW1 item(&source);
  EXPECT_EQ(item.GetLength(), 8u);
  vtest::TempDir dir;
  ASSERT_TRUE(item.Extract((dir / "r").c_str()));
  // The explicit count of 8 is needed: without it the string would end at the first zero byte.
  EXPECT_EQ(vtest::ReadWholeFile(dir / "r.bin"), std::string("ABCDE\0\0\0", 8));
}

TEST(RAW1, EncodeMakesBothSizesTheLength) {
  ShortStoredItem source;
  // Length 8, size 5 and unpacked size 3 all differ, so the checks below show that Encode takes
  // the length for both sizes.
  source.SetUnpackedSize(3);
  RAW1 item(&source);
  ASSERT_TRUE(item.Encode());
  EXPECT_EQ(item.GetSize(), 8u);
  EXPECT_EQ(item.GetUnpackedSize(), 8u);
  // The copy held 5 bytes: it now holds 8, the last 3 zero, so that its
  // size is true.
  EXPECT_EQ(item.ReadableSize(), 8u);
  EXPECT_EQ(vtest::HeldBytes(item), std::string("ABCDE\0\0\0", 8));
  // An item that holds its length already keeps its bytes.
  DATA whole = vtest::RawItem("XYZ");
  RAW1 full(&whole);
  ASSERT_TRUE(full.Encode());
  EXPECT_EQ(vtest::HeldBytes(full), "XYZ");
}

TEST(MusicRaw, ExtractIntoAMissingDirectoryFails) {
  vtest::TempDir dir;
  const std::string bytes = Pattern(10);
  DATA raw = vtest::RawItem(bytes);
  RAW1 item(&raw);
  MUS1 music(&raw);
  // One capture spans both calls: the return values are checked for each item, the message only
  // for appearing at least once.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(item.Extract((dir / "missing/r").c_str()));
  EXPECT_FALSE(music.Extract((dir / "missing/m").c_str()));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("ERROR:Can't write file "), std::string::npos) << err;
}

}  // namespace
