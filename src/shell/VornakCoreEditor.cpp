#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "core/GFormatBMP.h"
#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "core/ZJob.h"
#include "dungeon/XAnalyser.h"
#include "dungeon/Dungeon.h"
#include "eob/BeholderDungeon.h"
#include "mui/GFXAux.h"
#include "mui/GraphicsDisplayer.h"
#include "mui/SDLLock.h"
#include "mui/ServerAudio.h"
#include "mui/ServerGFX.h"
#include "mui/ServerUI.h"
#include "mui/ShellHooks.h"
#include "mui/UIAux_MapEditor.h"
#include "mui/UIElement.h"
#include "mui/UIScreen.h"
#include "shell/VRKApp.h"
#include "shell/VRKInterface.h"
#include "shell/VRKProject.h"
#include "shell/VRKSession.h"
#include "shell/VornakCore.h"
#include "platform/ZPlatform.h"

namespace {

const int kEditorWidth = 800;
const int kEditorHeight = 600;
const int kMapElementX = 4;
const int kMapElementY = 4;
const int kMapElementSize = 600;

const char* const kMasterTileset = "packages/master/stone.tileset.bmp";
const char* const kSkullkeepTilesets[] = {
    "packages/skullkeep/void.tileset.bmp",       "packages/skullkeep/thicket.tileset.bmp",
    "packages/skullkeep/cave.tileset.bmp",       "packages/skullkeep/stone.tileset.bmp",
    "packages/skullkeep/stone.roof.tileset.bmp", "packages/skullkeep/thicket.fog.tileset.bmp"};
const unsigned int kSkullkeepSlots = 16;
const char* const kLoreTilesets[] = {
    "packages/lore/keep.tileset.bmp",    "packages/lore/forest1.tileset.bmp",
    "packages/lore/cave1.tileset.bmp",   "packages/lore/manor.tileset.bmp",
    "packages/lore/swamp.tileset.bmp",   "packages/lore/urbish.tileset.bmp",
    "packages/lore/mine1.tileset.bmp",   "packages/lore/tower1.tileset.bmp",
    "packages/lore/yvel1.tileset.bmp",   "packages/lore/catwalk.tileset.bmp",
    "packages/lore/ruin.tileset.bmp",    "packages/lore/cimmeria.tileset.bmp"};

std::mutex gStartupLock;
// Made at the first start, in static storage: it lasts as long as the
// program or the library does, nothing of it on the heap.
UIScreen* gStartupScreen = nullptr;
std::atomic<int> gFailedScripts{0};

// The map element of the last quick-load, until the session ends. It owns
// its project and shares its dungeon with the project and, once an editor
// command made it current, with the interface.
std::mutex gPanelLock;
UIElement* gPanel = nullptr;

// Puts the new panel where the last one was (or in the first free slot) and
// releases the last one with what it owns. The event loop and the drawers
// hold the SDL lock while they walk the screen, so none of them is inside
// the old element while it goes.
void ShowPanel(UIScreen* screen, UIElement* panel) {
  std::lock_guard<std::mutex> guard(gPanelLock);
  SDLLock lock;
  UIElement* old = gPanel;
  if (old == nullptr || !screen->ReplaceElement(old, panel)) screen->AddElement(panel);
  gPanel = panel;
  delete old;
}

// True when the panel, still the one shown, could not write its report.
bool ReportFailed(UIElement* panel) {
  std::lock_guard<std::mutex> guard(gPanelLock);
  SDLLock lock;
  return gPanel == panel && GetIntParam(panel, "REPORTED") == GraphicsDisplayer::kReportFailed;
}

// A tileset that can't be read (named in a line) leaves its slot empty. It
// is an input of the quick-load's job either way.
void LoadTileset(VRKProject* project, const char* path, unsigned int slot) {
  ZJob::AddInput(path, "a tileset of quickload dungeon");
  ZFile file;
  GFormatBMP::ReadFile(&file, path);
  project->LoadTileset(&file, slot);
}

template <size_t N>
void LoadTilesets(VRKProject* project, unsigned int slots, const char* const (&paths)[N]) {
  project->PrepareTilesets(slots);
  for (size_t i = 0; i < N; i++) LoadTileset(project, paths[i], static_cast<unsigned int>(i));
}

// The stone tileset of the master package first; the games with tilesets of
// their own then replace it with theirs.
void LoadEngineTilesets(VRKProject* project, tGameEngine engine) {
  project->PrepareTilesets(1);
  LoadTileset(project, kMasterTileset, 0);
  switch (engine) {
    case GAMEENGINE_DM2SK:
      LoadTilesets(project, kSkullkeepSlots, kSkullkeepTilesets);
      break;
    case GAMEENGINE_EOB1: {
      // Slot n holds the tileset named as the loader's wall set n, so that a
      // level drawn by its wall-set number shows the set its script names.
      const int sets = BeholderDungeon::WallSetCount();
      project->PrepareTilesets(static_cast<unsigned int>(sets));
      for (int n = 0; n < sets; n++) {
        std::string path = std::string("packages/beholder/") + BeholderDungeon::WallSetName(n) +
                           ".tileset.bmp";
        LoadTileset(project, path.c_str(), static_cast<unsigned int>(n));
      }
      break;
    }
    case GAMEENGINE_LOL1TOC:
      LoadTilesets(project, 12, kLoreTilesets);
      break;
    default:
      break;
  }
}

}  // namespace

UIScreen* VornakCore::GetStartupScreen() {
  std::lock_guard<std::mutex> guard(gStartupLock);
  if (gStartupScreen == nullptr) {
    static UIScreen screen;
    gStartupScreen = &screen;
    VRKInterface::SetCurrentScreen(gStartupScreen);
    ServerGFX::SetUIScreen(gStartupScreen);
    ServerUI::SetUIScreen(gStartupScreen);
  }
  return gStartupScreen;
}

bool VornakCore::QuickStartLoadedDungeon(const char* path, tGameEngine engine) {
  UIScreen* screen = GetStartupScreen();
  // Everything the element shows is made before the element: the event loop
  // and the drawers may meet it as soon as it is on the screen. Every file
  // read for it is an input of the job: the dungeon, the tilesets, and the
  // pictures that the map view draws with.
  ZJob::AddInput(path, "the dungeon of quickload dungeon");
  ZJob::AddInput(kGFXArrowFile, "a picture of the map view");
  ZJob::AddInput(kGFXSpotFile, "a picture of the map view");
  bool loaded = false;
  std::shared_ptr<Dungeon> dungeon(VRKInterface::LoadDungeon(path, engine, &loaded));
  auto project = std::make_shared<VRKProject>();
  // What a dungeon that did not load whole holds is shown all the same, but
  // the quick-load has failed.
  if (dungeon != nullptr && !loaded) ZConsole::Error("Can't read dungeon %s\n", ZPlatform::ShownPath(path).c_str());
  project->AssociateDungeon(dungeon);
  LoadEngineTilesets(project.get(), engine);
  // The map view writes its report when it first shows a dungeon, possibly
  // from the drawing thread: the writer's refusals of the name are made here
  // first, so that nothing is shown for a report that can't be. Never over a
  // file that the job reads, such as the dungeon itself, nor into a pipe or
  // a device.
  if (ZFile::RefusesOutput(XAnalyser::ReportPath())) return false;

  UIElement* element =
      UIElement::CreateBasicElement(GraphicsDisplayer::DisplayPanelMap, UIAux_MapEditor);
  element->SetPosition(kMapElementX, kMapElementY);
  element->SetDimension(kMapElementSize, kMapElementSize);
  element->SetSharedParam("DUNGEON", dungeon);
  element->AssociateParameter("MAP", nullptr);
  element->SetSharedParam("PROJECT", project);
  element->AssociateParameter("CURSORX", nullptr);
  element->AssociateParameter("CURSORY", nullptr);
  ShowPanel(screen, element);
  ServerGFX::Display();
  // With a window, the view has drawn the element by now (here, or in the
  // drawing thread first: both draw under the SDL lock) and written its
  // report, whose failure, told by the writer, fails the quick-load. The map
  // stays shown.
  return dungeon != nullptr && loaded && !ReportFailed(element);
}

void VornakCore::EndSession() {
  UIScreen* screen = GetStartupScreen();
  {
    std::lock_guard<std::mutex> guard(gPanelLock);
    SDLLock lock;
    if (gPanel != nullptr) screen->RemoveElement(gPanel);
    delete gPanel;
    gPanel = nullptr;
  }
  VRKInterface::UnloadCurrentMasterDungeon();
}

void VornakCore::NoteFailedScript() { gFailedScripts++; }

int VornakCore::GetFailedScripts() { return gFailedScripts.load(); }

void VornakCore::ResetFailedScripts() { gFailedScripts.store(0); }

bool VornakCore::StartCoreEditor(tApp_Param* param) {
  const int failedBefore = GetFailedScripts();
  VornakCore::Init();
  VornakCore::GetCoreInfo();
  VRKInterface::Init();
  // A service whose thread the system refused fails the session (its
  // "ERROR:" line has said so); one with nothing to serve (no window, the
  // audio off) starts no thread and fails nothing.
  bool started = VRKInterface::StartConsole();
  const bool video = param != nullptr && param->sMode != nullptr &&
                     std::strcmp(param->sMode, "vrke") == 0;
  const bool console = param != nullptr && param->sMode != nullptr &&
                       std::strcmp(param->sMode, "cnsl") == 0;
  // The session of this run; it lives to the end of the process.
  static VRKSession session;
  (void)session;

  UIScreen* screen = GetStartupScreen();
  VRKInterface::SetCurrentScreen(screen);
  if (video) ServerGFX::Init(kEditorWidth, kEditorHeight, 16, false);
  ServerAudio::Init();
  ServerUI::Init();
  ServerGFX::SetUIScreen(screen);
  ServerUI::SetUIScreen(screen);
  if (!ServerGFX::RunStart() && ServerGFX::GetScreenWidth() > 0) started = false;
  if (!ServerAudio::RunStart() && ServerAudio::Test()) started = false;

  if (param != nullptr && param->sScript != nullptr) {
    tShellHooks hooks = ShellHooks::Get();
    // The -sin script is an input for as long as it is read: no statement of
    // it writes over it. Each statement is a job inside this one.
    ZJob reading;
    ZJob::AddInput(param->sScript, "the -sin script");
    if (hooks.RunScriptFile != nullptr) hooks.RunScriptFile(param->sScript);
  }

  if (param != nullptr && !param->bNoLoop && (ServerGFX::IsRunning() || console)) {
    if (!ServerUI::RunStart()) started = false;
  }

  ZConsole::ResetColor();
  ZConsole::CPrint(1, 7, 0, "%s", GetPrompt());
  ZConsole::CPrint(1, 7, 0, "Cleaning up ... \n");
  VRKInterface::StopConsole();
  ServerUI::RunStop();
  ServerGFX::RunStop();
  ServerAudio::RunStop();
  ZConsole::CPrint(1, 2, 0, "done.\n");
  ZConsole::ResetColor();
  return started && GetFailedScripts() == failedBefore;
}
