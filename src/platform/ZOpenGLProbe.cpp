#include "platform/ZPlatform.h"

#if defined(_WIN32) && !defined(VRK_DYNAMIC_LIB)

#include <windows.h>
#include <GL/gl.h>
// The constants and prototypes of freeglut; its functions are looked up in
// freeglut.dll at the first probe, so the program starts without it.
#define FREEGLUT_STATIC
#define GLUT_DISABLE_ATEXIT_HACK
#include <GL/freeglut.h>

#include <cstdio>

#include "platform/ZBoundLibrary.h"

namespace ZPlatform {

namespace {

BoundLibrary gGlut("freeglut.dll");

// The GLUT calls of the probe, each the library's own function or nullptr.
struct Glut {
  decltype(&glutInit) init = nullptr;
  decltype(&glutSetOption) setOption = nullptr;
  decltype(&glutInitDisplayMode) initDisplayMode = nullptr;
  decltype(&glutInitWindowSize) initWindowSize = nullptr;
  decltype(&glutCreateWindow) createWindow = nullptr;
  decltype(&glutDestroyWindow) destroyWindow = nullptr;
  decltype(&glutMainLoopEvent) mainLoopEvent = nullptr;

  bool Complete() const {
    return init && setOption && initDisplayMode && initWindowSize && createWindow && destroyWindow &&
           mainLoopEvent;
  }
};

template <typename F>
void Bind(F* function, const char* name) {
  *function = reinterpret_cast<F>(gGlut.Function(name));
}

const Glut& BoundGlut() {
  static const Glut glut = [] {
    Glut g;
    Bind(&g.init, "glutInit");
    Bind(&g.setOption, "glutSetOption");
    Bind(&g.initDisplayMode, "glutInitDisplayMode");
    Bind(&g.initWindowSize, "glutInitWindowSize");
    Bind(&g.createWindow, "glutCreateWindow");
    Bind(&g.destroyWindow, "glutDestroyWindow");
    Bind(&g.mainLoopEvent, "glutMainLoopEvent");
    return g;
  }();
  return glut;
}

// GLUT ends the process when it is initialised twice: it is set up once.
bool gGlutReady = false;

const char* TextOf(GLenum name) {
  const GLubyte* text = glGetString(name);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

float OpenGLVersion(char* text) {
  const Glut& glut = BoundGlut();
  if (!glut.Complete()) return 0.0f;
  if (!gGlutReady) {
    int argc = 1;
    char name[] = "vornakw";
    char* argv[] = {name, nullptr};
    glut.init(&argc, argv);
    glut.setOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    gGlutReady = true;
  }
  glut.initDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
  glut.initWindowSize(320, 240);
  int window = glut.createWindow("Context Test");
  float version = 0.0f;
  const char* versionText = TextOf(GL_VERSION);
  if (std::sscanf(versionText, "%f", &version) != 1) version = 0.0f;
  if (text != nullptr) {
    std::snprintf(text, kOpenGLTextSize, "%s %s (%s)", versionText, TextOf(GL_VENDOR), TextOf(GL_RENDERER));
  }
  glut.destroyWindow(window);
  // The window goes with the events that follow its destruction.
  glut.mainLoopEvent();
  glut.mainLoopEvent();
  return version;
}

}  // namespace ZPlatform

#else

namespace ZPlatform {

float OpenGLVersion(char* /*text*/) { return 0.0f; }

}  // namespace ZPlatform

#endif
