/*
 * Carries out named edits on a dungeon, each a function without parameters that finds its own
 * target when it runs. A name is looked up in a table; the function found asks the current screen
 * for its map windows, and the editing ones fall back on the shell's current dungeon. Edits act on
 * the first window's map, while stepping and loading set "MAP" in every window that shows a
 * dungeon. New dungeons reach the windows through the shell's hooks, so the windows are moved only
 * after the hook has returned. The console runs these functions under the SDL lock and redraws
 * afterwards; none of them takes that lock itself.
 */
#include "mui/UIEditorCommands.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "core/ZJob.h"
#include "core/ZSystem.h"
#include "dungeon/Dungeon.h"
#include "dungeon/SkullkeepDungeon.h"
#include "mui/ShellHooks.h"
#include "mui/UIElement.h"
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
  // Null counts as no match, so callers can use this as their null test before they dereference
  // the dungeon.
  return dungeon != nullptr && dungeon->kind == Dungeon::KIND_SKULLKEEP;
}

UIScreen* CurrentScreen() {
  tShellHooks hooks = ShellHooks::Get();
  return hooks.GetCurrentScreen != nullptr ? hooks.GetCurrentScreen() : nullptr;
}

Dungeon* ShownDungeon(const UIElement* element) {
  // The parameter is an untyped pointer and the cast checks nothing: whatever is stored under
  // "DUNGEON" must be a Dungeon pointer.
  return static_cast<Dungeon*>(element->GetParam("DUNGEON"));
}

// The map elements of the current screen that show a dungeon.
std::vector<UIElement*> MapWindows() {
  std::vector<UIElement*> windows;
  UIScreen* screen = CurrentScreen();
  if (screen == nullptr) return windows;
  for (int i = 0; i < UIScreen::kMaxElements; i++) {
    UIElement* element = screen->GetElement(i);
    // The element test has to come first, because ShownDungeon dereferences its argument.
    if (UIScreen::IsMapElement(element) && ShownDungeon(element) != nullptr) {
      windows.push_back(element);
    }
  }
  return windows;
}

// What a command acts on: the dungeon and map that the map window shows, or
// without one the shell's current dungeon at map 0.
struct tTarget {
  Dungeon* dungeon = nullptr;
  int map = 0;
};

tTarget Target() {
  std::vector<UIElement*> windows = MapWindows();
  if (windows.empty()) return tTarget{CurrentDungeon(), 0};
  // With several windows the one in the lowest element slot decides. The map number is passed on
  // unchecked, so a command that indexes by it must compare it with the map count first.
  return tTarget{ShownDungeon(windows[0]), GetIntParam(windows[0], "MAP")};
}

// The highest map number of a dungeon, 0 for a dungeon of no maps.
int LastMap(const Dungeon* dungeon) {
  // 40 maps give 39; a count above 256 would still give 255.
  return std::min(std::max(dungeon->GetNumberOfMaps() - 1, 0), kLastMapNumber);
}

// Gives each map window the map that step makes of its own, within the maps
// of the dungeon it shows. False, with an error line, when no window shows
// a dungeon.
template <typename Step>
bool StepMaps(const char* command, Step step) {
  std::vector<UIElement*> windows = MapWindows();
  if (windows.empty()) {
    ZConsole::Error("%s: the map window shows no dungeon\n", command);
    return false;
  }
  for (UIElement* window : windows) {
    const int last = LastMap(ShownDungeon(window));
    // The step may leave the range, as the clamp below brings its result back. With 3 maps last is
    // 2: the next map after 2 is 3, stored as 2, and the one before 0 is -1, stored as 0.
    const int map = step(GetIntParam(window, "MAP"), last);
    SetIntParam(window, "MAP", std::min(std::max(map, 0), last));
  }
  return true;
}

// The map windows go back to map 0 after a dungeon was loaded or made.
void ShowFirstMap() {
  // The windows are collected afresh, since a window that showed no dungeon before the load or
  // creation may show one now.
  for (UIElement* window : MapWindows()) SetIntParam(window, "MAP", 0);
}

// The file is an input of the command's job; a later command (SaveCurrentSK)
// may write it back.
bool LoadSkullkeepFile(const char* path, bool savegame, const char* role) {
  ZJob::AddInput(path, role);
  tShellHooks hooks = ShellHooks::Get();
  if (hooks.LoadSkullkeepDungeon == nullptr) return false;
  bool loaded = false;
  // Success is read from the flag and not from the returned dungeon, which the hook also gives
  // when the file could not be read.
  hooks.LoadSkullkeepDungeon(path, savegame, &loaded);
  // Done after a failed load too: the current dungeon was replaced all the same, and a window left
  // on map 12 might point past the maps of the new one.
  ShowFirstMap();
  return loaded;
}

struct tNamedCommand {
  const char* name;
  tUIEditorCommand command;
};

// The console reaches a command only through its entry here. Names are compared exactly, including
// case.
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
  tShellHooks hooks = ShellHooks::Get();
  // Tested before the dungeon is allocated, since without this hook nobody would take ownership of
  // it.
  if (hooks.ShowDungeon == nullptr) {
    ZConsole::Error("CreateBlank: no shell to keep the dungeon\n");
    return false;
  }
  Dungeon* dungeon = new SkullkeepDungeon();
  dungeon->CreateNewMap(kNewMapSize, kNewMapSize);
  // Ownership passes to the shell here, so the dungeon is not deleted in this function. Its map is
  // made beforehand, so that the windows have a map 0 to show.
  hooks.ShowDungeon(dungeon);
  ShowFirstMap();
  return true;
}

bool _UI_ShiftTileset() {
  tTarget target = Target();
  Dungeon* dungeon = target.dungeon;
  const int map = target.map;
  if (!IsSkullkeep(dungeon) || map < 0 || map >= dungeon->GetNumberOfMaps()) {
    ZConsole::Error("ShiftTileset: no map of a Dungeon Master II dungeon is shown\n");
    return false;
  }
  // A reference into the dungeon's own descriptor, so the assignment below changes the dungeon
  // directly. The range test above guards this index.
  uint8_t& wallSet = dungeon->extDescriptors[map].byte14;
  // Only the high four bits count up, and the low four are kept: 0x2A becomes 0x3A, and 0x53 wraps
  // to 0x03. A number beyond the six sets is brought back in range as well: 15 gives 16 mod 6 = 4.
  int tileset = ((wallSet >> 4) + 1) % kTilesets;
  wallSet = static_cast<uint8_t>((tileset << 4) | (wallSet & 0x0F));
  return true;
}

bool _UI_ControlMapViewer() {
  // The step changes nothing; the clamp in StepMaps does the work. A window at map 9 of a dungeon
  // with 4 maps goes to map 3.
  return StepMaps("ControlMapViewer", [](int map, int) { return map; });
}

bool _UI_ShowPreviousMap() {
  return StepMaps("ShowPreviousMap", [](int map, int) { return map - 1; });
}

bool _UI_ShowNextMap() {
  return StepMaps("ShowNextMap", [](int map, int) { return map + 1; });
}

bool _UI_LoadSkullkeep() {
  tShellHooks hooks = ShellHooks::Get();
  const char* path = hooks.BuildFilepath != nullptr ? hooks.BuildFilepath(kSkullkeepFile) : "";
  return LoadSkullkeepFile(path, false, "the dungeon of ui LoadSkullkeep");
}

bool _UI_LoadCurrentSK() { return LoadSkullkeepFile(kCurrentFile, false, "the dungeon of ui LoadCurrentSK"); }

bool _UI_LoadMasterConvertedSK() {
  return LoadSkullkeepFile(kMasterConvertedFile, false, "the dungeon of ui LoadMasterConvertedSK");
}

bool _UI_LoadSKBeta() { return LoadSkullkeepFile(kBetaFile, false, "the dungeon of ui LoadSKBeta"); }

bool _UI_LoadSaveGame() { return LoadSkullkeepFile(kSavegameFile, true, "the savegame of ui LoadSaveGame"); }

// The dungeon shown before stays when the description can't be read whole
// (the reader says why).
bool _UI_LoadDMScripted() {
  tShellHooks hooks = ShellHooks::Get();
  ZJob::AddInput(kScriptFile, "the dungeon description of ui LoadDMScripted");
  if (hooks.ImportScriptFile == nullptr || !hooks.ImportScriptFile(kScriptFile)) return false;
  ShowFirstMap();
  return true;
}

bool _UI_SaveCurrentSK() {
  const std::string path = ZPlatform::NativePath(kCurrentFile);
  Dungeon* current = Target().dungeon;
  if (current == nullptr) {
    ZConsole::Error("%s not written: no dungeon is shown or loaded\n", ZPlatform::ShownPath(path).c_str());
    return false;
  }
  SkullkeepDungeon* dungeon = dynamic_cast<SkullkeepDungeon*>(current);
  // Both tests are needed: the kind says what the dungeon holds, while the cast proves that the
  // object has the Save called below.
  if (!IsSkullkeep(current) || dungeon == nullptr) {
    ZConsole::Error("%s not written: the dungeon is not a Dungeon Master II dungeon\n",
                    ZPlatform::ShownPath(path).c_str());
    return false;
  }
  ZFile file;
  // Save reports why it refused; nothing is written then.
  if (!dungeon->Save(&file, false)) return false;
  file.EndWrite();
  // The directory is made when missing; a failure is reported there.
  if (!ZSystem::CreateDirectory(kWorkDirectory)) return false;
  return file.WriteFile(kCurrentFile);
}

bool _UI_FlushCurrentMap() {
  tTarget target = Target();
  // A dungeon of no maps fails here too, as map 0 is not below a count of 0.
  if (target.dungeon == nullptr || target.map < 0 ||
      target.map >= target.dungeon->GetNumberOfMaps()) {
    ZConsole::Error("FlushCurrentMap: no map is shown or loaded\n");
    return false;
  }
  target.dungeon->FlushMap(target.map, true);
  return true;
}

bool _UI_CreateNewMap() {
  Dungeon* dungeon = Target().dungeon;
  if (dungeon == nullptr) {
    ZConsole::Error("CreateNewMap: no dungeon is shown or loaded\n");
    return false;
  }
  // A result of 0 means that no map was added. The windows keep the map they show, unlike after
  // CreateBlank.
  if (dungeon->CreateNewMap(kNewMapSize, kNewMapSize) != 0) return true;
  ZConsole::Error("CreateNewMap: the dungeon holds %d maps, the most it can\n",
                  dungeon->GetNumberOfMaps());
  return false;
}

bool _UI_JumpToLastMap() {
  return StepMaps("JumpToLastMap", [](int, int last) { return last; });
}

bool _UI_JumpToFirstMap() {
  return StepMaps("JumpToFirstMap", [](int, int) { return 0; });
}

tUIEditorCommand UI_FindEditorCommand(const char* name) {
  if (name == nullptr) return nullptr;
  for (const tNamedCommand& entry : kCommands) {
    if (std::strcmp(entry.name, name) == 0) return entry.command;
  }
  // The caller must test for null before calling the result, as the console does to report an
  // unknown command.
  return nullptr;
}
