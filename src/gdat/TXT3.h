#ifndef VORNAK_GDAT_TXT3_H
#define VORNAK_GDAT_TXT3_H

#include <cstdint>

#include "gdat/TextItem.h"

// Texts of the Dungeon Master II containers: zero-terminated strings, each
// byte coded with its position in the item. Byte i holds the text byte t as
// (NOT t) - i modulo 256, so t = NOT (c + i); the terminating zeros are coded
// like every other byte. The script makes one-string items of this class.
class TXT3 : public TextItem {
 public:
  TXT3() = default;
  explicit TXT3(DATA* source) : TextItem(source) {}

  bool Decode() override;
  // Stores the first string with its zero, coded; further strings are not
  // stored. False (nothing changes) for an item without strings.
  bool Encode() override;
  bool Extract(const ZOutputPath& path) override { return WriteStrings(path); }

  // Gives an item without strings its one string; an item that has strings
  // keeps them (and the result is still true). False for a null text.
  bool SetString(const char* text);
  // Appends the text to the first string; false for a null text or an item
  // without strings.
  bool ConcatString(const char* text);

  static uint8_t CodeByte(uint8_t text, uint32_t position) {
    return static_cast<uint8_t>(static_cast<uint8_t>(~text) - position);
  }
  static uint8_t DecodeByte(uint8_t coded, uint32_t position) {
    return static_cast<uint8_t>(~static_cast<uint8_t>(coded + position));
  }
};

#endif
