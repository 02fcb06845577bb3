#ifndef VORNAK_EOB_FACERULES_H
#define VORNAK_EOB_FACERULES_H

#include <cstdint>

#include "dungeon/Dungeon.h"

// The rule tables by which the level loaders turn the four wall faces of a
// maze tile (f0 to f3, in file order) into a Dungeon Master tile byte.
namespace eob {

enum eFaceTest : uint8_t {
  kAllZero,     // f0 to f3 all 0
  kEveryIn,     // every face is a, b or c
  kAllOf,       // every face is a
  kAny,         // some face is a
  kEitherEven,  // f0 or f2 is a
  kEitherOdd,   // f1 or f3 is a
  kBothEven,    // f0 and f2 are both a
  kBothOdd,     // f1 and f3 are both a
  kPair,        // f0 and f1 are both a, or f2 and f3 are
};

struct tFaceRule {
  eFaceTest test;
  uint8_t a;
  uint8_t b;
  DM_TILE tile;
  uint8_t c = 0xFF;  // kEveryIn's third code (0xFF: only a and b)
};

inline bool FacesMatch(const uint8_t f[4], const tFaceRule& rule) {
  const uint8_t a = rule.a;
  auto in = [&](uint8_t v) { return v == a || v == rule.b || (rule.c != 0xFF && v == rule.c); };
  switch (rule.test) {
    case kAllZero:
      return f[0] == 0 && f[1] == 0 && f[2] == 0 && f[3] == 0;
    case kEveryIn:
      return in(f[0]) && in(f[1]) && in(f[2]) && in(f[3]);
    case kAllOf:
      return f[0] == a && f[1] == a && f[2] == a && f[3] == a;
    case kAny:
      return f[0] == a || f[1] == a || f[2] == a || f[3] == a;
    case kEitherEven:
      return f[0] == a || f[2] == a;
    case kEitherOdd:
      return f[1] == a || f[3] == a;
    case kBothEven:
      return f[0] == a && f[2] == a;
    case kBothOdd:
      return f[1] == a && f[3] == a;
    case kPair:
      return (f[0] == a && f[1] == a) || (f[2] == a && f[3] == a);
  }
  return false;
}

}  // namespace eob

#endif
