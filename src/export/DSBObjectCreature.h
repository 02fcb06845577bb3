#ifndef VORNAK_EXPORT_DSBOBJECTCREATURE_H
#define VORNAK_EXPORT_DSBOBJECTCREATURE_H

#include "export/DSBObject.h"

// A monster to spawn: an object that also carries its hit points.
class DSBObjectCreature : public DSBObject {
 public:
  DSBObjectCreature() = default;
  ~DSBObjectCreature() override = default;

  bool SetHP(unsigned int hp);
  unsigned int GetHP() const { return iHP; }
  // The object's lines, then "mon_hp(n, hp)".
  bool ExportSpawn(ZFile* out) override;

 private:
  unsigned int iHP = 0;
};

#endif
