#ifndef VORNAK_EOB_EOB_INF_H
#define VORNAK_EOB_EOB_INF_H

#include <cstdint>

#include "eob/EOB_DATA.h"

// An Eye of the Beholder level script (INF file), after unpacking:
//
//   offset  size     field
//   0       2        not used
//   2       12       MAZE: maze file name, zero-padded
//   14      12       WALLSET
//   26      12       PALETTE
//   38      10       not used
//   48      13       MONSTER1: the first creature kind's name
//   61      13       MONSTER2
//   74      4        not used
//   78      30 x 14  creature records
//   498     1        decoration count
//   499     1        not used
//   500     ...      decoration records, then the command bytes to the end:
//                    the event code, then the trigger table
//
// Creature record: index (0: empty slot), kind (0 MONSTER1, 1 MONSTER2),
// position word (x bits 0-4, y bits 5-9), six further bytes, weapon (u16),
// possession (u16). Decoration record: a command byte, then two 12-byte
// names for 0xEC or five bytes for 0xFB.
//
// Decode prints the header, the creatures and the decorations and translates
// the event code into pseudo-code; Extract writes the unpacked bytes and an
// INI-like summary.
class EOB_INF : public EOB_DATA {
 public:
  static constexpr uint32_t kCreatureCount = 30;
  static constexpr uint32_t kCreatureRecordSize = 14;
  static constexpr uint32_t kDecorationRecordSize = 38;  // command, 16 + 16 name bytes, 5 bytes
  static constexpr uint32_t kHeaderSize = 500;            // up to the first decoration record
  static constexpr uint8_t kDecorationNames = 0xEC;
  static constexpr uint8_t kDecorationBytes = 0xFB;

  EOB_INF();
  explicit EOB_INF(DATA* source);
  ~EOB_INF() override;

  // Prints the listing and the pseudo-code. False, with an error line, when
  // the file ends inside its header or its decorations, or, with nothing
  // printed but the error, for an Eye of the Beholder II script; a command
  // stream that ends inside an operation ends the translation there (still
  // true).
  bool Decode() override;
  // The unpacked bytes in the second game's layout: the u16 at 0 gives X,
  // the u16 at X gives T, the u16 at T gives N, and N records of 6 bytes end
  // exactly at the end of the bytes.
  static bool IsSecondGameScript(const uint8_t* bytes, uint32_t n);
  // Decode without the pseudo-code: reads the header, the creature records,
  // the decorations and the command bytes, printing the listing lines. False,
  // with an error line, when the file ends inside its header or its
  // decorations or is an Eye of the Beholder II script; HasHeader tells
  // whether the header and the creature records were read.
  bool ReadListing();
  bool HasHeader() const { return bHeaderRead; }
  bool Encode() override;  // true
  // Writes "<path>.dec" (the unpacked bytes) and the summary at path,
  // decoding first when that has not been done.
  bool Extract(const ZOutputPath& path) override;

  const char* GetMazeName() const { return sMazeName; }
  const char* GetWallsetName() const { return sWallsetName; }
  const char* GetPaletteName() const { return sPaletteName; }
  const char* GetCreatureName(int kind) const;  // kind 0 or 1; null otherwise
  const uint8_t* GetCreatureRecord(uint32_t i) const { return i < kCreatureCount ? aCreatures[i] : nullptr; }
  uint32_t GetDecorationCount() const { return iDecorationCount; }
  const uint8_t* GetDecoration(uint32_t i) const;
  uint32_t GetCommandCount() const { return iCommandCount; }
  const uint8_t* GetCommands() const { return pCommands; }

 protected:
  char sMazeName[16] = {};
  char sWallsetName[16] = {};
  char sPaletteName[16] = {};
  char sCreature1Name[16] = {};
  char sCreature2Name[16] = {};
  uint8_t aCreatures[kCreatureCount][kCreatureRecordSize] = {};
  uint32_t iDecorationCount = 0;
  uint8_t* pDecorations = nullptr;
  uint32_t iCommandCount = 0;
  uint8_t* pCommands = nullptr;
  uint32_t iEventStart = 0;
  bool bHeaderRead = false;

 private:
  void ReleaseBlocks();
  // Says so and true for a script of the second game's layout; empties
  // the listing either way.
  bool RefusedAsSecondGame();
  bool ReadListingBody();
  // The creature name shown for a kind byte: the kind's name, or
  // "unrecognized ?" for a kind other than 0 and 1.
  const char* KindName(uint8_t kind) const;
  void TranslateEvents(uint32_t eventStart) const;
};

#endif
