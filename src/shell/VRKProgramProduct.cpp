#include "shell/VRKProduct.h"

// The console program: its own label, the timer as the system keeps it, and
// the OpenGL probe (a working one in vornakw).
const tVRKProduct& VRKApp_Product() {
  static const tVRKProduct product = {"MinGW32/Win", false, true};
  return product;
}
