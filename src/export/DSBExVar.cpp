/*
 * Holds its own copies of both texts, taken through ZMem and given back through ZMem.
 */
#include "export/DSBExVar.h"

#include "core/ZMem.h"

DSBExVar::DSBExVar(const char* name, const char* value) : sName(ZMem::CopyText(name)), sValue(ZMem::CopyText(value)) {}

DSBExVar::~DSBExVar() {
  if (sName != nullptr) ZMem::FreeSimple(sName);
  sName = nullptr;
  if (sValue != nullptr) ZMem::FreeSimple(sValue);
  sValue = nullptr;
}
