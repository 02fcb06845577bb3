#include "export/RTCDungeon.h"

#include "core/ZConsole.h"

RTCDungeon::RTCDungeon() { kind = KIND_RTC; }

bool RTCDungeon::Load(ZFile*, bool) {
  ZConsole::Error("%s dungeons can't be read in this build yet.\n", "Return to Chaos");
  return false;
}
