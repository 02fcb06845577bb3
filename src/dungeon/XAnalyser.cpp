/*
 * Counts what lies on each map of a dungeon and turns the counts into a text report. Analyse walks
 * the tiles and the object lists on them and fills one record per map in maps_; Report only
 * formats those records, so Analyse has to run first or the rows show zeros. Both take the number
 * of maps from the dungeon and stop at kMaxMaps, which is also the fixed size of maps_. The report
 * is built whole in a ZFile before the output directory is made and the file written.
 */
#include "dungeon/XAnalyser.h"

#include <string>

#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "dungeon/Dungeon.h"
#include "platform/ZPlatform.h"

namespace {

// Report creates just this directory, so kReportPath has to stay directly inside it.
const char* const kReportDir = "output";
const char* const kReportPath = "output/pcdm_master.rep";

// Indexes both categories and the first dimension of subtypes, so Analyse and Report have to use
// the same value.
const int kCategoryWeapon = 5;

// Weapon names by weapon type (byte 2 of the weapon record, bits 0-6).
const char* const _weapons[XAnalyser::kWeaponNames] = {"Eye of Time",
                                                       "StormRing",
                                                       "Torch",
                                                       "Flamitt",
                                                       "Staff of Claws",
                                                       "Bolt Blade",
                                                       "Fury",
                                                       "The Firestaff",
                                                       "Dagger",
                                                       "Falchion",
                                                       "Sword",
                                                       "Rapier",
                                                       "Sabre",
                                                       "Samurai Sword",
                                                       "Delta",
                                                       "Diamond Edge",
                                                       "Vorpal Blade",
                                                       "The Inquisitor",
                                                       "Axe",
                                                       "Hard Cleave",
                                                       "Mace",
                                                       "Mace of Order",
                                                       "Morningstar",
                                                       "Club",
                                                       "Stone Club",
                                                       "Bow",
                                                       "Crossbow",
                                                       "Arrow",
                                                       "Slayer",
                                                       "Sling",
                                                       "Rock",
                                                       "Poison Dart",
                                                       "Throwing Star",
                                                       "Stick",
                                                       "Staff",
                                                       "Wand",
                                                       "TeoWand",
                                                       "Yew Staff",
                                                       "Staff of Manar",
                                                       "Snake Staff",
                                                       "The Conduit",
                                                       "Dragon Spit",
                                                       "Sceptre of Lyf",
                                                       "Horn of Fear",
                                                       "Speedbow",
                                                       "The FirestaffB"};

}  // namespace

// Delegates, so that maps_ has its full size even without a dungeon and GetMapStats can always
// return a record.
XAnalyser::XAnalyser() : XAnalyser(nullptr) {}

// The braces value-initialise the records: counts that Analyse only adds to start from zero.
XAnalyser::XAnalyser(Dungeon* dungeon) : dungeon_(dungeon), maps_(kMaxMaps, tMapStats{}) {}

// The dungeon is not deleted here: it belongs to the caller and has to outlive the calls to
// Analyse and Report.
XAnalyser::~XAnalyser() = default;

// A map number out of range gives the record of map 0, so the caller can't tell it from a real
// answer. The reference points into maps_, which is never resized, and later runs of Analyse
// change what it shows.
const XAnalyser::tMapStats& XAnalyser::GetMapStats(int map) const {
  if (map < 0 || map >= kMaxMaps) map = 0;
  return maps_[map];
}

// A type without a name gives an empty string, never null, so the result can be printed as it is.
const char* XAnalyser::GetWeaponName(int type) {
  return type >= 0 && type < kWeaponNames ? _weapons[type] : "";
}

bool XAnalyser::Analyse() {
  if (dungeon_ == nullptr) return false;
  int maps = dungeon_->GetNumberOfMaps();
  for (int m = 0; m < maps && m < kMaxMaps; ++m) {
    tMapStats& stats = maps_[m];
    int width = dungeon_->GetMapWidth(m);
    int height = dungeon_->GetMapHeight(m);
    // Only the tile counts are cleared. The category and weapon counts are left alone here, which
    // is what makes them grow when Analyse runs again.
    for (uint32_t& count : stats.tileTypes) count = 0;
    stats.tileCount = static_cast<uint32_t>(width * height);
    for (int x = 0; x < width; ++x) {
      for (int y = 0; y < height; ++y) {
        // The tile type is the top three bits of the tile byte: 0x88 >> 5 is 4, and 0x64 >> 5 is
        // 3. The mask keeps the index within the eight counters.
        ++stats.tileTypes[(dungeon_->GetTile(x, y, m) >> 5) & 7];
      }
    }
    // Type 0 is solid wall. A 32 x 32 map with 384 walls gives 384 / 1024 = 0.375, which Report
    // prints as 37%.
    stats.wallRatio = static_cast<float>(stats.tileTypes[0]) / static_cast<float>(stats.tileCount);
    for (int x = 0; x < width; ++x) {
      for (int y = 0; y < height; ++y) {
        // The model's walk stops at a record met before, so a cycle counts once.
        for (dm_Reference ref : dungeon_->GetTileObjects(m, x, y)) {
          int category = Dungeon::ReferenceCategory(ref);
          // Counted before the weapon test, so every object met enters its category whatever
          // happens to its subtype below.
          ++stats.categories[category];
          if (category != kCategoryWeapon) continue;
          const uint8_t* record = dungeon_->GetItemPointer(category, Dungeon::ReferenceIndex(ref));
          // Bit 7 of byte 2 is not part of the type and is masked off: 0x88 gives 8, the Dagger. A
          // weapon whose record can't be found still counts in its category but under no type, so
          // the weapon rows can add up to less than the category.
          if (record != nullptr) ++stats.subtypes[category][record[2] & 0x7F];
        }
      }
    }
  }
  return true;
}

const char* XAnalyser::ReportPath() { return kReportPath; }

// Writes three tables one after the other: tiles, objects by category, weapons by type. It reads
// the dungeon only for the number of maps; the figures come from the last state of maps_.
bool XAnalyser::Report() {
  if (dungeon_ == nullptr) return false;
  int maps = dungeon_->GetNumberOfMaps();
  if (maps > kMaxMaps) maps = kMaxMaps;
  ZFile report;
  // From here on, ok chains the writes: after the first failure the && skips the remaining ones,
  // and the result is tested once at the end.
  bool ok = report.WriteString("MAP REPORT\n");
  for (int m = 0; m < maps; ++m) {
    const tMapStats& s = maps_[m];
    // The first percentage compares the map with a full 32 x 32 one, in whole numbers: a 20 x 16
    // map has 320 tiles, and 32000 / 1024 gives 31%. The casts match the arguments to %d, which
    // takes an int.
    ok = ok && report.WriteString(
                   "MAP %03d: TILES = %04d (%03d%%) RW = %03d%%  "
                   "%03d.%03d.%03d.%03d.%03d.%03d.%03d.%03d\n",
                   m, static_cast<int>(s.tileCount), static_cast<int>(100 * s.tileCount / 1024),
                   static_cast<int>(100 * s.wallRatio), static_cast<int>(s.tileTypes[0]),
                   static_cast<int>(s.tileTypes[1]), static_cast<int>(s.tileTypes[2]),
                   static_cast<int>(s.tileTypes[3]), static_cast<int>(s.tileTypes[4]),
                   static_cast<int>(s.tileTypes[5]), static_cast<int>(s.tileTypes[6]),
                   static_cast<int>(s.tileTypes[7]));
  }
  for (int m = 0; m < maps; ++m) {
    ok = ok && report.WriteString("MAP %03d: ", m);
    for (int c = 0; c < kCategories; ++c) {
      ok = ok && report.WriteString("|%04d|", static_cast<int>(maps_[m].categories[c]));
    }
    ok = ok && report.WriteString("\n");
  }
  for (int m = 0; m < maps; ++m) {
    ok = ok && report.WriteString("MAP %03d : WEAPONS:\n", m);
    for (int i = 0; i < kWeaponNames; ++i) {
      // The type is shown in decimal and in hexadecimal: three swords give "010(0A): 0003 Sword".
      // Types from 46 up are counted by Analyse but have no name and no row here.
      ok = ok &&
           report.WriteString("%03d(%02X): %04d %s\n", i, i,
                              static_cast<int>(maps_[m].subtypes[kCategoryWeapon][i]), _weapons[i]);
    }
  }
  report.EndWrite();
  // Leaving before the directory and file are touched keeps an earlier report on disk as it was.
  if (!ok) {
    ZConsole::Error("XAN>Can't make the report %s\n", ZPlatform::ShownPath(kReportPath).c_str());
    return false;
  }
  // A missing directory is made quietly: when it can't be, the write below
  // fails and says so.
  std::string ignored;
  ZPlatform::CreateDirectories(kReportDir, &ignored);
  if (!report.WriteFile(kReportPath)) return false;
  ZConsole::CPrint(1, 5, 0, "XAN>Report done.\n");
  return true;
}
