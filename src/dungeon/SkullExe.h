#ifndef VORNAK_DUNGEON_SKULLEXE_H
#define VORNAK_DUNGEON_SKULLEXE_H

#include <cstdint>
#include <vector>

#include "core/ZFile.h"

// A copy of the Dungeon Master II PC executable with three game tables inside
// it at fixed file offsets: the creature behaviour records, the rune table and
// the spell table. The records are edited in place and the whole image is
// written back; each table can be exported as a ';' text table with names.
class SkullExe {
 public:
  // Creature (AI) records: 62 of 36 bytes.
  static constexpr uint32_t kCreatureOffset = 0x72778;
  static constexpr int kCreatureCount = 62;
  static constexpr uint32_t kCreatureSize = 36;
  // Rune table: 4 classes of 6 runes, one signed byte each.
  static constexpr uint32_t kRuneOffset = 0x765F0;
  static constexpr int kRuneClasses = 4;
  static constexpr int kRunesPerClass = 6;
  // Spell records: 34 of 8 bytes; they end the last table in the file.
  static constexpr uint32_t kSpellOffset = 0x76612;
  static constexpr int kSpellCount = 34;
  static constexpr uint32_t kSpellSize = 8;
  static constexpr uint32_t kMinimumSize = kSpellOffset + kSpellCount * kSpellSize;  // 485154
  // The real executables are far smaller; a larger file is no executable.
  static constexpr uint32_t kMaximumSize = 16u << 20;
  // For ZFile::ReadFile: a file over kMaximumSize is refused by its size
  // before it is read, with one line naming it and its size.
  static const ZFile::tHeadCheck kSizeCheck;

  // ExportDataCSV tables.
  enum { TABLE_CREATURES = 0, TABLE_RUNES = 1, TABLE_SPELLS = 2 };

  SkullExe();
  virtual ~SkullExe();
  SkullExe(const SkullExe&) = delete;
  SkullExe& operator=(const SkullExe&) = delete;

  // Copies the whole file into the image, which the object owns (a second
  // load replaces the first image). A file too short to hold the tables is
  // refused with a message and the object keeps what it had; so is one
  // larger than kMaximumSize. With a null
  // file nothing is read. Result: whether an image is held.
  bool Load(ZFile* file);
  // Writes the whole image into file and ends the write; false for a null
  // file or when no image is held.
  bool Write(ZFile* file);
  // Creature record i (0-61) or spell record i (0-33) inside the image; null
  // without an image or for an index outside the table.
  uint8_t* GetAI(int i);
  uint8_t* GetSpell(int i);
  // Sets every creature record to the plain defaults (armor 50, 10 hit
  // points, weight 10); false without an image.
  bool ResetHardTables();
  // Whether an image is held.
  bool Control() const { return !image_.empty(); }
  // Writes table which (TABLE_CREATURES, TABLE_RUNES or TABLE_SPELLS) into
  // out as ';' text with names, reading the result names of spells from
  // vrk/DMX_Potions.csv, vrk/DMX_Spells.csv and vrk/DMX_Creatures.csv
  // (column "SK", the row of the result) in the current directory, and ends
  // the write. False, writing nothing, for a null out, another which or no
  // image.
  bool ExportDataCSV(ZFile* out, int which);
  // There is no import.
  bool ImportDataCSV(ZFile*, int) { return false; }

  uint32_t GetSize() const { return static_cast<uint32_t>(image_.size()); }
  const uint8_t* GetImage() const { return image_.empty() ? nullptr : image_.data(); }

 private:
  std::vector<uint8_t> image_;
};

#endif
