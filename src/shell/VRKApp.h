#ifndef VORNAK_SHELL_VRKAPP_H
#define VORNAK_SHELL_VRKAPP_H

#include <cstdint>

#include "shell/VornakCore.h"

// The start-up record. It is also what a host hands to the shared library, so
// the order and widths of its fields are fixed. The five strings are
// zero-filled heap blocks (or null) that VRKApp_Entry releases before it
// returns.
struct tApp_Param {
  uint32_t iArgc;
  char** sArgv;
  bool bNoLoop;          // "-soff": the UI loop is not entered
  char* sMode;           // "-m"
  char* sInputFile;      // "-fin"
  char* sOutputDir;      // "-dout"
  char* sSpare;          // set by nothing, released like the others
  char* sScript;         // "-sin"
  int32_t iVersionMajor; // "-v"
  int32_t iVersionMinor;
  bool bDSB;             // "-dsb"
  int32_t iImageScale;   // "-x1" to "-x9"
  uint32_t uBackgroundColor;  // "-bg #RRGGBB"
  bool bBackgroundGiven;
  int32_t iReserved[3];
  int32_t iSizeA;
  int32_t iSizeB;
};

// Fills the record with the defaults main starts from.
void VRKApp_InitParam(tApp_Param* param, int argc, char** argv);

bool VRKApp_ProcessArgs(tApp_Param* param);
bool VRKApp_MainLoop(tApp_Param* param);
// The modes "dm1x" and "dm2x"; false for missing arguments or a failed
// extraction.
bool VRKApp_DM2Extractor(tApp_Param* param);
// Reads the container `in` and extracts it under the directory `out`; true
// when the file and the pack were read and the tree was written.
bool Tester_LoadAndExportGraphicsdat(tApp_Param* param, const char* in, const char* out);

// Prints the start-up, runs the job of the mode and releases the record's
// strings. True when the job was done: false for no mode, an unknown mode, a
// mode that can't start, or a job that failed (main then exits 1).
extern "C" bool VRKApp_Entry(tApp_Param* param);
extern "C" bool VRKPlugin_Entry();
bool VRKApp_GetCoreInfo(tCoreInfo* info);

#endif
