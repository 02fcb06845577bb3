#include "shell/VRKInterface.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "core/ZFile.h"
#include "core/ZJob.h"
#include "core/ZText.h"
#include "dungeon/MasterDungeon.h"
#include "dungeon/SkullkeepDungeon.h"
#include "dungeon/SkullkeepSavegame.h"
#include "eob/BeholderDungeon.h"
#include "eob/EOBFileSize.h"
#include "eob/LoreDungeon.h"
#include "export/RTCDungeon.h"
#include "mui/GraphicsDisplayer.h"
#include "mui/SDLLock.h"
#include "mui/UIAux_MapEditor.h"
#include "mui/UIElement.h"
#include "mui/UIScreen.h"
#include "shell/VRKConsole.h"

namespace {

// The role of a dungeon file as an input of the job, for loads whose caller
// gave none more precise.
const char* const kDungeonRole = "a dungeon read by this job";

const char* const kDataDirectory = "gamedata";
const char* const kGameEngines[] = {"dm1",  "dm1csb",  "dm1tq",   "dm2sk",
                                    "eob1", "eob2ldm", "eob3amd", "lol1toc"};
const char* const kGamePrefixes[] = {"dm", "csb", "tq", "sk", "eob", "eob", "eob", "lol"};
const char* const kPlatforms[] = {"st",  "aII",   "am",     "pc",     "x68000", "9801",
                                  "9821", "fmt",  "snes",   "tgfx",   "mac",    "psv",
                                  "megacd", "saturn", "csbwin", "rtc", "dsb",   "vrk"};
const char* const kStandardMaps[] = {"master", "kid",   "prison", "chaos",  "skullkeep",
                                     "demo",   "beta",  "tq",     "aktuba", "t2",
                                     "t3",     "t4",    "t5",     "t6",     "t7",
                                     "nexus",  "level1", "darkmoon", "mythdrannor", "level1"};
const char* const kStandardData[] = {"graphics", "songlist"};
const char* const kDatExtension = "dat";
const char* const kMazExtensions[] = {"maz", "cmz"};

// The last names built, whole; each call replaces its own.
std::string gStandardFilename;
std::string gStandardDataFilename;

template <size_t N>
const char* Entry(const char* const (&table)[N], int index) {
  return index >= 0 && static_cast<size_t>(index) < N ? table[index] : nullptr;
}

std::atomic<UIScreen*> gCurrentScreen{nullptr};
// The current dungeon, shared with the map elements that show it: a dungeon
// replaced here lives on while an element shows it, and goes with the last
// of them. The share itself is never destroyed: a console thread may still
// work on the dungeon while the process ends. It lives in static storage,
// not on the heap, so that nothing of it stays behind when the library is
// unloaded (the end of a session empties it).
std::mutex gDungeonLock;
std::shared_ptr<Dungeon>& CurrentShare() {
  alignas(std::shared_ptr<Dungeon>) static unsigned char storage[sizeof(std::shared_ptr<Dungeon>)];
  static auto* share = new (storage) std::shared_ptr<Dungeon>();
  return *share;
}
// The console object is replaced by Init while other threads may start or stop
// it.
std::mutex gConsoleLock;
std::unique_ptr<VRKConsole> gConsole;

// Hands the dungeon to the map elements of the current screen and to its
// "MAP" window, when there is one; each shares it.
void Announce(const std::shared_ptr<Dungeon>& dungeon) {
  UIScreen* screen = gCurrentScreen.load();
  if (screen == nullptr) return;
  screen->AssociateMapParameter("DUNGEON", std::shared_ptr<void>(dungeon));
  UIElement* window = screen->GetWindowByName("MAP");
  if (window != nullptr) window->SetSharedParam("DUNGEON", dungeon);
}

// The dungeon becomes current; the one it replaces is destroyed unless an
// element still shows it. The drawers and the event loop reach dungeons
// only through the elements, under the drawing lock: the last share goes
// under it too.
void Replace(std::shared_ptr<Dungeon> dungeon, bool announce) {
  std::shared_ptr<Dungeon> old;
  {
    std::lock_guard<std::mutex> guard(gDungeonLock);
    old = std::move(CurrentShare());
    CurrentShare() = dungeon;
  }
  if (announce) Announce(dungeon);
  SDLLock lock;
  old.reset();
}

Dungeon* MakeCurrent(Dungeon* dungeon) {
  Replace(std::shared_ptr<Dungeon>(dungeon), true);
  return dungeon;
}

// An empty dungeon of the engine's class, or null for an engine without one.
Dungeon* NewDungeonOf(tGameEngine engine) {
  switch (engine) {
    case GAMEENGINE_DM1:
    case GAMEENGINE_DM1CSB:
      return new MasterDungeon();
    case GAMEENGINE_DM2SK:
      return new SkullkeepDungeon();
    case GAMEENGINE_EOB1:
      return new BeholderDungeon();
    case GAMEENGINE_LOL1TOC:
      return new LoreDungeon();
    case GAMEENGINE_RTC:
      return new RTCDungeon();
    default:
      return nullptr;
  }
}

}  // namespace

bool VRKInterface::Init() {
  std::lock_guard<std::mutex> guard(gConsoleLock);
  gConsole = std::make_unique<VRKConsole>();
  gCurrentScreen.store(nullptr);
  return true;
}

bool VRKInterface::StartConsole() {
  std::lock_guard<std::mutex> guard(gConsoleLock);
  if (!gConsole) return false;
  return gConsole->RunStart();
}

bool VRKInterface::StopConsole() {
  std::lock_guard<std::mutex> guard(gConsoleLock);
  if (!gConsole) return false;
  gConsole->RunStop();
  return true;
}

VRKConsole* VRKInterface::GetConsole() {
  std::lock_guard<std::mutex> guard(gConsoleLock);
  return gConsole.get();
}

bool VRKInterface::SetCurrentScreen(UIScreen* screen) {
  gCurrentScreen.store(screen);
  return screen != nullptr;
}

UIScreen* VRKInterface::GetCurrentScreen() { return gCurrentScreen.load(); }

bool VRKInterface::SendParameterToScreen(const char* name, void* value, bool all) {
  UIScreen* screen = gCurrentScreen.load();
  if (screen != nullptr) screen->AssociateParameter(name, value, all);
  return true;
}

UIScreen* VRKInterface::CreateStandardMapScreen() {
  UIScreen* screen = new UIScreen();
  UIElement* map =
      UIElement::CreateBasicElement(GraphicsDisplayer::DisplayPanelMap, UIAux_MapEditor);
  map->SetPosition(32, 32);
  map->SetDimension(500, 500);
  screen->AddElement(map);
  return screen;
}

bool VRKInterface::BuildScreen() {
  // Nothing keeps the screen it makes.
  UIScreen screen;
  return true;
}

const char* VRKInterface::BuildStandardFilename(tGameEngine engine, tSystemPlatform platform,
                                                tStandardMap map) {
  gStandardFilename.clear();
  const char* game = Entry(kGameEngines, engine);
  const char* prefix = Entry(kGamePrefixes, engine);
  const char* machine = Entry(kPlatforms, platform);
  const char* name = Entry(kStandardMaps, map);
  if (game == nullptr || machine == nullptr || name == nullptr) return gStandardFilename.c_str();
  switch (engine) {
    case GAMEENGINE_DM1:
    case GAMEENGINE_DM1CSB:
    case GAMEENGINE_DM2SK:
      gStandardFilename =
          ZFormat("%s\\%s\\%s\\%s%s_%s.%s", kDataDirectory, game, machine, machine, prefix, name, kDatExtension);
      break;
    case GAMEENGINE_EOB1:
    case GAMEENGINE_LOL1TOC:
      gStandardFilename = ZFormat("%s\\%s\\%s\\%s.%s", kDataDirectory, game, machine, name,
                                  kMazExtensions[engine == GAMEENGINE_EOB1 ? 0 : 1]);
      break;
    default:
      break;
  }
  return gStandardFilename.c_str();
}

const char* VRKInterface::BuildStandardDataFilename(tGameEngine engine, tSystemPlatform platform,
                                                    tStandardData data, const char* suffix) {
  gStandardDataFilename.clear();
  const char* game = Entry(kGameEngines, engine);
  const char* prefix = Entry(kGamePrefixes, engine);
  const char* machine = Entry(kPlatforms, platform);
  const char* name = Entry(kStandardData, data);
  if (game == nullptr || machine == nullptr || name == nullptr) return gStandardDataFilename.c_str();
  gStandardDataFilename = ZFormat("%s\\%s\\%s\\%s%s_%s%s%s.%s", kDataDirectory, game, machine, machine, prefix,
                                  name, suffix != nullptr ? "_" : "", suffix != nullptr ? suffix : "", kDatExtension);
  return gStandardDataFilename.c_str();
}

Dungeon* VRKInterface::GetCurrentMasterDungeon() {
  std::lock_guard<std::mutex> guard(gDungeonLock);
  return CurrentShare().get();
}

bool VRKInterface::SetDungeon(Dungeon* dungeon) {
  if (dungeon == nullptr) return false;
  Replace(std::shared_ptr<Dungeon>(dungeon), false);
  return true;
}

bool VRKInterface::ShowDungeon(Dungeon* dungeon) {
  if (dungeon == nullptr) return false;
  MakeCurrent(dungeon);
  return true;
}

Dungeon* VRKInterface::CreateMasterDungeon() { return MakeCurrent(new MasterDungeon()); }

Dungeon* VRKInterface::LoadMasterDungeon(const char* path) {
  Dungeon* dungeon = new MasterDungeon();
  ZFile file;
  file.ReadFile(path, true, MasterDungeon::kSizeCheck);
  ZJob::AddInput(path, kDungeonRole);
  dungeon->Load(&file, false);
  return MakeCurrent(dungeon);
}

Dungeon* VRKInterface::LoadSkullkeepDungeon(const char* path, bool savegame, bool* loaded) {
  Dungeon* dungeon = new SkullkeepDungeon();
  ZFile file;
  // A savegame is measured from its header, its dungeon and its block.
  bool ok = file.ReadFile(path, true, savegame ? SkullkeepSavegame::kSizeCheck : SkullkeepDungeon::kSizeCheck);
  if (savegame) file.Jump(42);
  ok = ok && dungeon->Load(&file, savegame);
  if (loaded != nullptr) *loaded = ok;
  return MakeCurrent(dungeon);
}

bool VRKInterface::UnloadCurrentMasterDungeon() {
  Replace(nullptr, true);
  return true;
}

Dungeon* VRKInterface::LoadDungeon(const char* path, tGameEngine engine, bool* loaded) {
  if (loaded != nullptr) *loaded = false;
  // An engine without a dungeon class reads nothing.
  std::unique_ptr<Dungeon> dungeon(NewDungeonOf(engine));
  if (!dungeon) return nullptr;
  // The Eye of the Beholder and Lands of Lore games spell their level files
  // in capitals, and Lands of Lore ships its mazes packed only.
  const bool levels = engine == GAMEENGINE_EOB1 || engine == GAMEENGINE_LOL1TOC;
  std::string level;
  if (path != nullptr && levels) {
    level = BeholderDungeon::FindLevelFile(path, engine == GAMEENGINE_LOL1TOC);
    path = level.c_str();
  }
  ZFile file;
  // A first level is read only within the size its head declares; the
  // Dungeon Master files declare theirs in their header and descriptors.
  const bool master = engine == GAMEENGINE_DM1 || engine == GAMEENGINE_DM1CSB;
  bool read = false;
  if (levels) {
    read = EOBFileSize::Read(&file, path, EOBFileSize::kMaze);
  } else if (master || engine == GAMEENGINE_DM2SK) {
    read = file.ReadFile(path, true, master ? MasterDungeon::kSizeCheck : SkullkeepDungeon::kSizeCheck);
  } else {
    read = file.ReadFile(path, true);
  }
  // The caller registered the file as an input of its job, and the level
  // loaders each level they read.
  if (!read) return nullptr;
  const bool whole = dungeon->Load(&file, false);
  if (loaded != nullptr) *loaded = whole;
  return dungeon.release();
}
