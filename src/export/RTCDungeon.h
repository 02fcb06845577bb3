#ifndef VORNAK_EXPORT_RTCDUNGEON_H
#define VORNAK_EXPORT_RTCDUNGEON_H

#include "dungeon/Dungeon.h"

// A Return to Chaos dungeon, read from its dungeon text. This build reads
// none yet: Load says so and fails.
class RTCDungeon : public Dungeon {
 public:
  RTCDungeon();
  ~RTCDungeon() override = default;

  bool Load(ZFile* file, bool continued) override;
};

#endif
