#include "eob/LoreSavegame.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/ZBytes.h"
#include "core/ZFile.h"
#include "core/ZTableData.h"

namespace {

const char kItemTable[] = "vrk\\LOL_Items.csv";
const char kItemColumn[] = "ITEM";

// What the last Load read.
char sSavename[LoreSavegame::kSaveNameSize + 1];
uint8_t sChampion[LoreSavegame::kChampions][LoreSavegame::kChampionSize];
uint16_t iInventoryItems[LoreSavegame::kInventorySlots];
uint8_t iGameItems[LoreSavegame::kItems][LoreSavegame::kItemSize];
// The map blocks, made by Load; a second Load makes them anew.
std::vector<std::vector<uint8_t>> xMapDefinitions;

int Word(const uint8_t* p) { return ZBytes::GetLE16(p); }

int32_t Long(const uint8_t* p) { return static_cast<int32_t>(ZBytes::GetLE32(p)); }

// Reads n bytes at offset into destination when the file holds them; a
// field past the end is reported by the file and left as it was.
void ReadAt(ZFile* file, uint32_t offset, void* destination, uint32_t n) {
  file->SetPos(offset);
  file->ReadInto(destination, n);
}

// The name of an item type: the "ITEM" cell of that data row, "" when the
// table has no such row or column.
std::string ItemName(ZTableData* table, int type) {
  std::string name;
  if (table == nullptr || !table->GetString(type, kItemColumn, &name)) return "";
  return name;
}

// The item type of an item number: FFFF for a number with no item record.
int ItemType(int number) {
  return number < static_cast<int>(LoreSavegame::kItems) ? Word(&iGameItems[number][12]) : 0xFFFF;
}

}  // namespace

LoreSavegame::LoreSavegame() = default;

LoreSavegame::~LoreSavegame() = default;

bool LoreSavegame::Load(ZFile* file) {
  if (file == nullptr) return false;
  file->Rewind();
  ReadAt(file, 0, sSavename, kSaveNameSize);
  sSavename[kSaveNameSize] = 0;
  ReadAt(file, kChampionOffset, sChampion, sizeof(sChampion));
  // The words as the file stores them, over what the table holds.
  uint8_t inventory[kInventorySlots * 2];
  for (uint32_t i = 0; i < kInventorySlots; ++i) ZBytes::PutLE16(&inventory[2 * i], iInventoryItems[i]);
  ReadAt(file, kInventoryOffset, inventory, sizeof(inventory));
  for (uint32_t i = 0; i < kInventorySlots; ++i) iInventoryItems[i] = static_cast<uint16_t>(Word(&inventory[2 * i]));
  ReadAt(file, kItemsOffset, iGameItems, sizeof(iGameItems));
  // The earlier blocks go; the new ones are zero where the file ends.
  xMapDefinitions.assign(kMaps, std::vector<uint8_t>(kMapSize, 0));
  file->SetPos(kMapsOffset);
  for (uint32_t m = 0; m < kMaps; ++m) file->ReadInto(xMapDefinitions[m].data(), kMapSize);
  return true;
}

bool LoreSavegame::Extract(ZFile* out) {
  if (out == nullptr) return false;
  // Without its table (named in a line) the dump names no item.
  std::unique_ptr<ZTableData> table = std::make_unique<ZTableData>();
  if (!table->LoadFile(kItemTable, true)) table.reset();

  out->WriteString("SAVE NAME: %s\n", sSavename);
  for (uint32_t c = 0; c < kChampions; ++c) {
    const uint8_t* r = sChampion[c];
    // The name: text from byte 2, within the record.
    char name[kChampionSize - 2 + 1] = {};
    std::memcpy(name, r + 2, kChampionSize - 2);
    out->WriteString("\n");
    out->WriteString("CHAMPION %u: %s\n", c, name);
    out->WriteString("HP:   %04d / %04d\n", Word(r + 57), Word(r + 59));
    out->WriteString("Mana: %04d / %04d\n", Word(r + 61), Word(r + 63));
    out->WriteString("Fighter: %02d XP = %06d\n", static_cast<int8_t>(r[102]), Long(r + 108));
    out->WriteString("Thief:   %02d XP = %06d\n", static_cast<int8_t>(r[103]), Long(r + 112));
    out->WriteString("Wizard:  %02d XP = %06d\n", static_cast<int8_t>(r[104]), Long(r + 116));
  }
  out->WriteString("\n\n");
  for (uint32_t i = 0; i < kInventorySlots; ++i) {
    const int number = iInventoryItems[i];
    const int type = ItemType(number);
    const std::string name = number >= static_cast<int>(kItems) ? "" : ItemName(table.get(), type);
    out->WriteString("Inventory %02u = [%04X]=[%04X] %s\n", i, number, type, name.c_str());
  }
  out->WriteString("\n\n");
  for (uint32_t i = 0; i < kItems; ++i) {
    const uint8_t* r = iGameItems[i];
    const int type = Word(r + 12);
    out->WriteString("Item %03u = [%04X] %s\t\t Map = %02d / Charges = %d\n", i, type, ItemName(table.get(), type).c_str(),
                     r[11], r[14]);
  }
  out->WriteString("\n\n");
  for (uint32_t m = 0; m < kMaps; ++m) {
    // One line of "%02X " values, put together here and written at once.
    static const char kHex[] = "0123456789ABCDEF";
    const uint8_t* block = m < xMapDefinitions.size() ? xMapDefinitions[m].data() : nullptr;
    std::string line;
    line.reserve(kMapBytesDumped * 3);
    for (uint32_t b = 0; b < kMapBytesDumped; ++b) {
      const uint8_t v = block != nullptr ? block[b] : 0;
      line += kHex[v >> 4];
      line += kHex[v & 0x0F];
      line += ' ';
    }
    out->WriteString("M%02u: %s\n", m, line.c_str());
  }
  return true;
}
