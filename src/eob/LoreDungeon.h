#ifndef VORNAK_EOB_LOREDUNGEON_H
#define VORNAK_EOB_LOREDUNGEON_H

#include "dungeon/Dungeon.h"

// A Lands of Lore dungeon in the dungeon model (kind 5). Its level loader
// is not built yet: the model is filled by the code that makes one.
class LoreDungeon : public Dungeon {
 public:
  LoreDungeon();
  ~LoreDungeon() override;
};

#endif
