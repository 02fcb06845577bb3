#ifndef VORNAK_EXPORT_DSBOBJECT_H
#define VORNAK_EXPORT_DSBOBJECT_H

#include <string>

class DSBExVar;
class ZFile;

// The object counter: every DSBObject made takes the next number, so the
// first one made after it is set to 0 is number 1.
extern int iDSBObjectCountID;

// The text as the inside of a Lua string literal: '"', '\' and control
// characters become escapes.
std::string DSB_LuaStringText(const char* text);
// True for a Lua identifier (a letter or '_', then letters, digits, '_').
bool DSB_IsLuaIdentifier(const char* text);

// One thing for the Dungeon Strikes Back engine to spawn: its type name,
// place, active state and up to 64 exvars, which it owns.
class DSBObject {
 public:
  static constexpr unsigned int kMaxExVars = 64;

  DSBObject();
  virtual ~DSBObject();
  DSBObject(const DSBObject&) = delete;
  DSBObject& operator=(const DSBObject&) = delete;

  // Copies the name, whole; null gives an empty name.
  bool SetName(const char* name);
  bool SetPosition(int level, int x, int y, int cell);
  bool SetActive(bool active);
  // Takes the exvar; false (nothing kept) for null or when 64 are held.
  bool PutExVar(DSBExVar* exvar);

  // "dsb_spawn(...)", then "dsb_disable(n)" for an inactive object.
  virtual bool ExportSpawn(ZFile* out);
  // The object's entry of the exvar table; nothing without exvars.
  virtual bool ExportExvar(ZFile* out);

  const char* GetName() const { return sName.c_str(); }
  int GetID() const { return iID; }
  int GetLevel() const { return iLevel; }
  int GetX() const { return iX; }
  int GetY() const { return iY; }
  int GetCell() const { return iCell; }
  bool IsActive() const { return bActive; }
  unsigned int GetExVarCount() const { return iExVarCount; }
  const DSBExVar* GetExVar(unsigned int i) const { return i < iExVarCount ? xExVars[i] : nullptr; }

 protected:
  std::string sName = "unknown";
  int iID;
  int iLevel = 0;
  int iX = 0;
  int iY = 0;
  int iCell = 0;
  bool bActive = true;
  DSBExVar* xExVars[kMaxExVars] = {};
  unsigned int iExVarCount = 0;
};

#endif
