/*
 * Checks that a packed maze decodes to its dimensions and layout bytes, is extracted as a plain
 * maze file, and is refused when its header or stream is wrong. Inputs are built in memory: a
 * plain maze is packed, then spoiled by small helpers that overwrite header bytes or cut the end.
 * A wrapper keeps the raw data beside the decoder that points at it. Decoding comes before the
 * getters and the extraction, because a refused file leaves no layout to write.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "eob/EOB_CMZ.h"
#include "support/TempDir.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Three little-endian words, then one byte per cell face. 32 x 32 x 4 gives 4096 + 6 = 4102 bytes.
// The pattern repeats after 23, not a power of two, so shifted rows do not compare equal.
Bytes MazeFile(uint16_t dimX, uint16_t dimY, uint16_t faces) {
  Bytes maze = {static_cast<uint8_t>(dimX), static_cast<uint8_t>(dimX >> 8), static_cast<uint8_t>(dimY),
                static_cast<uint8_t>(dimY >> 8), static_cast<uint8_t>(faces), static_cast<uint8_t>(faces >> 8)};
  for (size_t i = 0; i < static_cast<size_t>(dimX) * dimY * faces; i++) maze.push_back(static_cast<uint8_t>(i % 23));
  return maze;
}

// The maze packed as a CMZ file (header with compression 4, literal runs).
Bytes Packed(Bytes plain) {
  // Room for the ten header bytes, the data and one extra byte per started run of 63; the buffer
  // is then cut to the length that CompressFrom returns.
  Bytes out(10 + plain.size() + (plain.size() + 62) / 63);
  unsigned n = EOB_DATA::CompressFrom(out.data(), plain.data(), static_cast<unsigned>(plain.size()), nullptr);
  out.resize(n);
  return out;
}

// The decoder is given the address of raw, so raw must stay declared first: members are built in
// that order.
struct Cmz {
  explicit Cmz(const Bytes& file) : raw(file.data(), static_cast<unsigned>(file.size())), cmz(&raw) {}
  DATA raw;
  EOB_CMZ cmz;
};

TEST(EobCmz, UnpacksAndExtractsAStandardMaze) {
  const Bytes maze = MazeFile(32, 32, 4);
  Cmz c(Packed(maze));
  ASSERT_TRUE(c.cmz.Decode());
  EXPECT_EQ(c.cmz.GetDimX(), 32);
  EXPECT_EQ(c.cmz.GetDimY(), 32);
  EXPECT_EQ(c.cmz.GetNumberOfFaces(), 4);
  EXPECT_EQ(c.cmz.GetHeaderCompression(), 4);
  EXPECT_EQ(c.cmz.GetHeaderUnpackedSize(), 4102u);
  ASSERT_NE(c.cmz.GetLayout(), nullptr);
  // The layout starts after the six bytes of dimensions, hence the offset into the plain maze.
  EXPECT_EQ(Bytes(c.cmz.GetLayout(), c.cmz.GetLayout() + 4096), Bytes(maze.begin() + 6, maze.end()));

  vtest::TempDir dir;
  ASSERT_TRUE(c.cmz.Extract((dir / "level1.cmz").c_str()));
  const std::string written = vtest::ReadWholeFile(dir / "level1.cmz.maz");
  EXPECT_EQ(written.size(), 4102u);
  EXPECT_EQ(written, std::string(maze.begin(), maze.end()));
}

// A layout under 32 x 32 x 4 bytes is padded with zeros to that size; a
// larger one is written whole, so the file agrees with its dimensions.
TEST(EobCmz, OtherDimensionsAreWrittenAsAMazFile) {
  struct Case {
    uint16_t dimX, dimY, faces;
    size_t fileSize;
  };
  // 2 x 3 x 4 is 24 bytes, padded to 4096; 64 x 32 x 4 is 8192 and stays whole.
  for (Case c : {Case{2, 3, 4, 6 + 4096}, Case{64, 32, 4, 6 + 8192}}) {
    const Bytes maze = MazeFile(c.dimX, c.dimY, c.faces);
    Cmz cmz(Packed(maze));
    ASSERT_TRUE(cmz.cmz.Decode()) << c.dimX;
    EXPECT_EQ(cmz.cmz.GetLayoutSize(), maze.size() - 6);
    vtest::TempDir dir;
    ASSERT_TRUE(cmz.cmz.Extract((dir / "maze").c_str()));
    Bytes expected = maze;
    expected.resize(c.fileSize, 0);
    EXPECT_EQ(vtest::ReadWholeFile(dir / "maze.maz"), std::string(expected.begin(), expected.end())) << c.dimX;
  }
}

struct RefusedCase {
  const char* name;
  Bytes file;
};

// GoogleTest finds this overload by the argument's type and prints the name instead of dumping the
// file's bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

Bytes WithCompression(Bytes file, uint8_t compression) {
  file[2] = compression;
  return file;
}

// The unpacked size is little-endian in bytes 4 to 7: 4102 becomes 6, 16, 0, 0.
Bytes WithUnpackedSize(Bytes file, uint32_t n) {
  for (int i = 0; i < 4; i++) file[4 + i] = static_cast<uint8_t>(n >> (8 * i));
  return file;
}

Bytes Prefix(Bytes file, size_t n) {
  file.resize(n);
  return file;
}

class EobCmzRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(EobCmzRefused, GivesFalseAndNoLayout) {
  Cmz c(GetParam().file);
  CaptureStderr();
  EXPECT_FALSE(c.cmz.Decode());
  EXPECT_NE(GetCapturedStderr().find("ERROR:"), std::string::npos);
  EXPECT_EQ(c.cmz.GetLayout(), nullptr);
  EXPECT_EQ(c.cmz.GetDimX(), 0);
  // A refusal must leave zero here even where the header or the maze itself holds good dimensions.
  EXPECT_EQ(c.cmz.GetDimY(), 0);
  EXPECT_EQ(c.cmz.GetNumberOfFaces(), 0);
  EXPECT_FALSE(c.cmz.IsDecoded());
  vtest::TempDir dir;
  EXPECT_FALSE(c.cmz.Extract((dir / "x").c_str()));
  EXPECT_FALSE(vtest::FileExists(dir / "x.maz"));
}

// The last argument turns the case name into the test's suffix, so names must be unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Files, EobCmzRefused,
    ::testing::Values(
        RefusedCase{"CompressionThree", WithCompression(Packed(MazeFile(32, 32, 4)), 3)},
        RefusedCase{"EightBytes", {6, 0, 4, 0, 6, 0, 0, 0}},
        // The header says 100 bytes: too few for a 32 x 32 x 4 layout.
        RefusedCase{"UnpacksToOneHundredBytes", WithUnpackedSize(Packed(MazeFile(32, 32, 4)), 100)},
        RefusedCase{"UnpackedSizeBeyondTheStream", WithUnpackedSize(Packed(MazeFile(2, 2, 4)), 0x7FFFFFFF)},
        // The header says 4102 bytes, the stream gives the first 100 of them.
        RefusedCase{"StreamEndsBeforeItsMaze",
                    WithUnpackedSize(Packed(Prefix(MazeFile(32, 32, 4), 100)), 4102)},
        RefusedCase{"CopyFromUnwrittenBytes",
                    {12, 0, 4, 0, 16, 0, 0, 0, 0, 0, 0x81, 1, 0xFF, 4, 0, 3, 0}}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// A stream that does not give the maze its header declares is named with the
// file, in one line.
TEST(EobCmz, AStreamThatDoesNotUnpackIsNamed) {
  const struct {
    Bytes file;
    const char* err;
  } cases[] = {
      {WithUnpackedSize(Packed(Prefix(MazeFile(32, 32, 4), 100)), 4102),
       "ERROR:EOBCMZ: LEVEL1.CMZ is cut: its packed data gives 100 of its 4102 bytes\n"},
      {{12, 0, 4, 0, 16, 0, 0, 0, 0, 0, 0x81, 1, 0xFF, 4, 0, 3, 0},
       "ERROR:EOBCMZ: LEVEL1.CMZ does not unpack: a copy refers to bytes not yet written\n"},
  };
  for (const auto& c : cases) {
    Cmz cmz(c.file);
    cmz.cmz.SetSourceName("LEVEL1.CMZ");
    CaptureStderr();
    EXPECT_FALSE(cmz.cmz.Decode());
    EXPECT_EQ(GetCapturedStderr(), c.err);
  }
}

// A packed maze cut at any length is refused: by its size word, or, with the
// size word made to fit the cut, by the stream that ends too early.
TEST(EobCmz, EveryCutOfAPackedMazeIsRefused) {
  const Bytes packed = Packed(MazeFile(8, 8, 4));
  for (size_t n = 0; n < packed.size(); n++) {
    Bytes cut = Prefix(packed, n);
    // The unfitted pass must run first, since the second one changes the same cut in place.
    for (bool fitted : {false, true}) {
      if (fitted && n >= 2) {
        // The size word does not count its own two bytes: a cut of 12 bytes gets 10. Below two
        // bytes there is no room for the word, so the cut stays as it is.
        cut[0] = static_cast<uint8_t>((n - 2) & 0xFF);
        cut[1] = static_cast<uint8_t>((n - 2) >> 8);
      }
      Cmz c(cut);
      CaptureStderr();
      EXPECT_FALSE(c.cmz.Decode()) << n << (fitted ? " with its size word fitted" : "");
      EXPECT_NE(GetCapturedStderr().find("ERROR:"), std::string::npos) << n;
      EXPECT_EQ(c.cmz.GetLayout(), nullptr) << n;
    }
  }
  // The loop stops one byte short of the full length; the whole file decoding shows that the cuts
  // caused the refusals.
  Cmz whole(packed);
  EXPECT_TRUE(whole.cmz.Decode());
}

TEST(EobMaz, BaseClassDecodesNothing) {
  const Bytes maze = MazeFile(32, 32, 4);
  // The maze is passed unpacked and well formed, so the refusal comes from the class and not from
  // bad bytes.
  DATA raw(maze.data(), static_cast<unsigned>(maze.size()));
  EOB_MAZ m(&raw);
  EXPECT_FALSE(m.Decode());
  EXPECT_EQ(m.GetLayout(), nullptr);
  EXPECT_EQ(m.GetDimX(), 0);
  EXPECT_TRUE(m.Encode());
  EXPECT_FALSE(m.Extract("unused"));
}

}  // namespace
