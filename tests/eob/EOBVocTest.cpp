/*
 * Checks that EOB_VOC turns the first block of a VOC file into 8-bit samples and a sample rate,
 * and refuses a file it can't read whole. Each test describes a file in a VocSpec, has VocFile
 * turn it into bytes, gives these to FormatFile and calls Decode; the getters and the WAV written
 * by Extract then show the result. Stderr is captured around calls expected to print an error, and
 * each capture must be fetched before the next one begins, as googletest allows one at a time.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "eob/EOB_VOC.h"
#include "eob/EobMediaTools.h"
#include "support/EobMediaBuilder.h"
#include "support/MediaFiles.h"
#include "support/TempDir.h"

namespace {

using vtest::Bytes;
using vtest::FormatFile;
using vtest::VocSpec;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Sizes expected below rest on there being six samples: 26 bytes of file header, 4 of block type
// and length, 2 of time constant and packing, and 6 samples make 38.
const Bytes kSamples = {0x80, 0x81, 0x7F, 0x00, 0xFF, 0x10};

TEST(EobVoc, FirstBlockGivesSamplesAndRate) {
  VocSpec s;
  s.samples = kSamples;
  auto voc = FormatFile<EOB_VOC>(vtest::VocFile(s));
  ASSERT_TRUE(voc->Decompress());
  ASSERT_TRUE(voc->Decode());
  EXPECT_TRUE(voc->IsDecoded());
  EXPECT_EQ(voc->GetSampleRate(), 10989u);  // 1000000 / (256 - 165)
  ASSERT_EQ(voc->GetSampleCount(), kSamples.size());
  EXPECT_EQ(Bytes(voc->GetSamples(), voc->GetSamples() + kSamples.size()), kSamples);
}

struct RateCase {
  uint8_t timeConstant;
  uint32_t rate;
};

// The rate is 1000000 / (256 - time constant), rounded down: 0xAB is 171, and 1000000 / 85 gives
// 11764. The values 0x00 and 0xFF are the two ends, with divisors 256 and 1.
TEST(EobVoc, RateFromTheTimeConstant) {
  for (RateCase c : {RateCase{0xAB, 11764}, RateCase{0x83, 8000}, RateCase{0x00, 3906}, RateCase{0xFF, 1000000}}) {
    VocSpec s;
    s.samples = {1};
    s.timeConstant = c.timeConstant;
    auto voc = FormatFile<EOB_VOC>(vtest::VocFile(s));
    ASSERT_TRUE(voc->Decode()) << int(c.timeConstant);
    EXPECT_EQ(voc->GetSampleRate(), c.rate) << int(c.timeConstant);
  }
}

TEST(EobVoc, ABlockCutShortIsRefusedWithItsSizes) {
  VocSpec s;
  s.samples = kSamples;
  // Without a tail the last sample is the file's last byte, so the pop_back below cuts the block
  // itself and not a terminator.
  s.tail = {};
  Bytes file = vtest::VocFile(s);
  file.pop_back();  // the last sample
  auto voc = FormatFile<EOB_VOC>(file);
  voc->SetSourceName("CUT.VOC");
  CaptureStderr();
  EXPECT_FALSE(voc->Decode());
  const std::string err = GetCapturedStderr();
  EXPECT_NE(err.find("ERROR:EOBVOC: CUT.VOC declares 38 bytes, has 37\n"), std::string::npos) << err;
  EXPECT_EQ(voc->GetSampleCount(), 0u);
  EXPECT_FALSE(voc->IsDecoded());
}

// A file that ends inside its first block's header is named with the
// header's end.
TEST(EobVoc, ABlockHeaderCutShortIsRefusedWithItsSizes) {
  VocSpec s;
  s.samples = kSamples;
  const Bytes file = vtest::VocFile(s);
  // 26 bytes end before the block type, 29 inside the 3-byte length, and 31 between time constant
  // and packing. The end to reach is 26 + 4 + 2 = 32 in all three.
  for (size_t keep : {26, 29, 31}) {
    auto voc = FormatFile<EOB_VOC>(Bytes(file.begin(), file.begin() + keep));
    voc->SetSourceName("CUT.VOC");
    CaptureStderr();
    EXPECT_FALSE(voc->Decode()) << keep;
    const std::string expected = "ERROR:EOBVOC: CUT.VOC declares 32 bytes, has " + std::to_string(keep) + "\n";
    EXPECT_NE(GetCapturedStderr().find(expected), std::string::npos) << keep;
    EXPECT_EQ(voc->GetSampleCount(), 0u) << keep;
  }
}

// A silence block: u16 count - 1 and the time constant.
Bytes SilenceFile(uint32_t count, uint8_t timeConstant, const Bytes& tail) {
  VocSpec s;
  s.blockType = 3;
  s.blockLength = 3;
  // The two bytes that hold time constant and packing in a sample block hold the low and high byte
  // of count - 1 here: 1000 gives 999 = 0x03E7, so 0xE7 and 0x03. The real time constant follows
  // as the first tail byte. The count must be 1 to 65536; 0 would wrap round to 65536.
  s.timeConstant = static_cast<uint8_t>((count - 1) & 0xFF);
  s.packing = static_cast<uint8_t>((count - 1) >> 8);
  s.tail = {timeConstant};
  s.tail.insert(s.tail.end(), tail.begin(), tail.end());
  return vtest::VocFile(s);
}

TEST(EobVoc, ASilenceBlockIsThatManySilentSamples) {
  auto voc = FormatFile<EOB_VOC>(SilenceFile(1000, 0x83, {0}));
  ASSERT_TRUE(voc->Decode());
  ASSERT_EQ(voc->GetSampleCount(), 1000u);
  EXPECT_EQ(voc->GetSampleRate(), 8000u);
  // Silence in unsigned 8-bit sound is the midpoint 128, not 0, and the WAV must hold the same
  // value.
  EXPECT_EQ(Bytes(voc->GetSamples(), voc->GetSamples() + 1000), Bytes(1000, 128));
  vtest::TempDir dir;
  ASSERT_TRUE(voc->Extract((dir / "quiet").c_str()));
  EXPECT_EQ(vtest::ReadWholeFile(dir / "quiet.wav"), vtest::MakeWav(8000, 8, std::string(1000, '\x80')));
}

TEST(EobVoc, ASilenceBlockCutShortOrOfAnotherLengthIsRefused) {
  Bytes cut = SilenceFile(1000, 0x83, {});
  cut.pop_back();  // the time constant
  // The extra tail byte makes room for the length 4 set below, so the refusal comes from the
  // length and not from a file that is too short.
  Bytes longer = SilenceFile(1000, 0x83, {0});
  // Offset 26 holds the block type and 27 the low byte of its length.
  longer[27] = 4;
  const struct {
    Bytes file;
    const char* message;
  } cases[] = {
      {cut, "ERROR:EOBVOC: Q.VOC declares 33 bytes, has 32\n"},
      {longer, "ERROR:EOBVOC: a silence block of length 4, not 3\n"},
  };
  for (const auto& c : cases) {
    auto voc = FormatFile<EOB_VOC>(c.file);
    voc->SetSourceName("Q.VOC");
    CaptureStderr();
    EXPECT_FALSE(voc->Decode()) << c.message;
    EXPECT_NE(GetCapturedStderr().find(c.message), std::string::npos) << c.message;
    EXPECT_EQ(voc->GetSampleCount(), 0u) << c.message;
  }
}

struct RefusedCase {
  int blockType;
  uint8_t packing;
  uint32_t blockLength;
  Bytes tail;
  const char* why;
};

// The last case has a sound first block, followed by a block of type 2 with length 5 where the
// terminator would be. It is refused as well, so a file with more sound than its first block isn't
// decoded in part.
TEST(EobVoc, OtherBlocksAreRefused) {
  for (const RefusedCase& c : {RefusedCase{2, 0, 0, {0}, "block type 2"}, RefusedCase{1, 1, 0, {0}, "packing 1"},
                               RefusedCase{1, 0, 1, {0}, "length 1"}, RefusedCase{1, 0, 0, {2, 5, 0, 0}, "second block"}}) {
    VocSpec s;
    s.samples = kSamples;
    s.blockType = c.blockType;
    s.packing = c.packing;
    s.blockLength = c.blockLength;
    s.tail = c.tail;
    auto voc = FormatFile<EOB_VOC>(vtest::VocFile(s));
    CaptureStderr();
    EXPECT_FALSE(voc->Decode()) << c.why;
    EXPECT_NE(GetCapturedStderr().find("ERROR:EOBVOC: "), std::string::npos) << c.why;
    EXPECT_FALSE(voc->IsDecoded()) << c.why;
  }
}

TEST(EobVoc, NoTerminatorAtTheEndIsFine) {
  VocSpec s;
  s.samples = kSamples;
  s.tail = {};
  auto voc = FormatFile<EOB_VOC>(vtest::VocFile(s));
  EXPECT_TRUE(voc->Decode());
  EXPECT_EQ(voc->GetSampleCount(), kSamples.size());
}

TEST(EobVoc, ExtractWritesAWavBesideThePath) {
  VocSpec s;
  s.samples = {1, 2, 3, 4};
  auto voc = FormatFile<EOB_VOC>(vtest::VocFile(s));
  ASSERT_TRUE(voc->Decode());
  vtest::TempDir dir;
  vtest::ScopedChdir in(dir.path());
  ASSERT_TRUE(vtest::FileExists(dir.path()));
  std::filesystem::create_directory("output");
  // Extract takes a backslash as a directory separator and adds ".wav" to the name. It doesn't
  // create directories, which is why "output" is made first and "missing" fails.
  ASSERT_TRUE(voc->Extract("output\\SOUND"));
  EXPECT_EQ(vtest::ReadWholeFile("output/SOUND.wav"), vtest::MakeWav(10989, 8, std::string("\x01\x02\x03\x04", 4)));
  CaptureStderr();
  EXPECT_FALSE(voc->Extract("missing/SOUND"));
  GetCapturedStderr();
}

// An object keeps the rate 11025 and no samples both before Decode and after a failed one. Extract
// still succeeds then and writes a WAV without samples.
TEST(EobVoc, NeverDecoded) {
  auto voc = FormatFile<EOB_VOC>(Bytes(40, 'x'));
  EXPECT_EQ(voc->GetSampleRate(), 11025u);
  EXPECT_EQ(voc->GetSampleCount(), 0u);
  CaptureStderr();
  EXPECT_FALSE(voc->Decode());
  GetCapturedStderr();
  EXPECT_EQ(voc->GetSampleRate(), 11025u);
  vtest::TempDir dir;
  ASSERT_TRUE(voc->Extract((dir / "empty").c_str()));
  EXPECT_EQ(vtest::ReadWholeFile(dir / "empty.wav"), vtest::MakeWav(11025, 8, ""));
}

TEST(EobVoc, EveryPrefixDecodesOrFailsCleanly) {
  VocSpec s;
  s.samples = kSamples;
  const Bytes file = vtest::VocFile(s);
  for (size_t n = 0; n <= file.size(); n++) {
    auto voc = FormatFile<EOB_VOC>(Bytes(file.begin(), file.begin() + n));
    CaptureStderr();
    voc->Decompress();
    const bool decoded = voc->Decode();
    GetCapturedStderr();
    // The file is 39 bytes long with its terminator. The prefix of 38 lacks just that byte and
    // decodes; a shorter one cuts the header or the samples and must fail.
    EXPECT_EQ(decoded, n >= file.size() - 1) << n;
    EXPECT_LE(voc->GetSampleCount(), kSamples.size());
  }
}

}  // namespace
