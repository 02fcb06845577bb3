#ifndef VORNAK_SHELL_VORNAKCORE_H
#define VORNAK_SHELL_VORNAKCORE_H

#include "shell/VRKDynamicLib.h"
#include "shell/VRKInterface.h"

class UIScreen;

// The standard library object of the core. It has no work of its own yet.
class VRKLibrary {
 public:
  VRKLibrary() = default;
  virtual ~VRKLibrary() = default;
  bool Init() { return false; }

 private:
  [[maybe_unused]] int iReserved = 0;
};

// Feature indexes of the features table.
enum eVRKFeature {
  eFeatureScript = 0,
  eFeatureExtractor = 1,
  eFeatureConsole = 2,
  eFeatureMapEditor = 3,
  eFeatureNetwork = 4,
  eFeatureCount = 18
};

// Support states of a feature; a feature is usable above eSupportDisabled.
enum eVRKSupport {
  eSupportNone = 0,
  eSupportDisabled = 1,
  eSupportPartial = 2,
  eSupportFull = 3
};

// The application core's identity and capability register.
class VornakCore {
 public:
  static const int kCoreCode = 9;
  static const int kVersionMajor = 0;
  static const int kVersionMinor = 90;
  static const int kBuild = 5;
  static const int kLibraryCount = 5;

  static bool Init();
  static tCoreInfo GetCoreInfo();

  static char* GetLibraryName(int i);
  static bool IsLibraryAvailable(int i);
  static char* GetLibraryVersionString(int i);

  static char* GetFeatureName(int f);
  static int GetFeatureSupportState(int f);
  static bool SetFeatureSupportState(int f, int state);
  static bool DisableFeature(int f);
  static char* GetFeatureSupportName(int state);
  static bool RestrictVersion(int major, int minor);

  static const char* GetPrompt();
  static char* GetUserName();
  static bool IsLibraryInit();
  static char* BuildFilepath(int which);

  // Starts the services and the console object, runs the start-up script and
  // then, unless the no-loop flag is set, the event loop in this thread; stops
  // everything when the loop has ended. False when a script of the session
  // (the start-up script, or one the console ran) could not be read or had a
  // statement that failed, or an editor command of the console failed, and
  // when the system refused the thread of a service that had something to
  // serve.
  static bool StartCoreEditor(tApp_Param* param);
  // Ends the session of a StartCoreEditor that has returned: the map element
  // of the last quick-load leaves the start-up screen and goes with its
  // project and dungeon, and the shell's current dungeon is released unless
  // something else still shares it. Nothing of the session stays allocated,
  // so that a host can unload the library after the call.
  static void EndSession();
  // Counts a script of the session that could not be read or had a failed
  // statement, or a console command that failed; any thread may call it.
  static void NoteFailedScript();
  static int GetFailedScripts();
  // A new job counts from 0.
  static void ResetFailedScripts();
  // Loads the dungeon for the engine, makes its project with the engine's
  // tilesets and puts a map element showing it on the start-up screen, then
  // draws the screen once. The screen shows one dungeon at a time: the
  // element of the previous quick-load gives up its slot to the new one and
  // is released with its project and dungeon. False when the dungeon could
  // not be read or did not load whole (the element is put on the screen all
  // the same, with what it holds).
  static bool QuickStartLoadedDungeon(const char* path, tGameEngine engine);
  // The screen the quick-loads add to: made by the first of StartCoreEditor
  // and QuickStartLoadedDungeon, and made the current screen then.
  static UIScreen* GetStartupScreen();
};

#endif
