#include "shell/VRKProject.h"

#include "core/GImage.h"
#include "core/ZFile.h"

VRKProject::~VRKProject() { ReleaseTilesets(); }

bool VRKProject::AssociateDungeon(Dungeon* dungeon) {
  // Shares no ownership: an empty owner with the pointer.
  dungeon_ = std::shared_ptr<Dungeon>(std::shared_ptr<Dungeon>(), dungeon);
  return dungeon != nullptr;
}

bool VRKProject::AssociateDungeon(std::shared_ptr<Dungeon> dungeon) {
  dungeon_ = std::move(dungeon);
  return dungeon_ != nullptr;
}

void VRKProject::ReleaseTilesets() {
  if (tilesets_ != nullptr) {
    for (unsigned int i = 0; i < count_; i++) {
      if (tilesets_[i] == nullptr) continue;
      for (unsigned int t = 0; t < kTilesPerSet; t++) delete tilesets_[i][t];
      delete[] tilesets_[i];
    }
    delete[] tilesets_;
  }
  tilesets_ = nullptr;
  count_ = 0;
}

bool VRKProject::PrepareTilesets(unsigned int n) {
  ReleaseTilesets();
  if (n > 0) tilesets_ = new GImage** [n]();
  count_ = n;
  return true;
}

bool VRKProject::LoadTileset(ZFile* file, unsigned int slot) {
  if (slot >= count_ || tilesets_ == nullptr) return false;
  GImage strip;
  // A file that could not be read has been reported by its reader already.
  if (file != nullptr && file->GetData() != nullptr && file->GetLength() > 0) {
    file->Rewind();
    strip.Load(file, IMGFORMAT_BMP);
  }
  GImage** tiles = new GImage* [kTilesPerSet]();
  for (unsigned int t = 0; t < kTilesPerSet; t++) {
    // The cut-out keeps its 16 x 16 size; what lies outside the strip is black,
    // and a strip that is no picture gives an empty tile.
    int x = static_cast<int>(t) * kTileSize;
    tiles[t] = new GImage(&strip, tRectangleDef{x, 0, x + kTileSize, kTileSize});
  }
  if (tilesets_[slot] != nullptr) {
    for (unsigned int t = 0; t < kTilesPerSet; t++) delete tilesets_[slot][t];
    delete[] tilesets_[slot];
  }
  tilesets_[slot] = tiles;
  return true;
}

GImage** VRKProject::GetTileset(unsigned int i) const {
  if (tilesets_ == nullptr || i >= count_) return nullptr;
  return tilesets_[i];
}
