#ifndef VORNAK_DUNGEON_GDATDM2DATA_H
#define VORNAK_DUNGEON_GDATDM2DATA_H

class ZFile;

// Side data read from a text file and added to a Dungeon Master II graphics
// container by the container composer.
class GDATDM2Data {
 public:
  GDATDM2Data() = default;
  virtual ~GDATDM2Data() = default;
  GDATDM2Data(const GDATDM2Data&) = delete;
  GDATDM2Data& operator=(const GDATDM2Data&) = delete;

  // Reads the data that the text names; the base reads nothing.
  virtual bool Load(ZFile*) { return false; }
};

#endif
