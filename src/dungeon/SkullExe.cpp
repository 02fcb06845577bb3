/*
 * Keeps a copy of an executable in memory, gives access to creature and spell records at fixed
 * offsets in it, and exports its creature, rune and spell tables as semicolon-separated text. Load
 * fills the image; the methods that use it first ask Control() and give up when that fails. GetAI
 * and GetSpell return pointers into the image itself, so changes made through them, like those of
 * ResetHardTables, reach a file only when Write stores the whole image. The spell export also
 * reads lookup tables from disk to name the spells' results.
 */
#include "dungeon/SkullExe.h"

#include <memory>

#include "core/ZBytes.h"
#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "core/ZTableData.h"
#include "dungeon/DungeonFileIO.h"

namespace {

// Names of the creature records, one per record (the last two rows have no
// record in the executable).
const char* const __DMSKull_AINames[64] = {
    "??? Amplifier Like", "Laboratory Table", "Stone Altar", "Bush", "Pillars", "Stalagmite",
    "Boulder", "Fountain", "Obelisks", "Wood Table", "Magik Cauldron", "Skull Brazier",
    "Trading Table", "Scout Minion", "Attack Minion", "Carry Minion", "Fetch Minion",
    "Guard Minion", "U-Haul Minion", "Thorn Demon", "Obelisk (Passable)", "Vortex", "Flame Orb",
    "Cavern Bat", "Glop", "Rocky", "Giggler", "Thicket Thief", "Tiger Striped Worm", "Treant",
    "Lord Dragoth", "Dru Tan", "Cave In", "Merchants", "??? Flying Thing", "Tower Bat",
    "Archer Guard", "Magik Reflector", "Power Crystal", "Evil Fountain", "Spiked Wall", "Spectre",
    "Veg Mouth", "Evil Attack Minions", "Axeman", "Stone Table", "Mummy", "Void Door",
    "Dark Vexirk", "Evil Guard Minion", "Skeleton", "Amplifier", "Wolf", "Pit Ghost",
    "??? Door Ghost", "Vexirk King", "??? Obelisk Passable", "Axeman Thief", "Flying Chest",
    "Barrel", "Pedistal", "Ghost", "??? Evil Minion", "??? Non Sense"};

// Indexed by spell number without a range test in WriteSpells, so this needs at least kSpellCount
// entries.
const char* const __DMSkull_SpellNames[34] = {
    "Long Light", "Darkness", "Spell Shield", "Invisibility", "Magical Shield", "Torch Light",
    "Aura of Wisdom", "Aura of Dexterity", "Fire Shield", "Aura of Vitality", "Aura of Strength",
    "Aura of Speed", "Spell Reflector", "Magical Marker", "Poison Cloud", "Lightning", "Fireball",
    "Strength Potion", "Dispell", "Poison Bolt", "Zo Spell", "Shield Potion", "Stamina Potion",
    "Wisdom Potion", "Vitality Potion", "Health Potion", "Anti Venin", "Dexterity Potion",
    "Mana Potion", "Summon Attack Minion", "Summon Guard Minion", "Summon U-Haul Minion", "Push",
    "Pull"};

const char* const __DMSkull_SpellType[5] = {"Unknown", "Potion", "Missile", "Enchantment",
                                            "Summoning"};

const char* const __DMSkull_SkillNames[20] = {
    "Global Fighter 0", "Global Ninja 0",    "Global Priest 0",   "Global Wizard 0",
    "Fighter 1: Swing", "Fighter 2: Thrust", "Fighter 3: Club",   "Fighter 4: Parry",
    "Ninja 1: Steal",   "Ninja 2: Fight",    "Ninja 3: Throw",    "Ninja 4: Shoot",
    "Priest 1: Identify", "Priest 2: Heal",  "Priest 3: Influence", "Priest 4: Defend",
    "Wizard 1: Fire",   "Wizard 2: Air",     "Wizard 3: Earth",   "Wizard 4: Water"};

// Rune codes 0x60 to 0x77 in order, six to a class.
const char* const __DMSKull_Runes[24] = {
    "LO", "UM",  "ON",  "EE",   "PAL",  "MON", "YA", "VI",  "OH",   "FUL", "DES", "ZO",
    "VEN", "EW", "KATH", "IR", "BRO", "GOR", "KU", "ROS", "DAIN", "NETA", "RA",  "SAR"};

const char* const kRuneClassNames[SkullExe::kRuneClasses] = {"POWER", "INFLUENCE", "FORM",
                                                             "ALIGNMENT"};

// Subtracted from a rune code to get its row in the rune names.
const int kFirstRune = 0x60;
const char* const kUnknownName = "???";  // a value that no name table covers
const char* const kNoName = "null";      // a result with no lookup cell

// The columns of a creature record, in the order of the export.
const char* const kCreatureColumns[] = {
    "B0F0", "B0F1", "B0F2", "B0F3", "B0F4", "B0F5", "B0F6", "B0F7", "B01", "ARMOR?", "B03",
    "HIT POINTS", "ATK STR", "POISON", "DEFENSE", "FLAG0", "INVISIBLE", "FLAG2", "FLAG3", "FLAG4",
    "FLYING", "FLAG6", "SPLASH", "B10", "B11", "B12", "B13", "B14", "B15", "B16", "B17", "B18",
    "B19", "B20", "B21", "B22", "B23", "FIRE RES", "B24", "B25", "POISON RES", "B26", "B27",
    "B28", "WEIGHT", "B30", "B31", "B32", "B33", "B34", "B35"};

// The cells of WriteSpells follow this order one for one; a column added or moved here needs the
// same change there.
const char* const kSpellColumns[] = {"ID",         "SPELL NAME",  "POWER",  "INFLUENCE", "FORM",
                                     "ALIGNMENT",  "DIFFICULTY",  "SKILL",  "SKILL NAME",
                                     "RESULT",     "RESULT NAME", "TYPE",   "TYPE NAME", "V4",
                                     "V5"};

// Spell types whose result is a row of a lookup table.
const int kTypePotion = 1;
const int kTypeMissile = 2;
const int kTypeSummoning = 4;

// Defaults of a creature record after ResetHardTables.
const int kDefaultArmor = 50;
// Kept as a 16-bit value: ResetHardTables splits it into two bytes, low byte first.
const int kDefaultHitPoints = 10;
const uint8_t kDefaultByte23 = 1;
// Two four-bit values in one byte, both 1; the creature export shows them as separate columns.
const uint8_t kDefaultResistances = 0x11;
const uint8_t kDefaultByte27 = 0xF0;
const uint8_t kDefaultWeight = 10;

// Also written after the last cell, so every line ends with it. Cells are not quoted, so a name
// that contains this character would shift the columns after it.
const char kSeparator = ';';

// A lookup table under vrk, or null, after a line naming it, when it can't
// be read.
std::unique_ptr<ZTableData> LoadLookup(const char* path) {
  // The caller owns the table. A null result does not stop the export; the names that depend on it
  // become "null".
  auto table = std::make_unique<ZTableData>();
  if (!table->LoadFile(path, true)) return nullptr;
  return table;
}

void Cell(ZFile* out, const char* text) { out->WriteRawString("%s%c", text, kSeparator); }
// Bytes passed to Cell are promoted to int and take this overload, so they print as numbers and
// not as characters.
void Cell(ZFile* out, int value) { out->WriteRawString("%d%c", value, kSeparator); }
void EndLine(ZFile* out) { out->WriteRawString("\n"); }

// The table must hold kCreatureCount records of kCreatureSize bytes. The cells have to keep the
// order of kCreatureColumns, where some bytes are split into several columns and one column covers
// two bytes.
void WriteCreatures(ZFile* out, const uint8_t* table) {
  Cell(out, "AI NAME");
  for (const char* column : kCreatureColumns) Cell(out, column);
  EndLine(out);
  for (int i = 0; i < SkullExe::kCreatureCount; ++i) {
    const uint8_t* r = table + i * SkullExe::kCreatureSize;
    Cell(out, __DMSKull_AINames[i]);
    // Highest bit first: 0x80 prints 1 and then seven zeros.
    for (int bit = 7; bit >= 0; --bit) Cell(out, (r[0] >> bit) & 1);
    for (int b = 1; b <= 3; ++b) Cell(out, r[b]);
    // Bytes 4 and 5 form one number, low byte first: 2C 01 is 300 hit points. The next loop
    // therefore goes on at byte 6.
    Cell(out, ZBytes::GetLE16(r + 4));
    for (int b = 6; b <= 8; ++b) Cell(out, r[b]);
    for (int bit = 7; bit >= 0; --bit) Cell(out, (r[9] >> bit) & 1);
    for (int b = 10; b <= 23; ++b) Cell(out, r[b]);
    // Bytes 24 and 25 each give two columns, high half first: 0x3F prints 3 and 15.
    Cell(out, r[24] >> 4);
    Cell(out, r[24] & 0x0F);
    Cell(out, r[25] >> 4);
    Cell(out, r[25] & 0x0F);
    for (int b = 26; b <= 35; ++b) Cell(out, r[b]);
    EndLine(out);
  }
}

void WriteRunes(ZFile* out, const uint8_t* table) {
  Cell(out, "CLASS");
  for (int i = 1; i <= SkullExe::kRunesPerClass; ++i) {
    out->WriteRawString("%s%d%c", "SYMBOL", i, kSeparator);
  }
  EndLine(out);
  for (int row = 0; row < SkullExe::kRuneClasses; ++row) {
    Cell(out, kRuneClassNames[row]);
    for (int i = 0; i < SkullExe::kRunesPerClass; ++i) {
      // Read as signed, so a byte of 0xFF prints -1 and not 255.
      Cell(out, static_cast<int8_t>(table[row * SkullExe::kRunesPerClass + i]));
    }
    EndLine(out);
  }
}

const char* RuneName(uint8_t code) {
  if (code == 0) return "___";
  const int n = code - kFirstRune;
  if (n < 0 || n >= 24) return kUnknownName;
  return __DMSKull_Runes[n];
}

// The result number serves directly as the row number of the table. A missing table and a missing
// cell print the same "null".
const char* ResultName(ZTableData* table, int row) {
  if (table == nullptr) return kNoName;
  const char* cell = table->GetRowData(row, "SK");
  return cell != nullptr ? cell : kNoName;
}

// Each of the three lookup tables may be null; the spell rows are still written in full, with
// "null" as the result name.
void WriteSpells(ZFile* out, const uint8_t* table, ZTableData* potions, ZTableData* missiles,
                 ZTableData* creatures) {
  for (const char* column : kSpellColumns) Cell(out, column);
  EndLine(out);
  for (int i = 0; i < SkullExe::kSpellCount; ++i) {
    const uint8_t* r = table + i * SkullExe::kSpellSize;
    const int difficulty = static_cast<int8_t>(r[4]);
    const int skill = static_cast<int8_t>(r[5]);
    // The word packs the type in its low 4 bits and the result in the 6 bits above. Bytes 52 14
    // make 0x1452: type 2, a missile, with result 5. The upper bits of byte 7 supply the last two
    // columns, here 1 and 1.
    const int word = ZBytes::GetLE16(r + 6);
    const int type = word & 0x0F;
    const int result = (word >> 4) & 0x3F;
    Cell(out, i);
    Cell(out, __DMSkull_SpellNames[i]);
    // The runes lie in the record in reverse column order: byte 3 goes under POWER and byte 0
    // under ALIGNMENT.
    for (int b = 3; b >= 0; --b) Cell(out, RuneName(r[b]));
    Cell(out, difficulty);
    Cell(out, skill);
    Cell(out, skill >= 0 && skill < 20 ? __DMSkull_SkillNames[skill] : kUnknownName);
    Cell(out, result);
    ZTableData* lookup = nullptr;
    if (type == kTypePotion) lookup = potions;
    if (type == kTypeMissile) lookup = missiles;
    if (type == kTypeSummoning) lookup = creatures;
    // Only these three types have a table to look in; for the others the number is still printed,
    // with "null" as its name.
    const bool named = type == kTypePotion || type == kTypeMissile || type == kTypeSummoning;
    Cell(out, named ? ResultName(lookup, result) : kNoName);
    Cell(out, type);
    // Four bits can hold up to 15, but only 0 to 4 have names.
    Cell(out, type < 5 ? __DMSkull_SpellType[type] : kUnknownName);
    Cell(out, (r[7] >> 2) & 3);
    Cell(out, (r[7] >> 4) & 3);
    EndLine(out);
  }
}

// Always returns false, so that callers can report and refuse in one statement.
bool RefuseTooLarge(ZFile* file, uint64_t size) {
  ZConsole::Error("SkullExe: %s is %llu bytes, more than an executable holds (at most %u)\n",
                  FileNameOr(file, "the executable").c_str(),
                  static_cast<unsigned long long>(size), SkullExe::kMaximumSize);
  return false;
}

}  // namespace

// Only the size matters here, so one byte of the file is enough for the check.
const ZFile::tHeadCheck SkullExe::kSizeCheck = {
    1, [](ZFile* head, uint64_t size) { return size <= kMaximumSize || RefuseTooLarge(head, size); }};

SkullExe::SkullExe() = default;
SkullExe::~SkullExe() = default;

// A null file is allowed: the present image stays, and the result tells whether Control() accepts
// it. A file of unfit size is refused before the image is touched, so the earlier one remains. The
// bytes are copied, so the file need not outlive the call.
bool SkullExe::Load(ZFile* file) {
  if (file != nullptr) {
    const uint32_t size = file->GetLength();
    if (size < kMinimumSize || file->GetData() == nullptr) {
      ZConsole::Error("SkullExe: file too short (%d bytes, %d needed)\n", static_cast<int>(size),
                      static_cast<int>(kMinimumSize));
      return false;
    }
    if (size > kMaximumSize) return RefuseTooLarge(file, size);
    image_.assign(file->GetData(), file->GetData() + size);
  }
  return Control();
}

bool SkullExe::Write(ZFile* file) {
  if (file == nullptr || !Control()) return false;
  if (!file->WriteFrom(image_.data(), GetSize())) return false;
  return file->EndWrite();
}

// Null for an index outside the table. The pointer is writable and points into the image, so it
// must not be kept across a Load, which can move or replace the bytes.
uint8_t* SkullExe::GetAI(int i) {
  if (!Control() || i < 0 || i >= kCreatureCount) return nullptr;
  return image_.data() + kCreatureOffset + i * kCreatureSize;
}

uint8_t* SkullExe::GetSpell(int i) {
  if (!Control() || i < 0 || i >= kSpellCount) return nullptr;
  return image_.data() + kSpellOffset + i * kSpellSize;
}

// Overwrites every creature record in memory, whatever it held; runes and spells keep their
// values.
bool SkullExe::ResetHardTables() {
  if (!Control()) return false;
  for (int i = 0; i < kCreatureCount; ++i) {
    uint8_t* r = image_.data() + kCreatureOffset + i * kCreatureSize;
    // Cleared first, so that each byte not set below ends up 0; the defaults would be lost if this
    // came after them.
    for (uint32_t b = 0; b < kCreatureSize; ++b) r[b] = 0;
    r[2] = kDefaultArmor;
    r[4] = kDefaultHitPoints & 0xFF;
    r[5] = kDefaultHitPoints >> 8;
    r[23] = kDefaultByte23;
    r[24] = kDefaultResistances;
    r[27] = kDefaultByte27;
    r[29] = kDefaultWeight;
  }
  return true;
}

bool SkullExe::ExportDataCSV(ZFile* out, int which) {
  if (out == nullptr || !Control()) return false;
  // Unknown numbers are refused before anything is written, which leaves the spell table as the
  // only one that can reach the default case.
  if (which != TABLE_CREATURES && which != TABLE_RUNES && which != TABLE_SPELLS) return false;
  switch (which) {
    case TABLE_CREATURES:
      WriteCreatures(out, image_.data() + kCreatureOffset);
      break;
    case TABLE_RUNES:
      WriteRunes(out, image_.data() + kRuneOffset);
      break;
    default: {
      // Loaded for the spell export alone. The tables live until the end of this block, as
      // WriteSpells gets only plain pointers to them.
      std::unique_ptr<ZTableData> creatures = LoadLookup("vrk\\DMX_Creatures.csv");
      std::unique_ptr<ZTableData> potions = LoadLookup("vrk\\DMX_Potions.csv");
      std::unique_ptr<ZTableData> missiles = LoadLookup("vrk\\DMX_Spells.csv");
      WriteSpells(out, image_.data() + kSpellOffset, potions.get(), missiles.get(),
                  creatures.get());
      break;
    }
  }
  return out->EndWrite();
}
