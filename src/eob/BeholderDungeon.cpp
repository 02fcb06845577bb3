#include "eob/BeholderDungeon.h"

#include "core/ZConsole.h"

BeholderDungeon::BeholderDungeon() { kind = KIND_BEHOLDER; }

const char* BeholderDungeon::GameName() const { return "Eye of the Beholder"; }

bool BeholderDungeon::Load(ZFile*, bool) {
  ZConsole::Error("%s dungeons can't be read in this build yet.\n", GameName());
  return false;
}
