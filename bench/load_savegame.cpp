// The savegame reader as a program, for refuse_large.sh: reads the first
// game's savegame named on the command line through
// MasterSavegame::LoadFromFile (its size check first, then the whole file)
// and prints what it holds.
//
//   load_savegame <file>
//
// Exit status 0 when it loaded, 1 when it was refused (the reader's
// "ERROR:" line says why), 2 for a wrong command line.
#include <cstdio>

#include "dungeon/MasterSavegame.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: load_savegame <file>\n");
    return 2;
  }
  MasterSavegame save;
  if (!save.LoadFromFile(argv[1])) return 1;
  std::printf("%s: a block of %zu bytes, a dungeon of %d maps\n", argv[1], save.gameState.size(),
              save.GetDungeon()->GetNumberOfMaps());
  return 0;
}
