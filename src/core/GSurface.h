#ifndef VORNAK_CORE_GSURFACE_H
#define VORNAK_CORE_GSURFACE_H

// A surface of the image library that holds nothing yet.
class GSurface {
 public:
  GSurface() = default;
  virtual ~GSurface() = default;
};

#endif
