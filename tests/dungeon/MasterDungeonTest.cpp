/*
 * Drives the dungeon loader, saver, length measure and text log with a small built dungeon whose
 * layout is known to the byte. Many tests take the sample's bytes, change a word or cut the end,
 * and pass them to LoadBytes, which returns the dungeon, the result and the captured messages
 * together. The offsets and expected numbers follow from the sample's shape, so a change to the
 * sample must be carried into the constants below and into the expected log text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ZFile.h"
#include "dungeon/MasterDungeon.h"
#include "dungeon/DungeonTestTools.h"
#include "support/DungeonBuilder.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// Offsets in the sample dungeon: 44-byte header, 2 descriptors, 35 column
// words, 3 ground words, 3 text words, then 88 bytes of records and the tiles.
const size_t kSampleDescriptors = 44;
// 44 + 2 descriptors of 16 bytes = 76. The records then start at 76 + 2 * 41 = 158 and the tiles
// at 158 + 88 = 246.
const size_t kSampleColumns = 76;
const size_t kSampleRecords = kSampleColumns + 2 * (35 + 3 + 3);
const size_t kSampleTiles = kSampleRecords + 88;

// Reads a little-endian word; at + 1 must lie inside bytes. The casts to uint8_t keep a byte such
// as 0xFF from being sign-extended over the high byte. Example: 05 04 gives 0x0405, or 1029.
uint16_t WordAt(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                               (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

struct Loaded {
  std::unique_ptr<MasterDungeon> dungeon = std::make_unique<MasterDungeon>();
  bool result = false;
  std::string err;
};

// Captures both streams, and gtest allows one capture of a stream at a time, so this must not be
// called between a test's own CaptureStderr and GetCapturedStderr. Standard output is dropped.
Loaded LoadBytes(const std::string& bytes) {
  Loaded l;
  auto file = vtest::ZFileOf(bytes);
  CaptureStdout();
  CaptureStderr();
  l.result = l.dungeon->Load(file.get(), false);
  l.err = GetCapturedStderr();
  GetCapturedStdout();
  return l;
}

TEST(MasterDungeon, FreshDungeonIsEmptyWithListBuffers) {
  auto dOwner = std::make_unique<MasterDungeon>();  // too big for the stack
  MasterDungeon& d = *dOwner;
  EXPECT_EQ(d.kind, 1u);
  EXPECT_EQ(d.GetNumberOfMaps(), 0);
  EXPECT_EQ(d.objectLists[4].capacity, 1022u);
  EXPECT_EQ(d.objectLists[4].recordSize, 16u);
  EXPECT_EQ(d.GetNextReference(Dungeon::MakeReference(4, 7, 0)), 0xFFFF);
  EXPECT_EQ(d.Init(), 1);
  EXPECT_EQ(d.initialised, 1);
  EXPECT_FALSE(d.Load(nullptr, false));
  EXPECT_FALSE(d.Save(nullptr, false));
}

TEST(MasterDungeon, SampleRoundTripsByteForByte) {
  const std::string bytes = vtest::SampleDungeonBytes();
  // 1285 bytes: map 0's 1024 tiles and 5 ornament and creature bytes, map 1's 6 tiles and 2 such
  // bytes, then the checksum.
  ASSERT_EQ(bytes.size(), kSampleTiles + 1024 + 5 + 6 + 2 + 2);
  EXPECT_EQ(WordAt(bytes, bytes.size() - 2), vtest::ByteSum16(bytes, 0, bytes.size() - 2));
  EXPECT_EQ(WordAt(bytes, kSampleDescriptors + 16), 1024 + 2 + 1 + 1 + 1);  // map 1's offset
  EXPECT_EQ(WordAt(bytes, 2), 1029 + 6 + 2);                                 // map data size
  EXPECT_EQ(WordAt(bytes, 10), 3);                                           // ground count

  Loaded l = LoadBytes(bytes);
  ASSERT_TRUE(l.result) << l.err;
  EXPECT_EQ(l.err, "");
  EXPECT_EQ(l.dungeon->littleEndian, 1);
  EXPECT_EQ(vtest::SaveDungeonBytes(*l.dungeon), bytes);
  EXPECT_EQ(l.dungeon->checksum, WordAt(bytes, bytes.size() - 2));

  const Dungeon& d = *l.dungeon;
  EXPECT_EQ(d.GetNumberOfMaps(), 2);
  EXPECT_EQ(d.GetMapWidth(1), 3);
  EXPECT_EQ(d.GetMapHeight(1), 2);
  EXPECT_EQ(d.GetStartX(), 2);
  EXPECT_EQ(d.GetStartY(), 3);
  EXPECT_EQ(d.GetStartFacing(), 1);
  // The tile has one ground reference, for the first object; the second is found through the first
  // one's next reference.
  EXPECT_EQ(d.GetTileObjects(0, 3, 4),
            (std::vector<dm_Reference>{Dungeon::MakeReference(4, 0, 0),
                                       Dungeon::MakeReference(5, 0, 0)}));
  EXPECT_EQ(d.GetTileObjects(1, 1, 1).size(), 1u);
  EXPECT_EQ(d.GetBaseTypeFromReference(Dungeon::MakeReference(4, 0, 0)), 9);
  EXPECT_EQ(d.columnIndex.size(), 35u);
  EXPECT_EQ(d.maps[0].floorOrnaments[0], 5);
  EXPECT_EQ(d.maps[1].creatureTypes[0], 11);
}

TEST(MasterDungeon, SecondLoadReadsAsTheFirst) {
  const std::string bytes = vtest::SampleDungeonBytes();
  Loaded l = LoadBytes(bytes);
  ASSERT_TRUE(l.result);
  EXPECT_FALSE(l.dungeon->Load(nullptr, false));  // no file: the model stays
  EXPECT_EQ(l.dungeon->GetNumberOfMaps(), 2);
  // Dirties the model with an extra object and a map past the two in use, so the next load must
  // clear more than it fills.
  l.dungeon->AddWeaponAt(9, 9, 0, 1, false, false, false, false, 0);
  l.dungeon->PrepareMap(5, 4, 4);
  auto file = vtest::ZFileOf(bytes);
  ASSERT_TRUE(l.dungeon->Load(file.get(), false));
  Loaded again = LoadBytes(bytes);
  ExpectSameModel(*l.dungeon, *again.dungeon);
  // ExpectSameModel stops at the map count of 2, so the prepared map 5 is checked by itself.
  EXPECT_EQ(l.dungeon->maps[5].firstObject[0], Dungeon::kNullReference);
  EXPECT_EQ(vtest::SaveDungeonBytes(*l.dungeon), bytes);
}

TEST(MasterDungeon, FreeGroundSlotsAreKeptAfterEdits) {
  auto built = vtest::BuildSampleDungeon();
  built->header.groundObjects = 5;  // the games keep free slots at the end
  const std::string bytes = vtest::SaveDungeonBytes(*built);
  // Ground words follow the 35 column words: 76 + 70 = 146. The first three hold references, the
  // last two are free.
  const size_t ground = kSampleColumns + 2 * 35;
  EXPECT_EQ(WordAt(bytes, 10), 5);
  EXPECT_EQ(WordAt(bytes, ground + 6), 0xFFFF);
  EXPECT_EQ(WordAt(bytes, ground + 8), 0xFFFF);

  Loaded l = LoadBytes(bytes);
  ASSERT_TRUE(l.result) << l.err;
  EXPECT_EQ(vtest::SaveDungeonBytes(*l.dungeon), bytes);
  // Takes a free slot instead of making the list longer. References go by map and tile order, so
  // the door enters at slot 2, map 1's reference moves to slot 3 and one free slot is left.
  dm_Reference door = l.dungeon->AddDoorAt(7, 7, 0, false, true, false, false, 0);
  ASSERT_FALSE(Dungeon::IsNullReference(door));
  const std::string edited = vtest::SaveDungeonBytes(*l.dungeon);
  EXPECT_EQ(WordAt(edited, 10), 5);
  EXPECT_EQ(WordAt(edited, ground + 4), door);  // (7, 7) follows (5, 6) on map 0
  EXPECT_EQ(WordAt(edited, ground + 6), Dungeon::MakeReference(10, 0, 0));  // map 1's misc
  EXPECT_EQ(WordAt(edited, ground + 8), 0xFFFF);

  Loaded reloaded = LoadBytes(edited);
  ASSERT_TRUE(reloaded.result) << reloaded.err;
  // Loading pairs references with object tiles in order, so a reference in the wrong slot would
  // show up here on another tile.
  EXPECT_EQ(reloaded.dungeon->GetTileObjects(0, 7, 7), std::vector<dm_Reference>{door});
  EXPECT_EQ(reloaded.dungeon->GetTileObjects(1, 1, 1).size(), 1u);
}

TEST(MasterDungeon, BigEndianFileLoadsToTheSameModelAndSavesInEitherOrder) {
  const std::string le = vtest::SampleDungeonBytes();
  const std::string be = vtest::ToBigEndianDungeon(le);
  ASSERT_NE(be, le);
  // Count words start at byte 12, so category 3's is at 18. The explicit length keeps the leading
  // NUL in the string.
  ASSERT_EQ(be.substr(12 + 2 * 3, 2), std::string("\x00\x05", 2));  // 5 actuators

  Loaded fromLe = LoadBytes(le);
  Loaded fromBe = LoadBytes(be);
  ASSERT_TRUE(fromBe.result) << fromBe.err;
  EXPECT_EQ(fromBe.dungeon->littleEndian, 0);
  ExpectSameModel(*fromLe.dungeon, *fromBe.dungeon);
  // The creature's type and cells, and the byte pairs of chests and missiles, stay.
  const uint8_t* creature = fromBe.dungeon->GetItemPointer(4, 0);
  EXPECT_EQ(creature[4], 9);
  EXPECT_EQ(creature[5], 0x41);
  EXPECT_EQ(fromBe.dungeon->GetItemPointer(9, 0)[6], 0x12);
  EXPECT_EQ(fromBe.dungeon->GetItemPointer(14, 0)[4], 0x56);
  // Saving defaults to little-endian, whatever order was loaded.
  EXPECT_EQ(vtest::SaveDungeonBytes(*fromBe.dungeon), le);
  // Asked for, the big-endian form comes back byte for byte.
  EXPECT_EQ(vtest::SaveDungeonBytes(*fromBe.dungeon, false, false), be);
  // The second argument leaves out the checksum, the third picks the byte order.
  EXPECT_EQ(vtest::SaveDungeonBytes(*fromLe.dungeon, true, false), be.substr(0, be.size() - 2));

  // Without its checksum word (as the Atari dungeons are) it loads too.
  Loaded bare = LoadBytes(be.substr(0, be.size() - 2));
  EXPECT_TRUE(bare.result) << bare.err;
  EXPECT_EQ(bare.dungeon->checksum, 0);
}

// The length of a dungeon told from its header and descriptors, in either
// byte order; bytes that can't be a header give none.
TEST(MasterDungeon, MeasuredLengthIsTheFileLength) {
  const std::string le = vtest::SampleDungeonBytes();
  std::string noMaps = le;
  noMaps[4] = 0;
  std::string overCount = le;
  overCount[12] = '\xFF';
  overCount[13] = '\xFF';
  // Header and descriptors are all it reads, from the cursor on.
  struct Case {
    std::string bytes;
    uint32_t start;
    bool measured;
  } cases[] = {{le, 0, true},
               {vtest::ToBigEndianDungeon(le), 0, true},
               {"xx" + le.substr(0, kSampleColumns), 2, true},
               {le.substr(0, kSampleColumns - 1), 0, false},
               {le.substr(0, 43), 0, false},
               {noMaps, 0, false},
               {overCount, 0, false}};
  // The third row starts at 2 and ends right after the descriptors, yet measures the full 1285:
  // the length is worked out from counts and sizes and excludes what lies before the cursor. The
  // fourth lacks one descriptor byte and gives none.
  for (const Case& c : cases) {
    auto file = vtest::ZFileOf(c.bytes);
    const uint32_t start = c.start;
    file->SetPos(start);
    uint64_t length = 0;
    CaptureStdout();
    CaptureStderr();
    EXPECT_EQ(MasterDungeon::MeasureFile(file.get(), &length), c.measured) << c.bytes.size();
    EXPECT_EQ(GetCapturedStderr() + GetCapturedStdout(), "");
    // The cursor is put back on failure too, so a load can follow from the same place.
    EXPECT_EQ(file->GetCurrentPos(), start);
    if (c.measured) {
      EXPECT_EQ(length, le.size());
    }
  }
}

TEST(MasterDungeon, StartRuleOfElevenMapDungeons) {
  for (int maps : {10, 11}) {
    auto d = vtest::BuildSampleDungeon();
    while (d->GetNumberOfMaps() < maps) d->CreateNewMap(3, 2);
    // The word is 0xC00A. With ten maps the top four bits give map 12 and the low bits X 10; with
    // eleven the same word means map 10 and X 0.
    d->header.startPosition = (12 << 12) | 10;
    Loaded l = LoadBytes(vtest::SaveDungeonBytes(*d));
    ASSERT_TRUE(l.result) << l.err;
    if (maps == 11) {
      EXPECT_EQ(l.dungeon->GetStartMap(), 10);
      EXPECT_EQ(l.dungeon->GetStartX(), 0);
    } else {
      EXPECT_EQ(l.dungeon->GetStartMap(), 12);
      EXPECT_EQ(l.dungeon->GetStartX(), 10);
    }
  }
}

TEST(MasterDungeon, ExtraByteIsRefused) {
  // Adding a char appends it, even a NUL, so the file is 1286 bytes long.
  Loaded l = LoadBytes(vtest::SampleDungeonBytes() + '\0');
  EXPECT_FALSE(l.result);
  EXPECT_TRUE(Contains(l.err, "File: 1 bytes remaining?"));
}

TEST(MasterDungeon, TruncatedFilesAreRefused) {
  const std::string bytes = vtest::SampleDungeonBytes();
  // The cuts fall in the header, descriptors, columns, records, tiles and checksum. Losing both
  // checksum bytes is not among them, because a file without that word loads.
  const size_t sizes[] = {0,  1,  43, 60, kSampleColumns + 3, kSampleRecords + 20,
                          kSampleTiles + 500, bytes.size() - 1};
  for (size_t size : sizes) {
    Loaded l = LoadBytes(bytes.substr(0, size));
    EXPECT_FALSE(l.result) << size;
    EXPECT_TRUE(Contains(l.err, "ERROR:File: unexpected end of file")) << size;
  }
}

// A dungeon file cut short names itself, the byte where it ends and the
// length its header declares: the whole of it once the descriptors are
// there, what the header and descriptors need before.
TEST(MasterDungeon, ACutFileIsNamedWithBothSizes) {
  const std::string bytes = vtest::SampleDungeonBytes();
  // 300 has to fall past the descriptors and short of the end, since only then is the full length
  // known and something missing.
  ASSERT_GT(bytes.size(), 300u);
  vtest::TempDir dir;
  const std::string declared = std::to_string(bytes.size());
  const struct {
    size_t size;
    std::string error;
  } cases[] = {
      {300, "ERROR:File: unexpected end of file: cut.dat: the dungeon ends at byte 300, its header declares " +
                declared + "\n"},
      {bytes.size() - 1, "ERROR:File: unexpected end of file: cut.dat: the dungeon ends at byte " +
                             std::to_string(bytes.size() - 1) + ", its header declares " + declared + "\n"},
      {60, "ERROR:File: unexpected end of file: cut.dat: the dungeon ends at byte 60, its header declares at least "
           "76\n"},
      {20, "ERROR:File: unexpected end of file: cut.dat: the dungeon ends at byte 20, its header declares at least "
           "44\n"},
  };
  // At 60 bytes the header is there but the descriptors aren't complete, so the message can only
  // ask for 44 + 2 * 16 = 76; at 20 it asks for the header's own 44.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    vtest::WriteWholeFile(dir / "cut.dat", bytes.substr(0, c.size));
    auto dungeon = std::make_unique<MasterDungeon>();
    CaptureStderr();
    EXPECT_FALSE(dungeon->LoadFromFile((dir / "cut.dat").c_str()));
    EXPECT_EQ(GetCapturedStderr(), c.error);
  }
}

// A dungeon beginning with the compressed signature, in either byte order,
// is refused as compressed before its words are taken for a header.
TEST(MasterDungeon, CompressedDungeonsAreRefused) {
  for (const char* signature : {"\x04\x81", "\x81\x04"}) {
    std::string bytes = vtest::SampleDungeonBytes();
    bytes.replace(0, 2, signature, 2);
    Loaded l = LoadBytes(bytes);
    EXPECT_FALSE(l.result);
    EXPECT_EQ(l.err, "ERROR:File: the dungeon is a compressed dungeon, which can't be read.\n");
    // The refusal comes before the header is taken over, so the dungeon still has no maps.
    EXPECT_EQ(l.dungeon->GetNumberOfMaps(), 0);
  }
  // Loaded from a path, the message gives the file's name where a load from memory says only "the
  // dungeon".
  vtest::TempDir dir;
  std::string bytes = vtest::SampleDungeonBytes();
  bytes.replace(0, 2, "\x04\x81", 2);
  vtest::WriteWholeFile(dir / "DUNGEON.DAT", bytes);
  auto dungeon = std::make_unique<MasterDungeon>();
  CaptureStderr();
  EXPECT_FALSE(dungeon->LoadFromFile((dir / "DUNGEON.DAT").c_str()));
  EXPECT_EQ(GetCapturedStderr(), "ERROR:File: DUNGEON.DAT is a compressed dungeon, which can't be read.\n");
}

TEST(MasterDungeon, CountsAboveTheListCapacityAreRefused) {
  std::string bytes = vtest::SampleDungeonBytes();
  // The count of category 0. Both bytes are 0xFF, so it is 65535 in either byte order, far above
  // the 1022 a list can hold.
  bytes[12] = '\xFF';
  bytes[13] = '\xFF';
  Loaded l = LoadBytes(bytes);
  EXPECT_FALSE(l.result);
  EXPECT_TRUE(Contains(l.err, "ERROR:File: category 0 holds 65535 objects (max 1022)"));
}

TEST(MasterDungeon, MoreObjectTilesThanGroundReferencesIsRefused) {
  std::string bytes = vtest::SampleDungeonBytes();
  // Bit 0x10 marks a tile that carries objects, and the tile is at 2 * 32 + 2 = 66 in the 32 by 32
  // map. That makes four such tiles for three ground references.
  bytes[kSampleTiles + 2 * 32 + 2] |= 0x10;  // tile (2, 2) of map 0
  Loaded l = LoadBytes(bytes);
  EXPECT_FALSE(l.result);
  EXPECT_TRUE(Contains(l.err, "more tiles carry objects than the 3 ground references"));
}

TEST(MasterDungeon, MapDataAbove65535BytesIsNotSaved) {
  auto dOwner = std::make_unique<MasterDungeon>();  // too big for the stack
  MasterDungeon& d = *dOwner;
  // 64 maps of 32 * 32 tiles are 65536 bytes, one more than the 16-bit size word in the header can
  // hold.
  for (int m = 0; m < 64; ++m) ASSERT_EQ(d.CreateNewMap(32, 32), 1);
  ZFile out;
  CaptureStderr();
  EXPECT_FALSE(d.Save(&out, false));
  EXPECT_TRUE(Contains(GetCapturedStderr(), "ERROR:File: map data is 65536 bytes (max 65535)"));
  // The size counts only the maps in use: 63 * 1024 = 64512 fits.
  d.header.numberOfMaps = 63;
  EXPECT_TRUE(d.Save(&out, false));
}

TEST(MasterDungeon, ContinuedSaveLeavesOutTheChecksum) {
  auto d = vtest::BuildSampleDungeon();
  const std::string standalone = vtest::SaveDungeonBytes(*d);
  const std::string continued = vtest::SaveDungeonBytes(*d, true);
  EXPECT_EQ(continued, standalone.substr(0, standalone.size() - 2));
}

TEST(MasterDungeon, LoadFromFileReadsAndReportsMissingFiles) {
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "dungeon.dat", vtest::SampleDungeonBytes());
  auto dOwner = std::make_unique<MasterDungeon>();  // too big for the stack
  MasterDungeon& d = *dOwner;
  EXPECT_TRUE(d.LoadFromFile((dir / "dungeon.dat").c_str()));
  EXPECT_EQ(d.GetNumberOfMaps(), 2);
  CaptureStderr();
  EXPECT_FALSE(d.LoadFromFile((dir / "none.dat").c_str()));
  EXPECT_TRUE(Contains(GetCapturedStderr(), "Can't open file"));
}

TEST(MasterDungeon, ExportDefines) {
  ZFile out;
  EXPECT_FALSE(Core_MasterExportDefine(nullptr));
  EXPECT_TRUE(Core_MasterExportDefine(&out));
  // The cursor stands after the last byte written, so it gives the length of the text.
  EXPECT_EQ(vtest::BytesOf(out, out.GetCurrentPos()),
            "DEFINE WEAPON #01 EYE_OF_TIME\nDEFINE CREATURE #01 MUMMY\n"
            "DEFINE CREATURE #06 SCREAMER\n");
}

std::string LogOf(MasterDungeon& d) {
  ZFile out;
  EXPECT_TRUE(d.ExportLog(&out));
  return vtest::BytesOf(out, out.GetLength());
}

TEST(MasterDungeonLog, EmptyDungeonGivesTheHeaderBlock) {
  auto dOwner = std::make_unique<MasterDungeon>();  // too big for the stack
  MasterDungeon& d = *dOwner;
  std::string expected =
      "GLOBAL HEADER\n"
      "Random Seed         = 00000 (0000)\n"
      "Size Map Data       = 00000 (0000)\n"
      "Number of Maps      = 00 (00)\n"
      "Filler              = 00 (00)\n"
      "Size Text Data      = 00000 (0000)\n"
      "Starting Position   : MAP = 000  X = 00  Y = 00  F = 0\n"
      "Size Ground Objects = 00000 (0000)\n";
  for (int c = 0; c < 16; ++c) {
    char line[64];
    snprintf(line, sizeof(line), "DB Cat %02d = 00000 (0000)\n", c);
    expected += line;
  }
  expected += "\n\n";
  EXPECT_EQ(LogOf(d), expected);
  EXPECT_FALSE(d.ExportLog(nullptr));
}

TEST(MasterDungeonLog, MapBlocks) {
  Loaded l = LoadBytes(vtest::SampleDungeonBytes());
  ASSERT_TRUE(l.result);
  const std::string log = LogOf(*l.dungeon);
  EXPECT_TRUE(Contains(log, "Random Seed         = 04660 (1234)\n"));
  EXPECT_TRUE(Contains(log, "Starting Position   : MAP = 000  X = 02  Y = 03  F = 1\n"));
  EXPECT_TRUE(Contains(log, "DB Cat 03 = 00005 (0005)\n"));
  // Dimensions are logged as stored, one less than the size: 31 for 32 columns.
  EXPECT_TRUE(Contains(log, "INFORMATION FOR MAP 000\n"
                        "Data Map Offset = 00000 (0000)\n"
                        "Pos X Offset = 001 (01)\n"
                        "Pos Y Offset = 002 (02)\n"
                        "Pos Z Offset = 001 (01)\n"
                        "X Dimension = 031 (1f)\n"
                        "Y Dimension = 031 (1f)\n"
                        "XP Level    = 03 (03)\n"
                        "Door Type 1 = 01 (01)\n"
                        "Door Type 2 = 02 (02)\n"
                        "# Walls     = 02 [R=00]\n"
                        "# Floors    = 01 [R=02]\n"
                        "# Doors     = 01 [R=01]\n"
                        "# Creatures = 01 [R=01]\n\n"));
  EXPECT_TRUE(Contains(log, "INFORMATION FOR MAP 001\nData Map Offset = 01029 (0405)\n"));
  EXPECT_TRUE(Contains(log, "X Dimension = 002 (02)\nY Dimension = 001 (01)\n"));
  // 24 lines of header text and 2 blank ones, then 15 for each of the 2 maps: 56.
  EXPECT_EQ(vtest::SplitLines(log).size(), 25u + 2 * 15 + 1);
}

}  // namespace
