#include "mui/ServerGFX.h"

#include <SDL_version.h>

float ServerGFX::QuickTestSDL() {
  return static_cast<float>(SDL_MAJOR_VERSION) + static_cast<float>(SDL_MINOR_VERSION) / 10.0f;
}

float ServerGFX::GetLibVersion_OpenGL(char* /*text*/) { return 0.0f; }
