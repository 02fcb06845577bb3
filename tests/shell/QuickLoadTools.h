#ifndef VORNAK_TESTS_SHELL_QUICKLOADTOOLS_H
#define VORNAK_TESTS_SHELL_QUICKLOADTOOLS_H

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/GImage.h"
#include "dungeon/Dungeon.h"
#include "mui/GraphicsDisplayer.h"
#include "mui/UIElement.h"
#include "mui/UIScreen.h"
#include "shell/VRKProject.h"
#include "shell/VornakCore.h"
#include "support/Capture.h"
#include "support/TempDir.h"

namespace vtest {

// A directory to run in, with the repository's tilesets linked as "packages"
// and its map-view pictures as "vrkdata" and "data".
struct PackagesDirectory {
  TempDir dir;
  explicit PackagesDirectory(bool withPackages = true) {
    const std::string repository = std::string(VORNAK_PACKAGES) + "/..";
    if (withPackages) LinkDirectories(repository, dir.path(), {"packages"});
    LinkDirectories(repository, dir.path(), {"vrkdata", "data"});
  }
};

// One quick-load: what it returned and printed, and the map element it put
// on the start-up screen (null when there is none).
struct QuickLoad {
  Outcome outcome;
  UIElement* element = nullptr;
  int slot = -1;
};

inline bool IsMapElement(const UIElement* element) {
  return element != nullptr && element->GetDisplayFunction() == GraphicsDisplayer::DisplayPanelMap;
}

// The slots of the screen that hold a map element.
inline std::vector<int> MapElementSlots(const UIScreen* screen) {
  std::vector<int> slots;
  for (int i = 0; i < UIScreen::kMaxElements; i++) {
    if (IsMapElement(screen->GetElement(i))) slots.push_back(i);
  }
  return slots;
}

inline QuickLoad RunQuickLoad(const std::string& path, tGameEngine engine) {
  QuickLoad q;
  UIScreen* screen = VornakCore::GetStartupScreen();
  q.outcome = Capture([&] { return VornakCore::QuickStartLoadedDungeon(path.c_str(), engine); });
  std::vector<int> slots = MapElementSlots(screen);
  if (slots.size() == 1) {
    q.slot = slots[0];
    q.element = screen->GetElement(q.slot);
  } else {
    ADD_FAILURE() << slots.size() << " map elements on the start-up screen";
  }
  return q;
}

inline Dungeon* DungeonOf(const UIElement* element) {
  return static_cast<Dungeon*>(element->GetParam("DUNGEON"));
}

inline VRKProject* ProjectOf(const UIElement* element) {
  return static_cast<VRKProject*>(element->GetParam("PROJECT"));
}

// The slots holding 16 tiles whose first is a picture.
inline int ValidTilesets(const VRKProject* project) {
  int n = 0;
  for (unsigned int i = 0; i < project->GetTilesetCount(); i++) {
    GImage** tiles = project->GetTileset(i);
    if (tiles != nullptr && tiles[0] != nullptr && tiles[0]->IsValid()) n++;
  }
  return n;
}

}  // namespace vtest

#endif
