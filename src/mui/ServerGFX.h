#ifndef VORNAK_MUI_SERVERGFX_H
#define VORNAK_MUI_SERVERGFX_H

// The video service. Its probes report what the program was built with.
class ServerGFX {
 public:
  // The SDL version the program was built against, as major + minor / 10.
  static float QuickTestSDL();
  // The OpenGL version; this build has no OpenGL context and reports 0,
  // leaving the text as it is.
  static float GetLibVersion_OpenGL(char* text);
};

#endif
