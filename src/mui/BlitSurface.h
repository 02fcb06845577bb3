#ifndef VORNAK_MUI_BLITSURFACE_H
#define VORNAK_MUI_BLITSURFACE_H

struct SDL_Surface;
class GImage;

// A picture ready to be blitted to the screen: an SDL surface decoded from the
// BMP form of a GImage, owned and freed by this object.
class BlitSurface {
 public:
  // No surface when the image is missing or not valid, or SDL can't decode it.
  explicit BlitSurface(const GImage* image);
  // A w x h picture of one colour.
  BlitSurface(unsigned int w, unsigned int h, unsigned int r, unsigned int g, unsigned int b);
  virtual ~BlitSurface();
  BlitSurface(const BlitSurface&) = delete;
  BlitSurface& operator=(const BlitSurface&) = delete;

  SDL_Surface* GetSurface() const { return surface_; }

 private:
  void Decode(const GImage* image);

  SDL_Surface* surface_ = nullptr;
};

#endif
