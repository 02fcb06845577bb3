/*
 * Gives the exports their version record and dungeon loader through two function pointers, so that
 * the shell can replace either one. The setters put the default back for null, so the getters can
 * call the pointers untested. The default loader picks a reader by engine number, reads the file
 * and hands the loaded dungeon to the caller.
 */
#include "export/ExportHooks.h"

#include <memory>

#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "core/ZJob.h"
#include "dungeon/MasterDungeon.h"
#include "dungeon/SkullkeepDungeon.h"
#include "export/RTCDungeon.h"
#include "platform/ZPlatform.h"

namespace {

const int kEngineMaster = 0;
const int kEngineSkullkeep = 3;
const int kEngineReturnToChaos = 11;

tExportCoreInfo DefaultCoreInfo() { return tExportCoreInfo{0, 0, "", ""}; }

Dungeon* DefaultLoader(const char* path, int engine) {
  std::unique_ptr<Dungeon> dungeon;
  // The dungeon files are checked against the size their header declares
  // before they are read whole.
  const ZFile::tHeadCheck* check = nullptr;
  if (engine == kEngineMaster) {
    dungeon = std::make_unique<MasterDungeon>();
    check = &MasterDungeon::kSizeCheck;
  } else if (engine == kEngineSkullkeep) {
    dungeon = std::make_unique<SkullkeepDungeon>();
    check = &SkullkeepDungeon::kSizeCheck;
  } else if (engine == kEngineReturnToChaos) {
    dungeon = std::make_unique<RTCDungeon>();
  } else {
    ZConsole::Error("No dungeon reader for engine %d\n", engine);
    return nullptr;
  }
  ZFile file;
  // Engine 11 has no size check and is read directly.
  if (!(check != nullptr ? file.ReadFile(path, true, *check) : file.ReadFile(path, true))) return nullptr;
  // Recorded only once the file was read, but before it is parsed, so a file its reader refuses
  // counts as an input too.
  ZJob::AddInput(path, "a dungeon read by an export");
  if (!dungeon->Load(&file, false)) {
    ZConsole::Error("Can't read dungeon %s\n", ZPlatform::ShownPath(path).c_str());
    return nullptr;
  }
  // Ownership passes to the caller only here; the earlier returns destroy the reader.
  return dungeon.release();
}

tExportCoreInfoSource gCoreInfoSource = DefaultCoreInfo;
tExportDungeonLoader gDungeonLoader = DefaultLoader;

}  // namespace

void Export_SetCoreInfoSource(tExportCoreInfoSource source) {
  gCoreInfoSource = source != nullptr ? source : DefaultCoreInfo;
}

void Export_SetDungeonLoader(tExportDungeonLoader loader) {
  gDungeonLoader = loader != nullptr ? loader : DefaultLoader;
}

tExportCoreInfo Export_GetCoreInfo() { return gCoreInfoSource(); }

Dungeon* Export_LoadDungeon(const char* path, int engine) { return gDungeonLoader(path, engine); }
