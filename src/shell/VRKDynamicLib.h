#ifndef VORNAK_SHELL_VRKDYNAMICLIB_H
#define VORNAK_SHELL_VRKDYNAMICLIB_H

// What a host program of the shared library VRKDynamicLib sees: the core
// information record, the start-up record and the three entries. The records
// have the natural layout of the platform (pointers are 64 bits wide on a
// 64-bit system) and are copied whole. This header includes nothing of the
// system, so that a host can take it alone.

#include <cstdint>

// The core information record, returned by value and copied whole.
struct tCoreInfo {
  int iCoreCode;
  const char* sCodeName;
  int iVersionMajor;
  int iVersionMinor;
  const char* sRevision;
  int iBuild;
  const char* sCompileDate;
  const char* sAuthor;
  float fVersionFMOD;
  float fVersionOpenAL;
  float fVersionSDL;
  float fVersionOpenGL;
  float fVersionLua;
};

// The start-up record. It is also what a host hands to the shared library, so
// the order and widths of its fields are fixed. The five strings are
// zero-filled heap blocks (or null) that VRKApp_Entry releases with free
// before it returns: a host allocates them with malloc or calloc and does not
// release them itself.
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

// The entries. VRKApp_Entry prints the start-up, runs the job of the record's
// mode (a host sets the mode, so that no arguments are read) and releases the
// record's strings; true when the job was done, false for a null record
// (which prints nothing), no mode, an option without its value, an unknown
// mode, a mode that can't start, or a job that failed. It returns once every
// thread it started has been joined, so that a host may unload the library
// right after. VRKPlugin_Entry prints ">> This is not a VRK Plugin";
// VRKApp_GetCoreInfo copies the core information into the record, false for
// null. The first two are exported under their plain names, the third under
// its C++ name.
extern "C" bool VRKApp_Entry(tApp_Param* param);
extern "C" bool VRKPlugin_Entry();
bool VRKApp_GetCoreInfo(tCoreInfo* info);

// The names a host looks up, and the types of what it finds.
#define VRKDYNAMICLIB_ENTRY "VRKApp_Entry"
#define VRKDYNAMICLIB_PLUGIN_ENTRY "VRKPlugin_Entry"
#define VRKDYNAMICLIB_GET_CORE_INFO "_Z18VRKApp_GetCoreInfoP9tCoreInfo"
typedef bool (*tVRKApp_Entry)(tApp_Param*);
typedef bool (*tVRKPlugin_Entry)();
typedef bool (*tVRKApp_GetCoreInfo)(tCoreInfo*);

#endif
