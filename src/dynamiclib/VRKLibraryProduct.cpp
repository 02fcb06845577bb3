#include "shell/VRKProduct.h"

// The shared library: Windows by its name, the timer resolution raised while
// an entry runs, and no OpenGL probe (the library opens no window).
const tVRKProduct& VRKApp_Product() {
  static const tVRKProduct product = {"Windows", true, false};
  return product;
}
