// The size check of dungeon files made before they are read whole: the
// header and descriptors at the head of the file declare its size.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/ZFile.h"
#include "dungeon/Dm2Fixtures.h"
#include "dungeon/MasterDungeon.h"
#include "dungeon/SkullkeepDungeon.h"
#include "dungeon/SkullkeepSavegame.h"
#include "support/DungeonBuilder.h"
#include "support/HeadCheckRead.h"
#include "support/TempDir.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

constexpr uint64_t kLarge = 64ull << 20;

std::string Declares(uint64_t declared, uint64_t size) {
  return "ERROR:File: big.dat declares a dungeon of " + std::to_string(declared) + " bytes, but has " +
         std::to_string(size) + "\n";
}

// Every object count 0xFFFF: above a list's capacity in both byte orders.
std::string NoHeader() {
  std::string bytes(44, '\0');
  bytes[4] = 1;
  for (size_t at = 12; at < 44; at++) bytes[at] = '\xFF';
  return bytes;
}

// A file longer than its header declares is refused from its first bytes,
// with its name and both sizes; so is a large file whose header can't be a
// dungeon's, and a compressed one. A file the size it declares (the first
// game's also without its checksum) and one shorter than that are read:
// the loader refuses the short one where it ends.
TEST(DungeonSizeCheck, TheHeaderDeclaresTheFileSize) {
  const std::string le = vtest::SampleDungeonBytes();
  const std::string be = vtest::ToBigEndianDungeon(le);
  const std::string dm2 = dm2test::SaveToBytes(*dm2test::MakeLayoutFixture());
  const std::string compressed = "\x81\x04" + std::string(300, '\x5A');
  const ZFile::tHeadCheck& master = MasterDungeon::kSizeCheck;
  const ZFile::tHeadCheck& skullkeep = SkullkeepDungeon::kSizeCheck;
  const ZFile::tHeadCheck& savegame = SkullkeepSavegame::kSizeCheck;
  struct Case {
    const ZFile::tHeadCheck* check;
    std::string bytes;
    uint64_t size;  // the file is made this long with zeros; 0: as it is
    std::string err;  // empty: read
  } cases[] = {
      {&master, le, 0, ""},
      {&master, le.substr(0, le.size() - 2), 0, ""},
      {&master, be, 0, ""},
      {&master, le.substr(0, 60), 0, ""},
      {&master, le, kLarge, Declares(le.size(), kLarge)},
      {&master, be, kLarge, Declares(be.size(), kLarge)},
      {&master, le + "x", 0, Declares(le.size(), le.size() + 1)},
      {&master, "", kLarge, Declares(46, kLarge)},
      {&master, NoHeader(), kLarge,
       "ERROR:File: big.dat is not a dungeon (" + std::to_string(kLarge) +
           " bytes): category 0 holds 65535 objects (max 1022)\n"},
      {&master, compressed, kLarge, "ERROR:File: big.dat is a compressed dungeon, which can't be read.\n"},
      {&skullkeep, dm2, 0, ""},
      {&skullkeep, dm2, kLarge, Declares(dm2.size(), kLarge)},
      {&skullkeep, "", kLarge, Declares(46, kLarge)},
      {&skullkeep, be, kLarge,
       "ERROR:File: big.dat is not a dungeon (" + std::to_string(kLarge) + " bytes): category 3 holds 1280 objects (max "
       "1022)\n"},
      // A second-game savegame: its header, dungeon, block and sum; one
      // longer than that is refused, and a large one with no dungeon after
      // its header.
      {&savegame, std::string(42, '\0') + dm2.substr(0, dm2.size() - 2) + std::string(6951, '\1'), 0, ""},
      {&savegame, std::string(42, '\0') + dm2.substr(0, dm2.size() - 2) + std::string(6949, '\1'), 0, ""},
      {&savegame, std::string(42, '\0') + dm2, kLarge,
       "ERROR:File: big.dat declares a savegame of " + std::to_string(42 + dm2.size() - 2 + 6949 + 2) +
           " bytes, but has " + std::to_string(kLarge) + "\n"},
      {&savegame, std::string(42, '\0') + be, kLarge,
       "ERROR:File: big.dat is not a savegame (" + std::to_string(kLarge) +
           " bytes): category 3 holds 1280 objects (max 1022)\n"},
  };
  vtest::TempDir dir;
  const std::string path = dir / "big.dat";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.check == &master ? "first game, " : "second game, ") << c.bytes.size()
                                    << " bytes, made " << c.size);
    const vtest::HeadCheckRead read = vtest::ReadThroughCheck(path, c.bytes, c.size, *c.check);
    EXPECT_EQ(read.err, c.err);
    EXPECT_EQ(read.read, c.err.empty());
    EXPECT_EQ(read.refused, !c.err.empty());
    EXPECT_LT(read.largestAllocation, 1u << 20);
  }
}

// The first game's loader from a path goes through the check.
TEST(DungeonSizeCheck, LoadFromFileIsChecked) {
  const std::string le = vtest::SampleDungeonBytes();
  vtest::TempDir dir;
  const std::string path = dir / "big.dat";
  vtest::WriteSparseFile(path, le, 0);
  auto loaded = std::make_unique<MasterDungeon>();
  EXPECT_TRUE(loaded->LoadFromFile(path.c_str()));
  EXPECT_EQ(loaded->GetNumberOfMaps(), 2);
  std::filesystem::resize_file(path, kLarge);
  auto refused = std::make_unique<MasterDungeon>();
  CaptureStderr();
  EXPECT_FALSE(refused->LoadFromFile(path.c_str()));
  EXPECT_EQ(GetCapturedStderr(), Declares(le.size(), kLarge));
}

}  // namespace
