#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "shell/VornakRunner.h"
#include "support/RealData.h"
#include "support/Sha256.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

namespace fs = std::filesystem;

std::string FileSha256(const std::string& path) { return vtest::Sha256Hex(vtest::ReadWholeFile(path)); }

// How many files directly in a directory end with the extension, and their
// bytes in all.
struct FileTally {
  size_t count = 0;
  uintmax_t bytes = 0;
};

FileTally Tally(const std::string& dir, const std::string& extension) {
  FileTally tally;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file() || e.path().extension() != extension) continue;
    tally.count++;
    tally.bytes += e.file_size();
  }
  return tally;
}

// The Atari graphics.dat of the first game, extracted whole.
class VornakExtractRealData : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (vtest::RealDataDir().empty()) return;
    dir_ = new vtest::TempDir;
    run_ = new vtest::VornakRun(vtest::Vornak(
        {"-m", "dm1x", "-fin", vtest::RealAtariGraphics(), "-dout", "out"},
        dir_->path()));
  }
  static void TearDownTestSuite() {
    delete run_;
    delete dir_;
    run_ = nullptr;
    dir_ = nullptr;
  }
  static std::string Out(const std::string& name) { return *dir_ / ("out/" + name); }
  static std::vector<std::string> Lines(const std::string& name) {
    return vtest::SplitLines(vtest::ReadWholeFile(Out(name)));
  }

  static vtest::TempDir* dir_;
  static vtest::VornakRun* run_;
};

vtest::TempDir* VornakExtractRealData::dir_ = nullptr;
vtest::VornakRun* VornakExtractRealData::run_ = nullptr;

TEST_F(VornakExtractRealData, ListsAndItemMap) {
  VORNAK_REQUIRE_REAL_DATA();
  EXPECT_EQ(run_->result.exitStatus, 0);  // a good container: the job was done
  std::vector<std::string> header = Lines("_header.csv");
  ASSERT_EQ(header.size(), 563u);
  EXPECT_EQ(header.front(), "00000,239,239");
  // Unpacked size, then the size in the file: they differ for packed items.
  EXPECT_EQ(header[1], "00001,3697,3232");
  std::vector<std::string> uncategorized = Lines("_uncategorized.csv");
  ASSERT_EQ(uncategorized.size(), 564u);
  std::vector<std::string> usage = Lines("_usage.csv");
  ASSERT_EQ(usage.size(), 564u);
  EXPECT_EQ(usage[1], "00000,0000,239,239");
  // The file's header (big-endian: the count, the 563 stored sizes, the 563
  // unpacked sizes) gives every pair; the three lists agree on it.
  const std::string file = vtest::ReadWholeFile(vtest::RealAtariGraphics());
  auto word = [&](size_t at) {
    return (static_cast<uint8_t>(file[at]) << 8) | static_cast<uint8_t>(file[at + 1]);
  };
  ASSERT_EQ(word(0), 563);
  int packed = 0;
  for (size_t i = 0; i < header.size(); i++) {
    const int stored = word(2 + 2 * i);
    const int unpacked = word(2 + 2 * 563 + 2 * i);
    if (stored != unpacked) ++packed;
    const std::string pair = std::to_string(unpacked) + "," + std::to_string(stored);
    EXPECT_EQ(header[i].substr(6), pair) << i;
    EXPECT_EQ(uncategorized[i + 1], header[i]);
    EXPECT_EQ(usage[i + 1], header[i].substr(0, 6) + "0000," + pair);
  }
  EXPECT_GT(packed, 0);
  std::vector<std::string> map = Lines("_graphics.map");
  ASSERT_EQ(map.size(), 563u);
  EXPECT_EQ(map[0], "0000,IMG1,NULL,???,???,");
  EXPECT_EQ(map[556], "0556,TXT1,NULL,???,???,");
}

TEST_F(VornakExtractRealData, RawDumpsAreTheUnpackedItems) {
  VORNAK_REQUIRE_REAL_DATA();
  std::vector<std::string> dumps;
  for (const auto& e : fs::directory_iterator(Out("data"))) dumps.push_back(e.path().string());
  ASSERT_EQ(dumps.size(), 563u);
  std::sort(dumps.begin(), dumps.end());
  std::string joined;
  for (const std::string& d : dumps) joined += vtest::ReadWholeFile(d);
  EXPECT_EQ(joined.size(), 311777u);
  EXPECT_EQ(vtest::Sha256Hex(joined), "9db3634622625a7d94d91dca8e6ea505787c47e57a69754a66e22f1c5cc571f0");
}

// Width and height of a BMP file, from its header.
std::pair<int32_t, int32_t> BmpSize(const std::string& path) {
  const std::string b = vtest::ReadWholeFile(path);
  if (b.size() < 26) return {0, 0};
  auto word = [&](size_t at) {
    return static_cast<int32_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
                                static_cast<uint8_t>(b[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
  };
  return {word(18), word(22)};
}

TEST_F(VornakExtractRealData, EveryPictureAndSoundBesideTheLists) {
  VORNAK_REQUIRE_REAL_DATA();
  EXPECT_EQ(Tally(Out(""), ".bmp").count, 535u);
  FileTally wav = Tally(Out(""), ".wav");
  EXPECT_EQ(wav.count, 21u);
  // Items 0 and 4 take alternate colour 7; item 4 is the 320 x 200 picture.
  EXPECT_EQ(FileSha256(Out("data00000.bmp")), "43387e6cfc04aa9e7cf05f2a3715d59b9438d4ed2867ed7cccdc5f72da8e0a0f");
  EXPECT_EQ(FileSha256(Out("data00004.bmp")), "bfd1b8853fb445c425d72ef4268bb342826b5d4a18ef0df67f122cc5f46768ed");
  EXPECT_EQ(FileSha256(Out("data00533.wav")), "37ee04cb0ac7411b65cb4ec91dbe91e376da655495d6f3c643eb94b01bf193e2");
  // A picture stored packed.
  EXPECT_EQ(BmpSize(Out("data00042.bmp")), std::make_pair(256, 32));
  EXPECT_EQ(BmpSize(Out("data00005.bmp")), std::make_pair(320, 200));
}

TEST_F(VornakExtractRealData, NoTreeAndNoComplaint) {
  VORNAK_REQUIRE_REAL_DATA();
  EXPECT_TRUE(fs::is_directory(Out("PACK")));
  EXPECT_TRUE(fs::is_empty(Out("PACK")));
  EXPECT_EQ(run_->result.exitStatus, 0);
  const std::string err = vtest::StripAnsi(run_->result.err);
  EXPECT_EQ(err.find("ERROR:IMG1"), std::string::npos) << err;
  EXPECT_EQ(err.find("ERROR:SND1"), std::string::npos) << err;
  EXPECT_EQ(err, "");
  // Only the items that the map leaves raw (texts, the font, 558-562) fail.
  size_t done = 0, failed = 0;
  for (const std::string& line : vtest::SplitLines(vtest::StripAnsi(run_->out))) {
    if (line.rfind("Decoding item ", 0) != 0) continue;
    const bool picture = line.find(" as IMG1 ... ") != std::string::npos;
    const bool sound = line.find(" as SND1 ... ") != std::string::npos;
    const bool ok = line.size() >= 5 && line.compare(line.size() - 5, 5, "done.") == 0;
    done += ok ? 1 : 0;
    failed += ok ? 0 : 1;
    if (picture || sound) {
      EXPECT_TRUE(ok) << line;
    }
  }
  EXPECT_EQ(done, 556u);
  EXPECT_EQ(failed, 7u);
  EXPECT_EQ(run_->lines.back(), "Goodbye!");
}

// The Atari container into a disk of 2 MB, which its tree does not fit: the
// first write that fails ends the extraction, named once with the system's
// reason, and no file is left empty.
TEST(VornakExtractRealDataFullDisk, StopsAtTheFirstFailedWrite) {
  VORNAK_REQUIRE_REAL_DATA();
  vtest::SmallDisk disk(2 * 1024 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  vtest::TempDir dir;
  const vtest::VornakRun run = vtest::Vornak({"-m", "dm1x", "-fin", vtest::RealAtariGraphics(), "-dout", disk / "out"},
                                             dir.path());
  EXPECT_EQ(run.result.exitStatus, 1);
  const std::string err = vtest::StripAnsi(run.result.err);
  EXPECT_EQ(vtest::Occurrences(err, "ERROR:"), 1u) << err;
  EXPECT_NE(err.find(": No space left on device\n"), std::string::npos) << err;
  for (const auto& e : fs::recursive_directory_iterator(disk / "out")) {
    if (e.is_regular_file()) {
      EXPECT_GT(e.file_size(), 0u) << e.path();
    }
  }
}

// The real Eye of the Beholder II folder, extracted with "extract datapack"
// as a user runs it: it has ERROR lines exactly when its exit status is not
// 0, and every one of them begins a line of standard error. Whole, its level
// scripts (of the second game's layout) fail; without them, nothing does.
TEST(VornakExtractRealDataEobFolder, ErrorLinesExactlyWhenTheRunFails) {
  VORNAK_REQUIRE_REAL_DATA();
  for (bool scripts : {true, false}) {
    SCOPED_TRACE(scripts ? "the whole folder" : "without its level scripts");
    vtest::TempDir dir;
    fs::create_directory(dir / "eob2");
    for (const auto& e : fs::directory_iterator(vtest::RealDataFile("eob2"))) {
      if (!scripts && e.path().extension() == ".INF") continue;
      fs::copy_file(e.path(), dir / ("eob2/" + e.path().filename().string()));
    }
    vtest::WriteWholeFile(dir / "s.script", "extract datapack eob2 x eob\n");
    const vtest::VornakRun run = vtest::Vornak({"-m", "cnsl", "-soff", "-sin", "s.script"}, dir.path());
    const std::string err = vtest::StripAnsi(run.result.err);
    size_t errorLines = 0;
    for (const std::string& line : vtest::SplitLines(err)) errorLines += line.rfind("ERROR:", 0) == 0 ? 1 : 0;
    EXPECT_EQ(vtest::Occurrences(err, "ERROR:"), errorLines) << err;
    EXPECT_EQ(run.out.find("ERROR:"), std::string::npos);
    EXPECT_EQ(errorLines == 0, run.result.exitStatus == 0) << err;
    // Five level scripts and the statement that failed with them.
    EXPECT_EQ(errorLines, scripts ? 6u : 0u) << err;
    EXPECT_EQ(run.result.exitStatus, scripts ? 1 : 0);
    // Every palette is there: no picture took a stand-in.
    EXPECT_EQ(run.out.find("no palette found"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::exists(dir / "eob2/output/BORDER.CPS.BMP"));
  }
}

}  // namespace
