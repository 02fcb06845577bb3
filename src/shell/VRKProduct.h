#ifndef VORNAK_SHELL_VRKPRODUCT_H
#define VORNAK_SHELL_VRKPRODUCT_H

// What the two products made of the shell do differently: the console
// program (vornak, and vornakw on Windows) and the shared library. Each
// defines VRKApp_Product once: the program in VRKProgramProduct.cpp (a
// library of the program alone), the shared library in src/dynamiclib.
// VRKApp_Entry applies it for the length of each call.
struct tVRKProduct {
  // How the operating-system line names Windows ("<label> <version> <sp>");
  // POSIX names itself.
  const char* sSystemLabel;
  // The system's timer resolution is raised while the entry runs.
  bool bRaiseTimerResolution;
  // The core's library check opens a GLUT test window for the OpenGL version.
  bool bOpenGLProbe;
};

const tVRKProduct& VRKApp_Product();

#endif
