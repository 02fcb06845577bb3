#include "core/ZConsole.h"
#include "core/ZSystem.h"
#include "shell/VRKApp.h"

int main(int argc, char** argv) {
  // Before anything is written: an interrupt leaves no temporary file.
  ZSystem::EndProgramOnInterrupt();
  tApp_Param param;
  VRKApp_InitParam(&param, argc, argv);
  ZConsole::Print("Starting Vornak by the Vornak developers (built %s %s)\n", __DATE__, __TIME__);
  const bool done = VRKApp_Entry(&param);
  ZConsole::Print("%s\n", "Goodbye!");
  // A calling script learns whether the job it asked for was done.
  return done ? 0 : 1;
}
