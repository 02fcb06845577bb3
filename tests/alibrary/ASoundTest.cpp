/*
 * Tests how a sound goes to and from WAV bytes: a ramp of samples is set, saved, compared byte by
 * byte and read back through Load. The two ways in differ: after Set a sound can be saved, while
 * Load fills in data and format but leaves it unsaveable. The reading tests build RIFF chunks in
 * memory in varied orders and sizes. The refusal tests send broken ones through one helper, which
 * checks the result, the cleared data and the error line on the captured stderr.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alibrary/ASound.h"
#include "core/ZFile.h"
#include "support/MediaFiles.h"
#include "support/MemoryFile.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;
using vtest::FileOf;
using vtest::Le32;
using vtest::MakeRiff;
using vtest::RiffChunk;
using vtest::WavFormatBody;

// 1000 bytes i mod 256.
std::string Ramp(size_t n) {
  std::string bytes(n, '\0');
  // The pattern starts again after 256 bytes, so byte 256 is 0 and byte 999 is 231; a lost or
  // shifted byte shows up in a comparison.
  for (size_t i = 0; i < n; i++) bytes[i] = static_cast<char>(i % 256);
  return bytes;
}

// The checks are EXPECT_ because a fatal ASSERT_ returns without a value, which a function
// returning a string can't do.
std::string SavedRamp() {
  std::string samples = Ramp(1000);
  ASound sound;
  EXPECT_TRUE(sound.Set(reinterpret_cast<const uint8_t*>(samples.data()), 1000, 11025));
  ZFile file;
  EXPECT_TRUE(sound.Save(&file, SNDFORMAT_WAV));
  return vtest::BytesOf(file);
}

// Copies by length, since the ramp contains zero bytes, and gives an empty string for a null
// pointer, so that a sound without data can be compared too.
std::string DataOf(const ASound& sound) {
  if (sound.GetData() == nullptr) return std::string();
  return std::string(reinterpret_cast<const char*>(sound.GetData()), sound.GetDataBytes());
}

TEST(ASound, NewSoundIsEmpty) {
  ASound sound;
  EXPECT_EQ(sound.GetData(), nullptr);
  EXPECT_EQ(sound.GetSampleCount(), 0u);
  EXPECT_EQ(sound.GetBitsPerSample(), 0u);
  EXPECT_EQ(sound.GetSampleRate(), 0u);
  EXPECT_FALSE(sound.IsLoaded());
  ZFile file;
  CaptureStderr();
  EXPECT_FALSE(sound.Save(&file, SNDFORMAT_WAV));
  EXPECT_NE(GetCapturedStderr().find("ERROR:"), std::string::npos);
  EXPECT_EQ(vtest::BytesOf(file), "");
}

TEST(ASound, SavesTheExactBytes) {
  std::string bytes = SavedRamp();
  ASSERT_EQ(bytes.size(), 1044u);
  // The sizes follow from the 1000 samples: 0C 04 is 1036, the 1044 bytes of the file less the
  // first 8, and E8 03 is 1000. 11 2B is 11025 and stands twice, as sample rate and byte rate,
  // because a mono 8-bit sample takes one byte.
  EXPECT_EQ(vtest::ToHex(bytes.substr(0, 44)),
            "52 49 46 46 0C 04 00 00 57 41 56 45 66 6D 74 20 10 00 00 00 01 00 01 00 11 2B 00 00 "
            "11 2B 00 00 01 00 08 00 64 61 74 61 E8 03 00 00");
  EXPECT_EQ(bytes.substr(44), Ramp(1000));
}

TEST(ASound, WrittenFileIsAWaveToTheFileCommand) {
  std::string bytes = SavedRamp();
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "ramp.wav", bytes);
  // An outside program judges the header here, independently of the class's own reader.
  vtest::ProgramResult r = vtest::RunProgram("/usr/bin/file", {"-b", "ramp.wav"}, dir.path());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out, "RIFF (little-endian) data, WAVE audio, Microsoft PCM, 8 bit, mono 11025 Hz\n");

  ZFile file;
  ASSERT_TRUE(file.ReadFile((dir / "ramp.wav").c_str(), true));
  ASound sound;
  ASSERT_TRUE(sound.Load(&file, SNDFORMAT_WAV));
  EXPECT_EQ(sound.GetSampleRate(), 11025u);
  EXPECT_EQ(sound.GetBitsPerSample(), 8u);
  EXPECT_EQ(sound.GetDataBytes(), 1000u);
  EXPECT_EQ(sound.GetSampleCount(), 1000u);
  EXPECT_EQ(DataOf(sound), Ramp(1000));
  // Only Set makes a sound saveable.
  EXPECT_FALSE(sound.IsLoaded());
  ZFile out;
  CaptureStderr();
  EXPECT_FALSE(sound.Save(&out, SNDFORMAT_WAV));
  GetCapturedStderr();
}

TEST(ASound, SetReplacesTheSoundAndLoadUnsetsIt) {
  ASound sound;
  const uint8_t a[3] = {1, 2, 3};
  ASSERT_TRUE(sound.Set(a, 3, 8000));
  ASSERT_TRUE(sound.Set(a, 2, 22050));
  EXPECT_EQ(DataOf(sound), std::string("\x01\x02", 2));
  EXPECT_EQ(sound.GetSampleRate(), 22050u);
  EXPECT_EQ(sound.GetBitsPerSample(), 0u);  // Set leaves it alone
  CaptureStderr();
  // A null pointer with a count of 5 is refused, and the two bytes set before stay in place.
  EXPECT_FALSE(sound.Set(nullptr, 5, 8000));
  // Ends the capture although its text isn't used: gtest allows one capture of a stream at a time.
  GetCapturedStderr();
  EXPECT_EQ(sound.GetDataBytes(), 2u);

  // With a count of 0 null is accepted, and the sound can be saved as a bare header.
  ASSERT_TRUE(sound.Set(nullptr, 0, 8000));
  ZFile empty;
  ASSERT_TRUE(sound.Save(&empty, SNDFORMAT_WAV));
  EXPECT_EQ(vtest::BytesOf(empty).size(), 44u);

  auto wav = FileOf(vtest::MakeWav(16000, 16, std::string(8, 'x')));
  // The Set above made the sound saveable; a successful Load takes that away again.
  ASSERT_TRUE(sound.Load(wav.get(), SNDFORMAT_WAV));
  EXPECT_FALSE(sound.IsLoaded());
}

// Bytes and samples are separate because a 16-bit sample takes two bytes: 2000 bytes are 1000
// samples. Channels don't enter the count, so 8 bytes of stereo are 4.
struct ReadCase {
  const char* name;
  std::string bytes;
  uint32_t rate, bits, dataBytes, samples;
};

TEST(ASound, ReadsTheVariants) {
  const std::string fmt8 = RiffChunk("fmt ", WavFormatBody(8000, 8));
  const std::string list = RiffChunk("LIST", "INFOISFT" + Le32(4) + "abcd");
  const std::string data = RiffChunk("data", "12345");
  const ReadCase cases[] = {
      {"16-bit mono", vtest::MakeWav(22050, 16, std::string(2000, 'a')), 22050, 16, 2000, 1000},
      {"16-bit stereo counts bytes / 2", vtest::MakeWav(44100, 16, std::string(8, 'a'), 2), 44100,
       16, 8, 4},
      {"18-byte format chunk",
       MakeRiff({RiffChunk("fmt ", WavFormatBody(11025, 8, 1, 1, 2)), data}), 11025, 8, 5, 5},
      {"LIST before data", MakeRiff({fmt8, list, data}), 8000, 8, 5, 5},
      {"LIST before fmt", MakeRiff({list, fmt8, data}), 8000, 8, 5, 5},
      {"odd chunk with its pad byte", MakeRiff({fmt8, RiffChunk("junk", "abc"), data}), 8000, 8, 5,
       5},
      {"three other chunks", MakeRiff({list, fmt8, list, RiffChunk("fact", Le32(5)), data}), 8000, 8,
       5, 5},
      {"empty data", MakeRiff({fmt8, RiffChunk("data", "")}), 8000, 8, 0, 0},
      {"bytes after data", MakeRiff({fmt8, data, list}), 8000, 8, 5, 5},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = FileOf(c.bytes);
    ASound sound;
    ASSERT_TRUE(sound.Load(file.get(), SNDFORMAT_WAV));
    EXPECT_EQ(sound.GetSampleRate(), c.rate);
    EXPECT_EQ(sound.GetBitsPerSample(), c.bits);
    EXPECT_EQ(sound.GetDataBytes(), c.dataBytes);
    EXPECT_EQ(sound.GetSampleCount(), c.samples);
    // Five bytes mark the cases built on the shared data chunk, whose content must come through
    // whatever surrounds it.
    if (c.dataBytes == 5) {
      EXPECT_EQ(DataOf(sound), "12345");
    }
  }
}

// Load fails with an error line, no data and 0 data bytes.
void ExpectRefused(const std::string& bytes, const std::string& what) {
  SCOPED_TRACE(what);
  ASound sound;
  const uint8_t old[2] = {7, 7};
  // The sound holds two bytes beforehand, so the null pointer found afterwards shows that a failed
  // Load clears them.
  ASSERT_TRUE(sound.Set(old, 2, 1));
  auto file = FileOf(bytes);
  CaptureStdout();
  CaptureStderr();
  bool ok = sound.Load(file.get(), SNDFORMAT_WAV);
  std::string err = GetCapturedStderr();
  GetCapturedStdout();
  EXPECT_FALSE(ok);
  EXPECT_EQ(sound.GetData(), nullptr);
  EXPECT_EQ(sound.GetDataBytes(), 0u);
  EXPECT_NE(err.find("ERROR:"), std::string::npos) << err;
}

TEST(ASound, RefusesWhatItCannotRead) {
  const std::string fmt8 = RiffChunk("fmt ", WavFormatBody(8000, 8));
  const std::string list = RiffChunk("LIST", "abcd");
  const std::string data = RiffChunk("data", "12345");
  // A format chunk followed by 8 zero bytes: an empty chunk of id 0, then the end.
  std::string zeros = MakeRiff({fmt8}) + std::string(8, '\0');
  // 12 bytes of RIFF header, 24 of format chunk and 8 zeros: as long as a full WAV header, yet
  // without a data chunk.
  ASSERT_EQ(zeros.size(), 44u);
  ExpectRefused(zeros, "8 zero bytes after the format chunk");
  // One more than the three other chunks that ReadsTheVariants accepts.
  ExpectRefused(MakeRiff({list, list, list, list, fmt8, data}), "four other chunks");
  ExpectRefused(MakeRiff({fmt8, list, list, list, list, data}), "four other chunks after fmt");
  ExpectRefused(MakeRiff({RiffChunk("fmt ", WavFormatBody(8000, 0)), data}), "0 bits");
  ExpectRefused(MakeRiff({RiffChunk("fmt ", WavFormatBody(8000, 12)), data}), "12 bits");
  ExpectRefused(MakeRiff({RiffChunk("fmt ", WavFormatBody(8000, 8, 1, 3)), data}), "float");
  // Cut to 14 bytes, the body ends just before its bits per sample.
  ExpectRefused(MakeRiff({RiffChunk("fmt ", WavFormatBody(8000, 8).substr(0, 14)), data}),
                "14-byte format chunk");
  ExpectRefused(MakeRiff({fmt8, "data" + Le32(5000) + std::string(100, 'a')}), "data past the end");
  // Added to the position 44, this size would wrap to 28 in 32 bits and seem to lie inside the
  // file.
  ExpectRefused(MakeRiff({fmt8, "LIST" + Le32(0xFFFFFFF0) + "ab"}), "chunk past the end");
  ExpectRefused(MakeRiff({data, fmt8}), "data before fmt");
  ExpectRefused(MakeRiff({fmt8, data}, "WAVE", "RIFX"), "RIFX");
  ExpectRefused(MakeRiff({fmt8, data}, "AVI "), "form AVI");
  ExpectRefused("RIFF", "4 bytes");
}

TEST(ASound, EveryTruncationIsRefused) {
  std::string whole = SavedRamp();
  // The longest piece, 1043 bytes, lacks a single sample and must still be refused rather than
  // loaded short.
  for (size_t n = 0; n < whole.size(); n++) ExpectRefused(whole.substr(0, n), std::to_string(n));
  ASound sound;
  EXPECT_FALSE(sound.Load(nullptr, SNDFORMAT_WAV));
}

TEST(ASound, ReadsFromTheCursor) {
  auto file = FileOf("pre" + SavedRamp());
  // The WAV starts behind three foreign bytes, so a Load that went back to the start of the file
  // would fail.
  file->SetPos(3);
  ASound sound;
  ASSERT_TRUE(sound.Load(file.get(), SNDFORMAT_WAV));
  EXPECT_EQ(DataOf(sound), Ramp(1000));
}

}  // namespace
