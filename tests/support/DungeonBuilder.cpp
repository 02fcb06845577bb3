/*
 * Builds dungeons in memory, saves them to byte strings through ZFile, and derives further byte
 * forms from the saved ones. The two Build functions fill a MasterDungeon partly through its Add
 * and Set methods and partly by writing raw records and descriptor fields. ToBigEndianDungeon
 * works on the saved bytes alone, walking the sections in file order, so it depends on the same
 * layout that Save writes. SavegameOf wraps a continued dungeon in a leading block and a trailing
 * checksum.
 */
#include "support/DungeonBuilder.h"

#include <cstring>
#include <utility>

#include "dungeon/DungeonNames.h"

namespace vtest {

// The buffer has to be requested before the copy; for an empty string, or when RequiresBytes
// returns 0, nothing is copied.
std::unique_ptr<ZFile> ZFileOf(const std::string& bytes) {
  auto file = std::make_unique<ZFile>();
  if (!bytes.empty() && file->RequiresBytes(static_cast<uint32_t>(bytes.size())) != 0) {
    std::memcpy(file->GetData(), bytes.data(), bytes.size());
  }
  return file;
}

// The copy goes by n alone, so n must not exceed what the file's buffer holds.
std::string BytesOf(const ZFile& file, uint32_t n) {
  if (file.GetData() == nullptr) return "";
  return std::string(reinterpret_cast<const char*>(file.GetData()), n);
}

// The byte order is set before Save writes anything. A continued save is cut at the current
// position, a plain one at the file length; a failed save gives an empty string.
std::string SaveDungeonBytes(MasterDungeon& dungeon, bool continued, bool littleEndian) {
  ZFile out;
  out.SetEndianess(littleEndian ? ZFile::kLittleEndian : ZFile::kBigEndian);
  if (!dungeon.Save(&out, continued)) return "";
  return BytesOf(out, continued ? out.GetCurrentPos() : out.GetLength());
}

namespace {

// Stores the low byte first whatever the host's byte order, so records have the same bytes
// everywhere.
void SetWord(uint8_t* record, int at, uint16_t value) {
  record[at] = value & 0xFF;
  record[at + 1] = value >> 8;
}

// The new record is not placed on a tile here; callers fill in its words, the link included,
// through the returned pointer.
uint8_t* NewRecord(Dungeon& d, int category) {
  dm_Reference ref = d.CreateNewReference(category);
  return d.GetItemPointer(Dungeon::ReferenceCategory(ref), Dungeon::ReferenceIndex(ref));
}

}  // namespace

std::unique_ptr<MasterDungeon> BuildSampleDungeon() {
  auto d = std::make_unique<MasterDungeon>();
  d->header.randomSeed = 0x1234;
  // The fields pack to 0x0462: 1 << 10 is 0x400, 3 << 5 is 0x60, and the last is 2.
  d->header.startPosition = (0 << 12) | (1 << 10) | (3 << 5) | 2;
  d->CreateNewMap(32, 32);
  d->CreateNewMap(3, 2);

  tDMMapDescriptor& m0 = d->descriptors[0];
  m0.offsetX = 1;
  m0.offsetY = 2;
  m0.layout |= 1;
  std::memcpy(m0.unknown, "\x01\x02\x03\x04", 4);
  m0.experience = 0x30;
  m0.doorTypes = 0x21;
  m0.byte14 = 0x5A;
  tDMMapDescriptor& m1 = d->descriptors[1];
  m1.offsetX = 3;
  m1.offsetY = 5;
  m1.layout |= 2;

  // Fills the interior and leaves the outermost ring of the 32 x 32 map as created. The door is
  // set afterwards because this loop would overwrite it.
  for (int x = 1; x < 31; ++x) {
    for (int y = 1; y < 31; ++y) d->SetTileType(0, x, y, DM_TILE_FLOOR);
  }
  d->SetTileType(0, 5, 6, DM_TILE_DOOR);
  for (int x = 0; x < 3; ++x) {
    // The tile type sits in the top three bits, above five lower bits, of which 0x02 is set here.
    for (int y = 0; y < 2; ++y) d->SetTile(1, x, y, (DM_TILE_FLOOR << 5) | 0x02, false);
  }
  d->SetTileType(1, 2, 1, DM_TILE_STAIRS);

  d->AddCreatureAt(3, 4, 0, 9, Dungeon::kNullReference, 0x41, 2, 50, 600, 0, 0);
  dm_Reference weapon = d->AddWeaponAt(3, 4, 0, 1, false, false, false, false, 0);
  SetWord(d->GetItemPointer(5, Dungeon::ReferenceIndex(weapon)), 2, 0x0085);
  d->AddDoorAt(5, 6, 0, true, false, true, false, 3);
  d->AddMiscAt(1, 1, 1, 2, false, 0);

  for (int i = 0; i < 5; ++i) {
    uint8_t* actuator = NewRecord(*d, 3);
    SetWord(actuator, 0, Dungeon::kNullReference);
    // Numbers the five records 0x0100 to 0x0104, so they can be told apart and their order
    // checked.
    SetWord(actuator, 2, static_cast<uint16_t>(0x0100 + i));
    SetWord(actuator, 4, 0xABCD);
    SetWord(actuator, 6, 0x0F0E);
  }
  uint8_t* chest = NewRecord(*d, 9);
  SetWord(chest, 2, Dungeon::kNullReference);
  SetWord(chest, 4, 0x0102);
  // Set as single bytes, not through SetWord: ToBigEndianDungeon leaves bytes 6 and 7 of category
  // 9 unswapped, as it does bytes 4 and 5 of category 14 below.
  chest[6] = 0x12;
  chest[7] = 0x34;
  uint8_t* missile = NewRecord(*d, 14);
  SetWord(missile, 2, Dungeon::kNullReference);
  missile[4] = 0x56;
  missile[5] = 0x78;
  SetWord(missile, 6, 0x9ABC);
  uint8_t* text = NewRecord(*d, 2);
  SetWord(text, 0, Dungeon::kNullReference);
  SetWord(text, 2, 0x0021);

  d->AddMapWallGraphics(0, 3);
  d->AddMapWallGraphics(0, 7);
  m0.floors = 0x21;  // 1 floor ornament, random 2
  d->maps[0].floorOrnaments[0] = 5;
  m0.doorsCreatures |= 0x01;
  d->maps[0].doorOrnaments[0] = 2;
  d->AddMapWallGraphics(1, 4);
  d->AddMapCreature(1, 11);

  // The header count must match the vector's size, since ToBigEndianDungeon finds the later
  // sections from the count in the saved header.
  d->header.textWords = 3;
  d->textWords = {0x1111, 0x2233, 0x4455};
  return d;
}

// Makes at most three maps, of 8 x 6, 10 x 7 and 12 x 8 tiles. At least one is needed, because the
// items below go on map 0.
std::unique_ptr<MasterDungeon> BuildSmallDungeon(int maps, bool creatures) {
  auto d = std::make_unique<MasterDungeon>();
  d->header.randomSeed = 0x0D0E;
  d->header.startPosition = (1 << 10) | (1 << 5) | 1;
  for (int m = 0; m < maps && m < 3; ++m) {
    const int width = 8 + 2 * m;
    const int height = 6 + m;
    d->CreateNewMap(width, height);
    // Replaces only the low four bits with the map number, keeping the size bits that
    // ToBigEndianDungeon reads from the same word.
    d->descriptors[m].layout = static_cast<uint16_t>((d->descriptors[m].layout & ~0x0F) | m);
    for (int x = 1; x < width - 1; ++x) {
      for (int y = 1; y < height - 1; ++y) d->SetTileType(m, x, y, DM_TILE_FLOOR);
    }
    d->SetTileType(m, 3, 2, DM_TILE_DOOR);
    d->AddDoorAt(3, 2, m, true, m % 2 == 0, false, true, 0);
    d->SetTileType(m, width - 2, height - 2, DM_TILE_STAIRS);
    d->SetTileType(m, 2, height - 2, DM_TILE_PIT);
    d->AddMapWallGraphics(m, 1 + m);
    d->maps[m].floorOrnaments[0] = static_cast<uint8_t>(2 + m);
    // The low four bits hold the ornament count, so they become 1 for the single entry set above;
    // the high four stay.
    d->descriptors[m].floors = static_cast<uint8_t>((d->descriptors[m].floors & 0xF0) | 1);
    d->maps[m].doorOrnaments[0] = 3;
    d->descriptors[m].doorsCreatures = static_cast<uint8_t>((d->descriptors[m].doorsCreatures & 0xF0) | 1);
  }
  if (maps > 1) d->AddMapWallGraphics(1, 9);
  d->AddWeaponAt(2, 1, 0, 4, false, false, false, false, 0);
  // The misc item and the clothing share tile (4, 3), giving one tile with more than one object.
  d->AddMiscAt(4, 3, 0, 1, false, 0);
  d->AddClothingAt(4, 3, 0, 2, false, false, false);
  if (creatures) {
    d->AddCreatureAt(5, 3, 0, 5, Dungeon::kNullReference, 0, 2, 40, 40, 0, 0);
    if (maps > 2) d->AddCreatureAt(2, 2, 2, 7, Dungeon::kNullReference, 0, 1, 30, 0, 0, 0);
  }
  return d;
}

std::string SampleDungeonBytes() {
  auto d = BuildSampleDungeon();
  return SaveDungeonBytes(*d);
}

namespace {

// Owns a copy of the bytes, so swapping leaves the caller's string alone. Word reads little-endian
// and checks no bounds, so it must be called before its word is swapped; SwapWords stops at the
// end of the string.
class Swapper {
 public:
  explicit Swapper(std::string bytes) : bytes_(std::move(bytes)) {}

  uint16_t Word(size_t at) const {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes_[at]) |
                                 (static_cast<uint8_t>(bytes_[at + 1]) << 8));
  }
  void SwapWords(size_t at, size_t count) {
    for (size_t i = 0; i < count && at + 2 * i + 1 < bytes_.size(); ++i) {
      std::swap(bytes_[at + 2 * i], bytes_[at + 2 * i + 1]);
    }
  }
  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace

// Input under 44 bytes, the header size, comes back unchanged. Longer input must hold every map
// descriptor that its byte 4 announces.
std::string ToBigEndianDungeon(const std::string& littleEndian) {
  Swapper s(littleEndian);
  if (littleEndian.size() < 44) return littleEndian;
  const int maps = static_cast<uint8_t>(littleEndian[4]);
  // The counts are read now because the header is swapped further down, after which Word would
  // return them reversed.
  const uint16_t textWords = s.Word(6);
  const uint16_t groundWords = s.Word(10);
  uint16_t counts[16];
  for (int c = 0; c < 16; ++c) counts[c] = s.Word(12 + 2 * c);

  size_t at = 44;
  size_t columns = 0;
  size_t mapBytes = 0;
  for (int m = 0; m < maps; ++m, at += 16) {
    const uint16_t layout = s.Word(at + 8);
    // Width and height are stored less one in five bits each: layout 0x0880 gives 2 + 1 = 3
    // columns and 1 + 1 = 2 rows.
    const int width = ((layout >> 6) & 31) + 1;
    const int height = ((layout >> 11) & 31) + 1;
    const uint8_t b10 = littleEndian[at + 10], b11 = littleEndian[at + 11],
                  b12 = littleEndian[at + 12];
    columns += width;
    // One byte per tile plus one per listed graphic: a 3 x 2 map with b10 = 1, b11 = 0 and b12 =
    // 0x10 takes 6 + 1 + 1 = 8.
    mapBytes += width * height + (b10 & 15) + (b11 & 15) + (b12 & 15) + (b12 >> 4);
    s.SwapWords(at, 1);
    s.SwapWords(at + 8, 4);
  }
  // Bytes 4 and 5 are skipped, as byte 4 is the map count, a single byte; 19 words from 6 reach
  // the header's end at 44.
  s.SwapWords(0, 2);
  s.SwapWords(6, 19);
  s.SwapWords(at, columns + groundWords + textWords);
  at += 2 * (columns + groundWords + textWords);
  for (int c = 0; c < 16; ++c) {
    const uint32_t size = Get_DMS_ItemRawSize()[c];
    for (uint32_t r = 0; r < counts[c]; ++r, at += size) {
      for (uint32_t w = 0; w < size; w += 2) {
        // These record positions hold two separate bytes, so swapping them would exchange two
        // values.
        const bool bytePair = ((c == 4 || c == 14) && w == 4) || (c == 9 && w == 6);
        if (!bytePair) s.SwapWords(at + w, 1);
      }
    }
  }
  at += mapBytes;
  // Map data is single bytes and is stepped over. Only when exactly two bytes remain are they
  // taken as a trailing word.
  if (at + 2 == s.bytes().size()) s.SwapWords(at, 1);
  return s.bytes();
}

// Sums from up to but not including to, modulo 65536: 300 bytes of 0xFF add up to 76500 and give
// 10964.
uint16_t ByteSum16(const std::string& bytes, size_t from, size_t to) {
  if (to > bytes.size()) to = bytes.size();
  uint32_t sum = 0;
  for (size_t i = from; i < to; ++i) sum += static_cast<uint8_t>(bytes[i]);
  return static_cast<uint16_t>(sum);
}

std::string SavegameOf(const std::string& continuedDungeon, size_t block, bool littleEndianSum) {
  std::string bytes(block, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7) & 0xFF);
  bytes += continuedDungeon;
  // The sum covers the dungeon only, not the filler block in front. A sum of 0x1234 is appended as
  // 34 12 when littleEndianSum is true, else as 12 34.
  const uint16_t sum = ByteSum16(continuedDungeon);
  const char low = static_cast<char>(sum & 0xFF);
  const char high = static_cast<char>(sum >> 8);
  bytes += littleEndianSum ? low : high;
  bytes += littleEndianSum ? high : low;
  return bytes;
}

}  // namespace vtest
