#ifndef VORNAK_EOB_BEHOLDERDUNGEON_H
#define VORNAK_EOB_BEHOLDERDUNGEON_H

#include "dungeon/Dungeon.h"

// An Eye of the Beholder dungeon. This build reads no level into it yet: Load
// says so and fails.
class BeholderDungeon : public Dungeon {
 public:
  BeholderDungeon();
  ~BeholderDungeon() override = default;

  bool Load(ZFile* file, bool continued) override;

 protected:
  // The name of the game in the message of a dungeon this build can't read.
  virtual const char* GameName() const;
};

#endif
