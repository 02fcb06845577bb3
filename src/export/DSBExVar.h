#ifndef VORNAK_EXPORT_DSBEXVAR_H
#define VORNAK_EXPORT_DSBEXVAR_H

// One entry of an object's exvar table in a Dungeon Strikes Back dungeon: a
// Lua identifier and a value written unquoted (a number, "true").
class DSBExVar {
 public:
  DSBExVar(const char* name, const char* value);
  virtual ~DSBExVar();
  DSBExVar(const DSBExVar&) = delete;
  DSBExVar& operator=(const DSBExVar&) = delete;

  // The stored texts ("" when no copy could be had).
  const char* GetName() const { return sName != nullptr ? sName : ""; }
  const char* GetValue() const { return sValue != nullptr ? sValue : ""; }

 private:
  char* sName = nullptr;
  char* sValue = nullptr;
};

#endif
