// Every prefix of the real files, fed to its reader: none of a graphics
// container, a dungeon or an LCW-packed file is accepted. The slowest prefix
// is reported (a property of the test and a line on standard error), not
// judged: a loaded machine stretches any one call, and a reader caught in a
// loop fails through the test's own time-out. Files over 64 KiB are cut at
// every 64th length and at each of their last 256.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "dungeon/MasterDungeon.h"
#include "dungeon/MasterSavegame.h"
#include "eob/EOBPack.h"
#include "eob/EOB_CMZ.h"
#include "eob/EOB_DATA.h"
#include "gdat/DataPack.h"
#include "support/RealData.h"
#include "support/TempDir.h"

namespace {

enum class Kind { kGraphics, kDungeon, kSavegame, kPacked, kPackedMaze, kArchive };

struct SweepCase {
  const char* file;
  Kind kind;
};

void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.file; }

constexpr size_t kEveryLengthUpTo = 64 * 1024;
constexpr size_t kStride = 64;
constexpr size_t kLastLengths = 256;

std::vector<size_t> CutLengths(size_t size) {
  std::vector<size_t> lengths;
  if (size <= kEveryLengthUpTo) {
    for (size_t n = 0; n < size; n++) lengths.push_back(n);
    return lengths;
  }
  for (size_t n = 0; n < size - kLastLengths; n += kStride) lengths.push_back(n);
  for (size_t n = size - kLastLengths; n < size; n++) lengths.push_back(n);
  return lengths;
}

std::unique_ptr<ZFile> FileOf(const std::string& bytes, size_t n) {
  auto file = std::make_unique<ZFile>();
  if (n > 0) file->WriteFrom(bytes.data(), static_cast<uint32_t>(n));
  file->EndWrite();
  file->Rewind();
  return file;
}

// The maze packed by CompressFrom, as a packed maze file would hold it.
std::string PackedMaze(const std::string& maze) {
  std::vector<unsigned char> in(maze.begin(), maze.end());
  std::vector<unsigned char> out(10 + in.size() + in.size() / 63 + 1);
  const unsigned n = EOB_DATA::CompressFrom(out.data(), in.data(), static_cast<unsigned>(in.size()), nullptr);
  return std::string(reinterpret_cast<const char*>(out.data()), n);
}

// Feeds the first n bytes to the reader of the kind; true when it accepted
// them.
bool Accepts(Kind kind, const std::string& bytes, size_t n) {
  switch (kind) {
    case Kind::kGraphics: {
      auto file = FileOf(bytes, n);
      DataPack pack;
      return pack.Read(file.get());
    }
    case Kind::kDungeon: {
      static auto dungeon = std::make_unique<MasterDungeon>();  // large: made once
      auto file = FileOf(bytes, n);
      return dungeon->Load(file.get(), false);
    }
    case Kind::kSavegame: {
      static auto save = std::make_unique<MasterSavegame>();  // holds a large dungeon: made once
      auto file = FileOf(bytes, n);
      return save->Load(file.get());
    }
    case Kind::kPacked: {
      DATA raw(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(n));
      EOB_DATA item(&raw);
      return item.Decompress() && item.WasCompressed();
    }
    case Kind::kPackedMaze: {
      DATA raw(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(n));
      EOB_CMZ maze(&raw);
      return maze.Decode();
    }
    case Kind::kArchive: {
      auto file = FileOf(bytes, n);
      EOBPack pack(eEOBExtractMode_EOB);
      return pack.Read(file.get());
    }
  }
  return false;
}

class TruncationSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(TruncationSweep, NoPrefixIsAcceptedOrSlow) {
  VORNAK_REQUIRE_REAL_DATA();
  const SweepCase& c = GetParam();
  std::string bytes = vtest::ReadWholeFile(vtest::RealDataFile(c.file));
  ASSERT_FALSE(bytes.empty()) << c.file;
  if (c.kind == Kind::kPackedMaze) bytes = PackedMaze(bytes);

  ZConsole::SetError(false);
  ZConsole::SetInfo(false);
  testing::internal::CaptureStdout();
  std::vector<size_t> accepted;
  double slowest = 0;
  size_t slowestAt = 0;
  for (size_t n : CutLengths(bytes.size())) {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = Accepts(c.kind, bytes, n);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seconds > slowest) {
      slowest = seconds;
      slowestAt = n;
    }
    // A dungeon cut just before its closing checksum reads as one without
    // it; a packed file of under 4 bytes can't be told from a raw one; an
    // archive's last entry runs to the end of the file, however long.
    if (!ok) continue;
    if (c.kind == Kind::kDungeon && n == bytes.size() - 2) continue;
    if (c.kind == Kind::kArchive) continue;
    accepted.push_back(n);
  }
  testing::internal::GetCapturedStdout();
  ZConsole::SetError(true);
  ZConsole::SetInfo(true);

  EXPECT_TRUE(accepted.empty()) << c.file << ": " << accepted.size() << " prefixes accepted, the first of "
                                << (accepted.empty() ? 0 : accepted.front()) << " bytes";
  RecordProperty("slowest_prefix_bytes", std::to_string(slowestAt));
  RecordProperty("slowest_prefix_ms", std::to_string(static_cast<long long>(slowest * 1000)));
  std::fprintf(stderr, "%s: slowest prefix %zu bytes, %.3f s\n", c.file, slowestAt, slowest);
  // The whole file is read.
  ZConsole::SetError(false);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(Accepts(c.kind, bytes, bytes.size())) << c.file;
  testing::internal::GetCapturedStdout();
  ZConsole::SetError(true);
}

INSTANTIATE_TEST_SUITE_P(
    Files, TruncationSweep,
    ::testing::Values(SweepCase{"dm_graphics/dm1_atari_graphics.dat", Kind::kGraphics},
                      SweepCase{"dm_dungeon/dm1_atari_DUNGEON.DAT", Kind::kDungeon},
                      SweepCase{"dm_dungeon/dm1_pc_DUNGEON.DAT", Kind::kDungeon},
                      SweepCase{"dm_savegame/csb_mini.dat", Kind::kSavegame},
                      SweepCase{"eob2/BORDER.CPS", Kind::kPacked}, SweepCase{"eob2/CHARGENA.CPS", Kind::kPacked},
                      SweepCase{"eob2/DECORATE.CPS", Kind::kPacked}, SweepCase{"eob2/HEAD.CPS", Kind::kPacked},
                      SweepCase{"eob2/INTRO.CPS", Kind::kPacked}, SweepCase{"eob2/DUNG.VCN", Kind::kPacked},
                      SweepCase{"eob2/FOREST.VCN", Kind::kPacked}, SweepCase{"eob2/LEVEL1.INF", Kind::kPacked},
                      SweepCase{"eob2/LEVEL2.INF", Kind::kPacked}, SweepCase{"eob2/LEVEL3.INF", Kind::kPacked},
                      SweepCase{"eob2/LEVEL4.INF", Kind::kPacked}, SweepCase{"eob2/LEVEL5.INF", Kind::kPacked},
                      SweepCase{"westwood/FOUNTN.CPS", Kind::kPacked},
                      SweepCase{"eob2/LEVEL1.MAZ", Kind::kPackedMaze}, SweepCase{"eob2/LEVEL2.MAZ", Kind::kPackedMaze},
                      SweepCase{"eob2/LEVEL3.MAZ", Kind::kPackedMaze}, SweepCase{"eob2/LEVEL4.MAZ", Kind::kPackedMaze},
                      SweepCase{"eob2/LEVEL5.MAZ", Kind::kPackedMaze},
                      SweepCase{"westwood/KYRA_F_L.PAK", Kind::kArchive}),
    [](const ::testing::TestParamInfo<SweepCase>& info) {
      std::string name = info.param.file;
      for (char& ch : name) {
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

}  // namespace
