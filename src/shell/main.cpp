#include <cstdlib>

#include "core/ZConsole.h"
#include "core/ZSystem.h"
#include "shell/VRKApp.h"

int main(int argc, char** argv) {
  // Before anything is written: an interrupt leaves no temporary file.
  ZSystem::EndProgramOnInterrupt();
  // The colour is reset at the end, however the program ends; the shared
  // library leaves that to its host.
  std::atexit(ZSystem::Shutdown);
  tApp_Param param;
  VRKApp_InitParam(&param, argc, argv);
  ZConsole::Print("Starting Vornak by the Vornak developers (built %s %s)\n", __DATE__, __TIME__);
  const bool done = VRKApp_Entry(&param);
  ZConsole::Print("%s\n", "Goodbye!");
  // A calling script learns whether the job it asked for was done, and its
  // log written whole to the last line.
  return done && !ZConsole::LogFileFailed() ? 0 : 1;
}
