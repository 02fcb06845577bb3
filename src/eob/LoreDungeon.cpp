#include "eob/LoreDungeon.h"

#include "core/ZMem.h"
#include "dungeon/SkullkeepDungeon.h"

LoreDungeon::LoreDungeon() {
  kind = KIND_BEHOLDER;
  // Empty object lists with room for the records the makers add.
  ResetObjectLists();
}

LoreDungeon::~LoreDungeon() = default;

const char* LoreDungeon::GameName() const { return "Lands of Lore"; }

// The conversion's rules work on the model; the dungeon library knows no
// Lands of Lore class.
bool SkullkeepDungeon::ConvertFrom(LoreDungeon* source) {
  if (!ZMem::IsValid(source)) return false;
  return ConvertLoreModel(source);
}
