/*
 * Writes a creature's spawn lines, then sets its hit points under the same object number.
 */
#include "export/DSBObjectCreature.h"

#include "core/ZFile.h"

bool DSBObjectCreature::SetHP(unsigned int hp) {
  iHP = hp;
  return true;
}

bool DSBObjectCreature::ExportSpawn(ZFile* out) {
  DSBObject::ExportSpawn(out);
  if (out != nullptr) out->WriteString("mon_hp(%d, %u)\n", iID, iHP);
  return true;
}
