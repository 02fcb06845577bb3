/*
 * Gathers one object's name, place, active state and exvars, then writes them as Lua text. The
 * setters only store; ExportSpawn writes the calls and ExportExvar a table entry, tied together by
 * the same ID. IDs come from a counter shared by all objects, so they follow construction order.
 */
#include "export/DSBObject.h"

#include <cstdio>
#include <cstring>

#include "core/ZFile.h"
#include "export/DSBExVar.h"

int iDSBObjectCountID = 0;

// Bytes from 0x80 up pass unchanged; a newline becomes \010.
std::string DSB_LuaStringText(const char* text) {
  std::string out;
  if (text == nullptr) return out;
  for (const char* p = text; *p != '\0'; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      // Three digits always, so that a digit after the escape is not taken in.
      char escape[8];
      std::snprintf(escape, sizeof(escape), "\\%03u", static_cast<unsigned>(c));
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool DSB_IsLuaIdentifier(const char* text) {
  if (text == nullptr || text[0] == '\0') return false;
  for (const char* p = text; *p != '\0'; ++p) {
    char c = *p;
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    bool digit = c >= '0' && c <= '9';
    // A digit is refused only in first place: "x1" passes, "1x" does not.
    if (!letter && !(digit && p != text)) return false;
  }
  static const char* const kKeywords[] = {"and", "break", "do", "else", "elseif", "end", "false",
                                          "for", "function", "if", "in", "local", "nil", "not",
                                          "or", "repeat", "return", "then", "true", "until", "while"};
  for (const char* keyword : kKeywords) {
    if (std::strcmp(text, keyword) == 0) return false;
  }
  return true;
}

// The counter is raised before use, so the first object gets ID 1.
DSBObject::DSBObject() : iID(++iDSBObjectCountID) {}

DSBObject::~DSBObject() {
  for (unsigned int i = 0; i < iExVarCount; ++i) delete xExVars[i];
}

bool DSBObject::SetName(const char* name) {
  sName = name != nullptr ? name : "";
  return true;
}

bool DSBObject::SetPosition(int level, int x, int y, int cell) {
  iLevel = level;
  iX = x;
  iY = y;
  iCell = cell;
  return true;
}

// Returns the new state, so false after switching off is not a failure.
bool DSBObject::SetActive(bool active) {
  bActive = active;
  return bActive;
}

// On true the object owns exvar and deletes it in its destructor; on false the caller keeps it.
bool DSBObject::PutExVar(DSBExVar* exvar) {
  if (exvar == nullptr || iExVarCount >= kMaxExVars) return false;
  xExVars[iExVarCount++] = exvar;
  return true;
}

bool DSBObject::ExportSpawn(ZFile* out) {
  if (out == nullptr) return true;
  out->WriteString("dsb_spawn(%d, \"%s\", %d, %d, %d, %d)\n", iID, DSB_LuaStringText(sName.c_str()).c_str(),
                   iLevel, iX, iY, iCell);
  // Must follow the spawn line, which introduces the ID.
  if (!bActive) out->WriteString("dsb_disable(%d)\n", iID);
  return true;
}

bool DSBObject::ExportExvar(ZFile* out) {
  if (out == nullptr || iExVarCount == 0) return true;
  out->WriteString("[%d] = { ", iID);
  for (unsigned int i = 0; i < iExVarCount; ++i) {
    out->WriteString("%s = %s", xExVars[i]->GetName(), xExVars[i]->GetValue());
    // Lua accepts a comma after the last field, so the final entry needs no special case.
    out->WriteString(",\n");
  }
  out->WriteString(" },\n");
  return true;
}
