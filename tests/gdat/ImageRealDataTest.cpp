/*
 * Decodes the Atari graphics pack from real game data and compares the pictures with known counts,
 * sizes and SHA-256 digests. The pack is read, given a generated data map and decoded as a whole;
 * the pictures are then gathered in item order into one byte string for a single digest. Three of
 * them are also looked at alone, and one is extracted as a BMP.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZFile.h"
#include "gdat/DataMap.h"
#include "gdat/DataPack.h"
#include "gdat/IMG1.h"
#include "support/RealData.h"
#include "support/Sha256.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// The first game's Atari pictures: all 535, those stored packed included,
// decode whole.
TEST(ImageRealData, AtariPicturesDecode) {
  VORNAK_REQUIRE_REAL_DATA();
  ZFile file;
  ASSERT_TRUE(file.ReadFile(vtest::RealAtariGraphics().c_str(), true));
  DataPack pack;
  ASSERT_TRUE(pack.Read(&file));
  pack.UseDataMap(DataMap::Generate(pack.GetItemCount(), 1, 1));
  CaptureStdout();
  CaptureStderr();
  pack.DecodeAll();
  GetCapturedStdout();
  const std::string err = GetCapturedStderr();
  // The return value of DecodeAll is not used: success is judged by this message being absent and
  // by IsDecoded on each picture below.
  EXPECT_EQ(err.find("Going through limits"), std::string::npos) << err;

  // Width and height (u16 little-endian) and the pixels of every picture
  // but the credits (item 5), in item order.
  auto putWord = [](std::string& out, int v) {
    // Low byte first, whatever the host's byte order: a width of 320 (0x0140) is written as 40 01.
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  std::vector<uint32_t> pictures;
  std::string joined;
  for (uint32_t i = 0; i < pack.GetItemCount(); i++) {
    IMG1* img = dynamic_cast<IMG1*>(pack.GetItem(i));
    if (img == nullptr) continue;
    pictures.push_back(i);
    ASSERT_TRUE(img->IsDecoded()) << "item " << i;
    // Skipped only after it was counted, so the credits are among the 535 pictures but not in the
    // digest.
    if (i == 5) continue;
    putWord(joined, img->GetWidth());
    putWord(joined, img->GetHeight());
    joined.append(reinterpret_cast<const char*>(img->GetPixels()),
                  static_cast<size_t>(img->GetWidth()) * img->GetHeight());
  }
  ASSERT_EQ(pictures.size(), 535u);
  // The indices ascend without repeats, so item 532 at position 532 means that items 0 to 532 are
  // all pictures.
  EXPECT_EQ(pictures[532], 532u);
  EXPECT_EQ(pictures[533], 538u);
  EXPECT_EQ(pictures[534], 548u);
  // 534 pictures with 4 bytes of dimensions each make 2136 bytes; the other 1626704 are pixels,
  // one byte each.
  EXPECT_EQ(joined.size(), 1628840u);
  EXPECT_EQ(vtest::Sha256Hex(joined), "b71fc8997ad1c24a46276ce255717047d97ee9e404112a1a3f05c1e5920f2c04");

  // The credits fill the screen; their stream ends 4 pixels before its end.
  IMG1* credits = dynamic_cast<IMG1*>(pack.GetItem(5));
  ASSERT_NE(credits, nullptr);
  EXPECT_EQ(credits->GetWidth(), 320);
  EXPECT_EQ(credits->GetHeight(), 200);
  // The screen has 320 * 200 = 64000 pixels, so offset 63996 is where the last four start; they
  // must be zero.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(credits->GetPixels()) + 63996, 4), std::string(4, '\0'));

  IMG1* first = dynamic_cast<IMG1*>(pack.GetItem(0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetWidth(), 224);
  EXPECT_EQ(first->GetHeight(), 136);

  // The entrance picture fills the screen and ends on its last byte.
  IMG1* entrance = dynamic_cast<IMG1*>(pack.GetItem(4));
  ASSERT_NE(entrance, nullptr);
  EXPECT_EQ(entrance->GetWidth(), 320);
  EXPECT_EQ(entrance->GetHeight(), 200);
  vtest::TempDir dir;
  ASSERT_TRUE(entrance->Extract((dir / "entrance").c_str()));
  const std::string bmp = vtest::ReadWholeFile(dir / "entrance.bmp");
  // 54 bytes before the pixel data plus 320 * 200 pixels of 3 bytes.
  EXPECT_EQ(bmp.size(), 192054u);
  EXPECT_EQ(vtest::Sha256Hex(bmp), "7eb61d796c5969a6db68357bac4739b75bc80c632f865fc0982b1b2f2510313e");
}

}  // namespace
