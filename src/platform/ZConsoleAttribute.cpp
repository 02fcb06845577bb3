#include "platform/ZPlatform.h"

namespace ZPlatform {

namespace {

// ANSI red 1, green 2 and blue 4 are console red 4, green 2 and blue 1.
int ConsoleColorOf(int ansi) { return ((ansi & 1) ? 4 : 0) | (ansi & 2) | ((ansi & 4) ? 1 : 0); }

// The pairs whose console form is not the plain translation: there the
// background is bright and the foreground is not, or neither is.
struct Exception {
  int attribute, foreground, background;
  int consoleForeground, consoleBackground;
};
const Exception kExceptions[] = {
    {1, 4, 6, 1, 11},   // blue on cyan (titles)
    {1, 1, 3, 12, 14},  // red on yellow
    {1, 7, 4, 7, 1},    // white on blue
};

}  // namespace

int ConsoleAttributeOf(int attribute, int foreground, int background) {
  for (const Exception& e : kExceptions) {
    if (e.attribute == attribute && e.foreground == foreground && e.background == background) {
      return e.consoleForeground | (e.consoleBackground << 4);
    }
  }
  const int fg = ConsoleColorOf(foreground & 7) | (attribute != 0 ? 8 : 0);
  const int bg = ConsoleColorOf(background & 7);
  return fg | (bg << 4);
}

}  // namespace ZPlatform
