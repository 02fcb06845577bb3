/*
 * Checks the reader of xwd window dumps on a dump built in memory, so no X server is needed.
 * SmallDump gives a valid image, and the refusal test spoils copies of it one field or one byte at
 * a time.
 */
#include "support/XwdImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Writes the 32-bit header field with the given index, highest byte first: 104 becomes 0, 0, 0,
// 104.
void PutBigEndian(std::string* bytes, size_t field, uint32_t v) {
  for (int i = 0; i < 4; i++) (*bytes)[field * 4 + i] = static_cast<char>(v >> (24 - 8 * i));
}

// A 2 x 1 dump of 32 bits a pixel, least significant byte first, with a name
// and one colour entry between the header and the pixels.
std::string SmallDump() {
  // 25 fields of 4 bytes make 100, and 4 more hold the name; field 0 gives this total of 104.
  std::string bytes(100 + 4, '\0');
  const uint32_t fields[25] = {104, 7, 2, 24, 2, 1, 0, 0, 32, 0, 32, 32, 8,
                               4,   0xFF0000, 0xFF00, 0xFF, 8, 256, 1, 2, 1, 0, 0, 0};
  for (size_t i = 0; i < 25; i++) PutBigEndian(&bytes, i, fields[i]);
  bytes += std::string(12, '\0');                     // the colour entry
  // The length is passed because the text holds zero bytes. Read lowest byte first, this is
  // 0x00F00000, and the red mask 0xFF0000 yields 240.
  bytes += std::string("\x00\x00\xF0\x00", 4);        // (240, 0, 0)
  bytes += std::string("\x40\xFC\x40\x00", 4);        // (64, 252, 64)
  return bytes;
}

TEST(XwdImage, ReadsTrueColourPixels) {
  vtest::XwdImage image;
  std::string error;
  ASSERT_TRUE(image.Read(SmallDump(), &error)) << error;
  EXPECT_EQ(image.Width(), 2);
  EXPECT_EQ(image.Height(), 1);
  EXPECT_EQ(image.Pixel(0, 0), (vtest::Rgb{240, 0, 0}));
  EXPECT_EQ(image.Pixel(1, 0), (vtest::Rgb{64, 252, 64}));
  // Column 2 is just outside the 2-pixel width and reads as black.
  EXPECT_EQ(image.Pixel(2, 0), (vtest::Rgb{0, 0, 0}));
}

TEST(XwdImage, RefusesDumpsItCannotRead) {
  std::string cut = SmallDump();
  // One byte short of the last pixel.
  cut.resize(cut.size() - 1);
  std::string badVersion = SmallDump();
  PutBigEndian(&badVersion, 1, 6);
  std::string hugeColours = SmallDump();
  // At 12 bytes an entry, this colour count would wrap round in 32-bit arithmetic, so it tests the
  // size check.
  PutBigEndian(&hugeColours, 19, 0xFFFFFFFF);
  for (const std::string& bytes : {cut, badVersion, hugeColours, std::string(50, '\0')}) {
    vtest::XwdImage image;
    std::string error;
    EXPECT_FALSE(image.Read(bytes, &error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
