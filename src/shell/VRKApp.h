#ifndef VORNAK_SHELL_VRKAPP_H
#define VORNAK_SHELL_VRKAPP_H

#include <cstdint>

#include "shell/VRKDynamicLib.h"
#include "shell/VornakCore.h"

// Fills the record with the defaults main starts from.
void VRKApp_InitParam(tApp_Param* param, int argc, char** argv);

// Reads the command line into the record; false when an option that takes a
// value ends the line (what came before it stays read).
bool VRKApp_ProcessArgs(tApp_Param* param);
bool VRKApp_MainLoop(tApp_Param* param);
// The modes "dm1x" and "dm2x"; false for missing arguments or a failed
// extraction.
bool VRKApp_DM2Extractor(tApp_Param* param);
// Reads the container `in` and extracts it under the directory `out`; true
// when the file and the pack were read and the tree was written.
bool Tester_LoadAndExportGraphicsdat(tApp_Param* param, const char* in, const char* out);

#endif
