#ifndef VORNAK_EOB_LORESAVEGAME_H
#define VORNAK_EOB_LORESAVEGAME_H

#include <cstdint>

class ZFile;

// The parts of a Lands of Lore savegame that are understood, dumped as text.
// Offsets from the start of the file, numbers little-endian; the gaps are not
// read:
//
//   offset  size        field
//   0       48          save name, zero-padded
//   65      3 x 130     champion records
//   607     50 x 2      inventory: item numbers (u16), indexes of item records
//   1142    400 x 16    item records
//   7542    30 x 2500   map blocks
//
// Champion record: name (text from byte 2), hit points (u16 at 57 and 59),
// mana (u16 at 61 and 63), fighter, thief and wizard levels (s8 at 102-104)
// and experience (s32 at 108, 112, 116). Item record: map (u8 at 11), item
// type (u16 at 12, the data row of "vrk\LOL_Items.csv" that names it in its
// column "ITEM"), charges (u8 at 14).
//
// Load fills tables shared by every object of the class; Extract writes them.
class LoreSavegame {
 public:
  static constexpr uint32_t kSaveNameSize = 48;
  static constexpr uint32_t kChampionOffset = 65;
  static constexpr uint32_t kChampions = 3;
  static constexpr uint32_t kChampionSize = 130;
  static constexpr uint32_t kInventoryOffset = 607;
  static constexpr uint32_t kInventorySlots = 50;
  static constexpr uint32_t kItemsOffset = 1142;
  static constexpr uint32_t kItems = 400;
  static constexpr uint32_t kItemSize = 16;
  static constexpr uint32_t kMapsOffset = 7542;
  static constexpr uint32_t kMaps = 30;
  static constexpr uint32_t kMapSize = 2500;
  static constexpr uint32_t kMapBytesDumped = 1024;
  static constexpr uint32_t kFileSize = kMapsOffset + kMaps * kMapSize;

  LoreSavegame();
  virtual ~LoreSavegame();

  // Reads the fields from the file's start. A field the file is too short
  // for keeps what it held (zero before the first load). False for null.
  bool Load(ZFile* file);
  // Appends the dump to out (the caller writes it). False for null.
  bool Extract(ZFile* out);
};

#endif
