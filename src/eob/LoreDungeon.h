#ifndef VORNAK_EOB_LOREDUNGEON_H
#define VORNAK_EOB_LOREDUNGEON_H

#include "eob/BeholderDungeon.h"

// A Lands of Lore dungeon in the dungeon model (kind 5): the levels of the Eye
// of the Beholder model. Its level loader is not built yet: Load says so and
// fails, and the model is filled by the code that makes one.
class LoreDungeon : public BeholderDungeon {
 public:
  LoreDungeon();
  ~LoreDungeon() override;

 protected:
  const char* GameName() const override;
};

#endif
