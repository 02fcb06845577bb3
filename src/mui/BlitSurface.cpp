/*
 * Turns a picture, given or filled with one colour, into an SDL surface by way of a BMP in memory;
 * when a step fails, the surface stays null.
 */
#include "mui/BlitSurface.h"

#include <SDL.h>

#include <cstdint>

#include "core/GImage.h"
#include "core/ZFile.h"
#include "mui/SDLLock.h"

BlitSurface::BlitSurface(const GImage* image) { Decode(image); }

BlitSurface::BlitSurface(unsigned int w, unsigned int h, unsigned int r, unsigned int g,
                         unsigned int b) {
  GImage image;
  if (image.SetDimensions(w, h) && image.Fill(MakeColor3C(r, g, b))) Decode(&image);
}

BlitSurface::~BlitSurface() {
  if (surface_ != nullptr) {
    SDLLock lock;
    SDL_FreeSurface(surface_);
  }
}

// SDL decodes the picture from its BMP form in memory.
void BlitSurface::Decode(const GImage* image) {
  if (image == nullptr || !image->IsValid()) return;
  ZFile bmp;
  if (!image->Save(&bmp, IMGFORMAT_BMP) || bmp.GetLength() == 0 ||
      bmp.GetLength() > static_cast<uint32_t>(INT32_MAX)) {
    return;
  }
  SDLLock lock;
  SDL_RWops* stream = SDL_RWFromMem(bmp.GetData(), static_cast<int>(bmp.GetLength()));
  if (stream == nullptr) return;
  // The 1 has SDL close the stream, also when decoding fails. The surface holds its own pixels, so
  // bmp may go afterwards.
  surface_ = SDL_LoadBMP_RW(stream, 1);
}
