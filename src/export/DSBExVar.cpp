#include "export/DSBExVar.h"

#include <cstdlib>
#include <cstring>

#include "core/ZMem.h"

namespace {

// A zero-filled heap copy of the text (an empty one for null).
char* CopyText(const char* text) {
  size_t length = text != nullptr ? std::strlen(text) : 0;
  char* copy = static_cast<char*>(std::calloc(length + 1, 1));
  if (copy != nullptr && length > 0) std::memcpy(copy, text, length);
  return copy;
}

}  // namespace

DSBExVar::DSBExVar(const char* name, const char* value)
    : sName(CopyText(name)), sValue(CopyText(value)) {}

DSBExVar::~DSBExVar() {
  if (sName != nullptr) ZMem::FreeSimple(sName);
  sName = nullptr;
  if (sValue != nullptr) ZMem::FreeSimple(sValue);
  sValue = nullptr;
}
