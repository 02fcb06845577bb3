#ifndef VORNAK_EOB_BEHOLDERDUNGEON_H
#define VORNAK_EOB_BEHOLDERDUNGEON_H

#include <cstdint>
#include <string>
#include <vector>

#include "dungeon/Dungeon.h"

// The levels of an Eye of the Beholder game directory in the dungeon model
// (kind 5). Level n is the maze "level<n>.maz" (EOB_MAZ's layout:
// three u16 words width, height and faces per tile, then the faces row by
// row) with its optional level script "level<n>.inf", looked up beside the
// file handed to Load; the games spell the names in capitals, so the names
// are matched without regard to case.
//
// The maze's faces are kept as they are in the face buffer, and one Dungeon
// Master tile byte per tile is chosen from them by an ordered rule table. The
// level script gives the wall-set name (the map's wall-set number, by which
// the map view picks its tileset) and up to 30 creatures.
class BeholderDungeon : public Dungeon {
 public:
  static constexpr int kLevels = 16;
  static constexpr int kMaxMazeDimension = 32;
  static constexpr int kFacesPerTile = 4;

  // Writes one row of the map view's creature-name table. The table belongs
  // to the map view; the program hands its writer in.
  typedef void (*tCreatureNameWriter)(int row, const char* name);

  BeholderDungeon();
  ~BeholderDungeon() override;

  // Reads levels 1, 2, ... from the directory of file (the current directory
  // when it has none) until a maze is missing or bad. A missing level after
  // the first ends the list without a word; a level without its script is
  // read without creatures, on the wall set brick, and one plain line says
  // so. True when every level up to the first missing maze was read whole,
  // scripts included; the levels read stay in the model either way.
  bool Load(ZFile* file, bool unused) override;

  // Empties the model for reuse; the first-object grids and the face buffer
  // stay as they are.
  bool Flush();
  bool Init();
  // Writes nothing.
  bool Save(ZFile* file, bool unused);

  // The tile byte of four faces by the rule table of the Eye of the Beholder
  // codes; *floorMark is set when the tile is the floor whose extended tile
  // type is 0x1C.
  static DM_TILE TileFromFaces(const uint8_t faces[4], bool* floorMark);
  // The wall-set number of a wall-set name ("brick" 0, "blue" 1, "drow" 2,
  // "green" 3, "xanatha" 4, spelled exactly so), 0 for any other.
  static int WallSetNumber(const char* name);
  // The name of a wall-set number, the inverse of WallSetNumber: the map view
  // draws a map with the tileset of that name. Null beyond the count.
  static const char* WallSetName(int number);
  static int WallSetCount();
  // The map's wall-set number: the high four bits of byte 14 of its extended
  // descriptor.
  int GetWallSet(int map) const;

  // The file to read for a level named by path: the entry of its directory
  // that spells its name in any case; with packedToo, for a name ending in
  // ".maz" that is missing, the one without that ending (the packed maze
  // beside which the games ship no unpacked one); else path as it is.
  static std::string FindLevelFile(const char* path, bool packedToo);

  // The writer of the creature-name rows (null: the rows go nowhere). Returns
  // the writer it replaces.
  static tCreatureNameWriter SetCreatureNameWriter(tCreatureNameWriter writer);

 protected:
  // One maze as read from a MAZ file.
  struct tMaze {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> layout;  // width * height * 4 bytes
    // The four faces of tile (x, y).
    const uint8_t* Faces(int x, int y) const { return &layout[static_cast<size_t>(y * width + x) * 4]; }
  };

  // The directory of the file handed to Load ("" for none).
  static std::string LevelDirectory(ZFile* file);
  // The path of a level file: the directory entry that spells the name in
  // any case, else the name as built (whose read then says it can't be
  // opened).
  static std::string LevelPath(const std::string& directory, const std::string& name);
  // Reads a maze from a file's bytes; "Bad maze file" and false for a header
  // that can't be read whole, faces per tile other than 4, a width or
  // height of 0 or above 32, or a layout shorter than the header declares
  // (named with both sizes).
  static bool ReadMaze(const uint8_t* bytes, uint32_t size, const char* path, tMaze* maze);
  // The same from the file at path; false when there is none ("Can't open
  // file"), it is larger than any maze can be (see EOBFileSize), or it is
  // empty ("Bad maze file <path> is empty") or bad ("Bad maze file").
  static bool ReadMazeFile(const std::string& path, tMaze* maze);
  // Reads the maze file at path whole, packed or not, within the size a
  // maze may have; false when there is none ("Can't open file"), it is too
  // large, or it is empty ("Bad maze file <path> is empty").
  static bool ReadMazeBytes(ZFile* file, const std::string& path);
  // The role of each level file read (maze, script, level file) as an input
  // of the job that loads the dungeon.
  static constexpr const char* kLevelRole = "a level file of the dungeon";
  // True when something of that name is there (a level to read).
  static bool LevelExists(const std::string& path);
  void SetWallSet(int map, int number);
  // Gives the model its face buffer when it has none.
  void MakeFaceBuffer();
  // Releases what the loaders made: the object lists' records and the face
  // buffer.
  void ReleaseLevels();

  static tCreatureNameWriter sCreatureNameWriter;

 private:
  // Reads level script "level<n>.inf" into the names and creatures of map m.
  // False, after the error line, when the script is there but can't be read
  // whole; a script that is not there is a stand-in, said in a plain line.
  bool LoadScript(const std::string& directory, int n, int map, std::vector<std::vector<uint8_t>>* creatures,
                  std::string* wallSet);
};

#endif
