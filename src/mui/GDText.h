#ifndef VORNAK_MUI_GDTEXT_H
#define VORNAK_MUI_GDTEXT_H

#include "mui/ServerGFX.h"

// Texts of the panels, in font 1 and the element's frame.
inline void GDText(int x, int y, unsigned int r, unsigned int g, unsigned int b,
                   const char* text) {
  ServerGFX::PutText(1, text, static_cast<int>(r), static_cast<int>(g), static_cast<int>(b), x, y);
}

// A text with shadow: black one pixel right and down first, then the colour.
inline void GDShadowText(int x, int y, unsigned int r, unsigned int g, unsigned int b,
                         const char* text) {
  GDText(x + 1, y + 1, 0, 0, 0, text);
  GDText(x, y, r, g, b, text);
}

#endif
