#include "platform/ZPlatform.h"

#ifdef VRK_NATIVE

#include <GL/freeglut.h>
#include <GL/gl.h>
#ifndef _WIN32
#include <X11/Xlib.h>
#endif

#include <cstdio>

namespace ZPlatform {

namespace {

// GLUT ends the process when it finds no display (or one without OpenGL),
// and when it is initialised twice: the display is tried first, and GLUT set
// up once.
bool gGlutReady = false;

bool DisplayWithOpenGL() {
#ifdef _WIN32
  return true;
#else
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  // GLUT ends the process on a display without OpenGL, too.
  int opcode = 0, event = 0, error = 0;
  const bool glx = XQueryExtension(display, "GLX", &opcode, &event, &error);
  XCloseDisplay(display);
  return glx;
#endif
}

const char* TextOf(GLenum name) {
  const GLubyte* text = glGetString(name);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

float OpenGLVersion(char* text) {
  if (!DisplayWithOpenGL()) return 0.0f;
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
