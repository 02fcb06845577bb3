#include "mui/UIEditorCommands.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "core/ZJobInputs.h"
#include "core/ZSystem.h"
#include "dungeon/Dungeon.h"
#include "dungeon/SkullkeepDungeon.h"
#include "mui/ServerUI.h"
#include "mui/ShellHooks.h"
#include "mui/UIScreen.h"
#include "platform/ZPlatform.h"

namespace {

const int kNewMapSize = 32;
const int kLastMapNumber = 255;
const int kTilesets = 6;

const char* const kWorkDirectory = "work";
const char* const kCurrentFile = "work\\dungeon.dat";
const char* const kMasterConvertedFile = "data\\dm2\\pc\\pcsk_masterx.dat";
const char* const kBetaFile = "data\\dm2\\pc\\pcsk_beta.dat";
const char* const kSavegameFile = "data\\dm2\\pc\\sksave9.dat";
const int kSkullkeepFile = 4;
const char* const kScriptFile = "vrk\\master.script";

Dungeon* CurrentDungeon() {
  tShellHooks hooks = ShellHooks::Get();
  return hooks.GetCurrentDungeon != nullptr ? hooks.GetCurrentDungeon() : nullptr;
}

bool IsSkullkeep(const Dungeon* dungeon) {
  return dungeon != nullptr && dungeon->kind == Dungeon::KIND_SKULLKEEP;
}

// Gives the parameter to every map element of the current screen.
void TellMapWindow(const char* name, void* value) {
  tShellHooks hooks = ShellHooks::Get();
  UIScreen* screen = hooks.GetCurrentScreen != nullptr ? hooks.GetCurrentScreen() : nullptr;
  if (screen != nullptr) screen->AssociateMapParameter(name, value);
}

// The map number becomes current and goes to the map window.
bool ShowMap(int map) {
  map = std::max(map, 0);
  ServerUI::SetCurrentMap(map);
  TellMapWindow("MAP", reinterpret_cast<void*>(static_cast<intptr_t>(map)));
  return true;
}

// The highest map number of a dungeon, 0 for a dungeon of no maps.
int LastMap(const Dungeon* dungeon) { return std::max(dungeon->GetNumberOfMaps() - 1, 0); }

// role: the file's role as an input of the job, or null for the editor's
// own work file, which SaveCurrentSK writes back.
bool LoadSkullkeepFile(const char* path, bool savegame, const char* role) {
  if (role != nullptr) ZJobInputs::Add(path, role);
  tShellHooks hooks = ShellHooks::Get();
  if (hooks.LoadSkullkeepDungeon != nullptr) hooks.LoadSkullkeepDungeon(path, savegame);
  return ShowMap(0);
}

struct tNamedCommand {
  const char* name;
  tUIEditorCommand command;
};

const tNamedCommand kCommands[] = {
    {"CreateBlank", _UI_CreateBlank},
    {"ShiftTileset", _UI_ShiftTileset},
    {"ControlMapViewer", _UI_ControlMapViewer},
    {"ShowPreviousMap", _UI_ShowPreviousMap},
    {"ShowNextMap", _UI_ShowNextMap},
    {"LoadSkullkeep", _UI_LoadSkullkeep},
    {"LoadCurrentSK", _UI_LoadCurrentSK},
    {"LoadMasterConvertedSK", _UI_LoadMasterConvertedSK},
    {"LoadSKBeta", _UI_LoadSKBeta},
    {"LoadSaveGame", _UI_LoadSaveGame},
    {"LoadDMScripted", _UI_LoadDMScripted},
    {"SaveCurrentSK", _UI_SaveCurrentSK},
    {"FlushCurrentMap", _UI_FlushCurrentMap},
    {"CreateNewMap", _UI_CreateNewMap},
    {"JumpToLastMap", _UI_JumpToLastMap},
    {"JumpToFirstMap", _UI_JumpToFirstMap},
};

}  // namespace

bool _UI_CreateBlank() {
  Dungeon* dungeon = new SkullkeepDungeon();
  dungeon->CreateNewMap(kNewMapSize, kNewMapSize);
  tShellHooks hooks = ShellHooks::Get();
  if (hooks.SetDungeon != nullptr) hooks.SetDungeon(dungeon);
  ShowMap(0);
  TellMapWindow("DUNGEON", dungeon);
  // Nothing else holds it without a shell to take it.
  if (hooks.SetDungeon == nullptr) {
    TellMapWindow("DUNGEON", nullptr);
    delete dungeon;
  }
  return true;
}

bool _UI_ShiftTileset() {
  Dungeon* dungeon = CurrentDungeon();
  int map = ServerUI::GetCurrentMap();
  if (!IsSkullkeep(dungeon) || map < 0 || map >= dungeon->GetNumberOfMaps()) return true;
  uint8_t& wallSet = dungeon->extDescriptors[map].byte14;
  int tileset = ((wallSet >> 4) + 1) % kTilesets;
  wallSet = static_cast<uint8_t>((tileset << 4) | (wallSet & 0x0F));
  return true;
}

bool _UI_ControlMapViewer() {
  Dungeon* dungeon = CurrentDungeon();
  int map = ServerUI::GetCurrentMap();
  if (dungeon != nullptr && map >= dungeon->GetNumberOfMaps()) map = LastMap(dungeon);
  return ShowMap(map);
}

bool _UI_ShowPreviousMap() { return ShowMap(ServerUI::GetCurrentMap() - 1); }

bool _UI_ShowNextMap() {
  Dungeon* dungeon = CurrentDungeon();
  int map = std::min(ServerUI::GetCurrentMap() + 1, kLastMapNumber);
  if (dungeon != nullptr) map = std::min(map, LastMap(dungeon));
  return ShowMap(map);
}

bool _UI_LoadSkullkeep() {
  tShellHooks hooks = ShellHooks::Get();
  const char* path = hooks.BuildFilepath != nullptr ? hooks.BuildFilepath(kSkullkeepFile) : "";
  return LoadSkullkeepFile(path, false, "the dungeon of ui LoadSkullkeep");
}

bool _UI_LoadCurrentSK() { return LoadSkullkeepFile(kCurrentFile, false, nullptr); }

bool _UI_LoadMasterConvertedSK() {
  return LoadSkullkeepFile(kMasterConvertedFile, false, "the dungeon of ui LoadMasterConvertedSK");
}

bool _UI_LoadSKBeta() { return LoadSkullkeepFile(kBetaFile, false, "the dungeon of ui LoadSKBeta"); }

bool _UI_LoadSaveGame() { return LoadSkullkeepFile(kSavegameFile, true, "the savegame of ui LoadSaveGame"); }

bool _UI_LoadDMScripted() {
  tShellHooks hooks = ShellHooks::Get();
  if (hooks.CreateMasterDungeon != nullptr) hooks.CreateMasterDungeon();
  ZFile script;
  // A missing file is reported here and leaves the new dungeon empty.
  ZJobInputs::Add(kScriptFile, "the dungeon description of ui LoadDMScripted");
  if (script.ReadFile(kScriptFile, true) && hooks.ImportScript != nullptr) {
    hooks.ImportScript(&script);
  }
  return true;
}

bool _UI_SaveCurrentSK() {
  const std::string path = ZPlatform::NativePath(kCurrentFile);
  Dungeon* current = CurrentDungeon();
  // A dungeon that "open map" shows belongs to its map element, not to the
  // editor commands: there may be none to save.
  if (current == nullptr) {
    ZConsole::Error("%s not written: the editor commands have no dungeon loaded\n", path.c_str());
    return false;
  }
  SkullkeepDungeon* dungeon = dynamic_cast<SkullkeepDungeon*>(current);
  if (!IsSkullkeep(current) || dungeon == nullptr) {
    ZConsole::Error("%s not written: the current dungeon is not a Dungeon Master II dungeon\n",
                    path.c_str());
    return false;
  }
  ZFile file;
  // Save reports why it refused; nothing is written then.
  if (!dungeon->Save(&file, false)) return false;
  file.EndWrite();
  // The directory is made when missing; a failure is reported there.
  if (!ZSystem::CreateDirectory(kWorkDirectory)) return false;
  if (file.WriteFile(kCurrentFile)) return true;
  ZConsole::Error("Can't write file %s\n", path.c_str());
  return false;
}

bool _UI_FlushCurrentMap() {
  Dungeon* dungeon = CurrentDungeon();
  if (dungeon != nullptr) dungeon->FlushMap(ServerUI::GetCurrentMap(), true);
  return true;
}

bool _UI_CreateNewMap() {
  Dungeon* dungeon = CurrentDungeon();
  if (dungeon != nullptr) dungeon->CreateNewMap(kNewMapSize, kNewMapSize);
  return true;
}

bool _UI_JumpToLastMap() {
  Dungeon* dungeon = CurrentDungeon();
  return ShowMap(dungeon != nullptr ? LastMap(dungeon) : ServerUI::GetCurrentMap());
}

bool _UI_JumpToFirstMap() { return ShowMap(0); }

tUIEditorCommand UI_FindEditorCommand(const char* name) {
  if (name == nullptr) return nullptr;
  for (const tNamedCommand& entry : kCommands) {
    if (std::strcmp(entry.name, name) == 0) return entry.command;
  }
  return nullptr;
}
