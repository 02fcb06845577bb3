#ifndef VORNAK_SHELL_VRKPROJECT_H
#define VORNAK_SHELL_VRKPROJECT_H

#include <cstdint>
#include <memory>

class Dungeon;
class GImage;
class ZFile;

// One loaded dungeon with the tilesets the map view draws it with. A tileset
// is a BMP strip of sixteen 16 x 16 tiles, cut apart when it is loaded; its
// tiles are indexed as the map view indexes its tile pictures.
class VRKProject {
 public:
  static constexpr unsigned int kTilesPerSet = 16;
  static constexpr int kTileSize = 16;

  VRKProject() = default;
  // Releases the tilesets and its share of the dungeon.
  virtual ~VRKProject();
  VRKProject(const VRKProject&) = delete;
  VRKProject& operator=(const VRKProject&) = delete;

  // Stores the dungeon (null too), which stays the caller's; true for a
  // non-null one.
  bool AssociateDungeon(Dungeon* dungeon);
  // The same, sharing its ownership: the project keeps it alive.
  bool AssociateDungeon(std::shared_ptr<Dungeon> dungeon);
  Dungeon* GetDungeon() const { return dungeon_.get(); }
  // Discards every tileset and makes n empty slots.
  bool PrepareTilesets(unsigned int n);
  // Cuts the BMP picture the whole file holds into the slot's 16 tiles. False, with
  // nothing changed, for a slot that does not exist. A file that was not read
  // or holds no picture gives 16 empty (invalid) tiles and true.
  bool LoadTileset(ZFile* file, unsigned int slot);
  // The 16 tiles of a slot; null for an empty slot or one that does not exist.
  GImage** GetTileset(unsigned int i) const;
  unsigned int GetTilesetCount() const { return count_; }

 private:
  void ReleaseTilesets();

  std::shared_ptr<Dungeon> dungeon_;
  unsigned int count_ = 0;
  GImage*** tilesets_ = nullptr;
};

#endif
