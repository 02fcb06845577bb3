#include <gtest/gtest.h>

#include <string>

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

// The first game's Atari pictures: those stored unpacked decode whole, the
// packed ones (a form these decoders do not unpack) fail without harm.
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
  GetCapturedStderr();

  // Decoded again one by one, to tell which item printed what.
  int unpackedItems = 0;
  int packedItems = 0;
  uint64_t pixels = 0;
  std::string joined;
  for (uint32_t i = 0; i < pack.GetItemCount(); i++) {
    IMG1* img = dynamic_cast<IMG1*>(pack.GetItem(i));
    if (img == nullptr) continue;
    CaptureStderr();
    const bool decoded = img->Decode();
    const std::string err = vtest::StripAnsi(GetCapturedStderr());
    if (img->GetSize() != img->GetUnpackedSize()) {
      packedItems++;
      continue;
    }
    unpackedItems++;
    ASSERT_TRUE(decoded) << "item " << i;
    EXPECT_EQ(err.find("IMG1:"), std::string::npos) << "item " << i << ": " << err;
    const uint64_t n = static_cast<uint64_t>(img->GetWidth()) * img->GetHeight();
    pixels += n;
    joined.append(reinterpret_cast<const char*>(img->GetPixels()), n);
  }
  EXPECT_EQ(unpackedItems, 275);
  EXPECT_EQ(packedItems, 260);
  EXPECT_EQ(pixels, 326160u);
  EXPECT_EQ(vtest::Sha256Hex(joined), "4546f4e2bd0eb534498bc72fbd6ede60e6c6e34bd99a7681b341f6c489e66df2");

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
  EXPECT_EQ(bmp.size(), 192054u);
  EXPECT_EQ(vtest::Sha256Hex(bmp), "7eb61d796c5969a6db68357bac4739b75bc80c632f865fc0982b1b2f2510313e");
}

}  // namespace
