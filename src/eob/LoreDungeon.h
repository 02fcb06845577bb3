#ifndef VORNAK_EOB_LOREDUNGEON_H
#define VORNAK_EOB_LOREDUNGEON_H

#include <string>
#include <vector>

#include "eob/BeholderDungeon.h"

// The levels of a Lands of Lore game directory in the dungeon model (kind 5).
// Level n is the unpacked maze "level<n>.cmz.maz", or, where that is missing,
// the packed maze "level<n>.cmz" unpacked in memory, with its optional level
// file "level<n>.ini". The level file (big-endian numbers):
//
//   size  field
//   4     tag
//   4     file length
//   8     type
//   4x2   V1 to V4
//   4     chunk tag
//   4     string block size S
//   2...  offset words, read while the last one read is below S; the word
//         that ends the run is counted too and is where the strings start
//   ...   as many zero-terminated strings as words were counted
//
// String 0 names the level's graphics, unless it holds a '.', in which case
// string 1 does. The graphics name gives the map's wall-set number.
class LoreDungeon : public BeholderDungeon {
 public:
  static constexpr int kLevels = 32;
  static constexpr int kMaxStringLength = 64;
  static constexpr int kMaxGraphicsName = 15;

  LoreDungeon();
  ~LoreDungeon() override;

  // Reads levels 1, 2, ... beside file until a maze is missing or bad; a
  // missing level after the first ends the list without a word. A level
  // without its level file takes the graphics KEEP, and one plain line says
  // so. True when every level up to the first missing maze was read whole,
  // level files included; the levels read stay in the model either way.
  bool Load(ZFile* file, bool unused) override;

  // What the rule table of the Lands of Lore codes makes of four faces.
  struct tTile {
    DM_TILE tile = 0;
    bool door = false;        // a door record goes on the tile
    bool doorButton = false;  // its first flag
    bool creature = false;    // a creature of type 19 goes on the tile
  };
  static tTile TileFromFaces(const uint8_t faces[4]);
  // The wall-set number of a graphics name ("KEEP" 0 to "CIMMERIA" 11,
  // spelled exactly so), 0 for any other.
  static int WallSetNumber(const char* name);
  // Reads a level file, printing its header and strings; the graphics name
  // it gives (cut to 15 characters), "" for none. A file shorter than its
  // header and block size declare is refused ("Bad level file", both sizes),
  // and *whole, when given, is then false.
  static std::string ReadLevelFile(ZFile* file, bool* whole = nullptr);

 private:
  // Reads maze "level<n>.cmz.maz" (or "level<n>.cmz"); false when there is
  // none or it is bad.
  bool ReadLevelMaze(const std::string& directory, int n, tMaze* maze);
  // True when level n has a maze, unpacked or packed.
  static bool LevelMazeExists(const std::string& directory, int n);
};

#endif
