#include "platform/ZPlatform.h"

#include <atomic>

namespace ZPlatform {

namespace {
// Only a product that asks for the probe opens a window for it.
std::atomic<bool> gProbeEnabled{false};
}  // namespace

void EnableOpenGLProbe(bool on) { gProbeEnabled = on; }

}  // namespace ZPlatform

#ifdef _WIN32

#include <windows.h>
#include <GL/gl.h>
// The constants and prototypes of freeglut; its functions are bound to
// freeglut.dll at their first call, so the programs start without it.
#define FREEGLUT_STATIC
#define GLUT_DISABLE_ATEXIT_HACK
#include <GL/freeglut.h>

#include <cstdio>

#include "platform/ZBoundLibrary.h"

namespace {

ZPlatform::BoundLibrary gGlut(ZPlatform::GlutLibraryName);
// OpenGL itself is part of every Windows; it is bound all the same, so that
// a product that never probes does not load it.
ZPlatform::BoundLibrary gOpenGL("opengl32.dll");

// GLUT ends the process when it is initialised twice: it is set up once.
bool gGlutReady = false;

const char* TextOf(GLenum name) {
  // glGetString's own declaration is an import of opengl32's: the function
  // is looked up, not forwarded.
  using tGetString = const GLubyte*(APIENTRY*)(GLenum);
  static const tGetString getString = reinterpret_cast<tGetString>(gOpenGL.Function("glGetString"));
  const GLubyte* text = getString != nullptr ? getString(name) : nullptr;
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

// The GLUT calls of the probe; the probe makes none of them unless the
// library has every one.
VORNAK_BOUND_VOID_CALL(gGlut, FGAPIENTRY, glutInit, (int* argc, char** argv), (argc, argv))
VORNAK_BOUND_VOID_CALL(gGlut, FGAPIENTRY, glutSetOption, (GLenum option, int value), (option, value))
VORNAK_BOUND_VOID_CALL(gGlut, FGAPIENTRY, glutInitDisplayMode, (unsigned int mode), (mode))
VORNAK_BOUND_VOID_CALL(gGlut, FGAPIENTRY, glutInitWindowSize, (int width, int height), (width, height))
VORNAK_BOUND_CALL(gGlut, FGAPIENTRY, int, glutCreateWindow, (const char* title), (title), 0)
VORNAK_BOUND_VOID_CALL(gGlut, FGAPIENTRY, glutDestroyWindow, (int window), (window))
VORNAK_BOUND_VOID_CALL(gGlut, FGAPIENTRY, glutMainLoopEvent, (void), ())

namespace ZPlatform {

float OpenGLVersion(char* text) {
  if (!gProbeEnabled) return 0.0f;
  if (!gGlut.Provides({"glutInit", "glutSetOption", "glutInitDisplayMode", "glutInitWindowSize", "glutCreateWindow",
                       "glutDestroyWindow", "glutMainLoopEvent"})) {
    return 0.0f;
  }
  if (!gGlutReady) {
    int argc = 1;
    char name[] = "vornakw";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    gGlutReady = true;
  }
  glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(320, 240);
  int window = glutCreateWindow("Context Test");
  float version = 0.0f;
  const char* versionText = TextOf(GL_VERSION);
  if (std::sscanf(versionText, "%f", &version) != 1) version = 0.0f;
  if (text != nullptr) {
    std::snprintf(text, kOpenGLTextSize, "%s %s (%s)", versionText, TextOf(GL_VENDOR), TextOf(GL_RENDERER));
  }
  glutDestroyWindow(window);
  // The window goes with the events that follow its destruction.
  glutMainLoopEvent();
  glutMainLoopEvent();
  return version;
}

}  // namespace ZPlatform

#else

namespace ZPlatform {

float OpenGLVersion(char* /*text*/) { return 0.0f; }

}  // namespace ZPlatform

#endif
