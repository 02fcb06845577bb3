#ifndef VORNAK_GDAT_MUS1_H
#define VORNAK_GDAT_MUS1_H

#include "gdat/DATA.h"

// A music element of a graphics container, kept as it is and extracted as a
// MIDI file.
class MUS1 : public DATA {
 public:
  MUS1() = default;
  explicit MUS1(DATA* source);

  bool Decode() override;
  bool Encode() override { return true; }
  // Writes "<path>.midi": exactly the item's stored bytes.
  bool Extract(const ZOutputPath& path) override;
};

#endif
