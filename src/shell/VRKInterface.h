#ifndef VORNAK_SHELL_VRKINTERFACE_H
#define VORNAK_SHELL_VRKINTERFACE_H

class Dungeon;
class UIScreen;
class ZFile;
class VRKConsole;

// The engine number that picks a dungeon class and the directories of the
// game data tree. 8 to 10 name nothing.
enum tGameEngine {
  GAMEENGINE_DM1 = 0,
  GAMEENGINE_DM1CSB = 1,
  GAMEENGINE_DM1TQ = 2,
  GAMEENGINE_DM2SK = 3,
  GAMEENGINE_EOB1 = 4,
  GAMEENGINE_EOB2LDM = 5,
  GAMEENGINE_EOB3AMD = 6,
  GAMEENGINE_LOL1TOC = 7,
  GAMEENGINE_RTC = 11
};

// The machine directory of the game data tree, 0 to 17.
enum tSystemPlatform {
  SYSTEMPLATFORM_ST = 0,
  SYSTEMPLATFORM_AMIGA = 2,
  SYSTEMPLATFORM_PC = 3,
  SYSTEMPLATFORM_VRK = 17
};

// The standard dungeon files, 0 to 19.
enum tStandardMap {
  STANDARDMAP_MASTER = 0,
  STANDARDMAP_CHAOS = 3,
  STANDARDMAP_SKULLKEEP = 4,
  STANDARDMAP_LEVEL1 = 16,
  STANDARDMAP_LOL_LEVEL1 = 19
};

// The standard data files, 0 and 1.
enum tStandardData { STANDARDDATA_GRAPHICS = 0, STANDARDDATA_SONGLIST = 1 };

// The shell's access to the current dungeon, the current screen and the
// console object, to dungeons loaded by engine and to the standard file names
// of the game data tree. Only its static operations are used.
class VRKInterface {
 public:
  VRKInterface() = default;
  virtual ~VRKInterface() = default;

  // Replaces the console object and clears the current screen.
  static bool Init();
  // False without a console object, and when its thread did not start.
  static bool StartConsole();
  static bool StopConsole();
  static VRKConsole* GetConsole();

  // Stores the screen (null too); true for a non-null one.
  static bool SetCurrentScreen(UIScreen* screen);
  static UIScreen* GetCurrentScreen();
  static bool SendParameterToScreen(const char* name, void* value, bool all);
  // A new screen with one map element; not made current.
  static UIScreen* CreateStandardMapScreen();
  static bool BuildScreen();

  // The path of a standard dungeon file or data file, with '\' separators, in
  // a buffer that the next call overwrites; "" for an index without a name.
  static const char* BuildStandardFilename(tGameEngine engine, tSystemPlatform platform,
                                           tStandardMap map);
  static const char* BuildStandardDataFilename(tGameEngine engine, tSystemPlatform platform,
                                               tStandardData data, const char* suffix);

  // The current dungeon belongs to the interface, which shares it with the
  // map elements it hands it to: a dungeon that the current one replaces is
  // destroyed then, or when the last element that shows it lets it go.
  static Dungeon* GetCurrentMasterDungeon();
  // A new dungeon becomes current and the interface's own; null changes
  // nothing and gives false.
  static bool SetDungeon(Dungeon* dungeon);
  // SetDungeon that also hands the dungeon to the map window.
  static bool ShowDungeon(Dungeon* dungeon);
  // These make their dungeon current and hand it to the map window, even
  // when the file could not be read.
  static Dungeon* CreateMasterDungeon();
  static Dungeon* LoadMasterDungeon(const char* path);
  // A savegame's dungeon part starts after its 42-byte header. *loaded, when
  // given, tells whether the file was read and loaded.
  static Dungeon* LoadSkullkeepDungeon(const char* path, bool savegame, bool* loaded = nullptr);
  // Takes the current dungeon from the map window; it is destroyed unless
  // another element shows it.
  static bool UnloadCurrentMasterDungeon();
  // A dungeon of the engine's class loaded from the file, whatever its Load
  // gave (*loaded, when given, tells what it gave); null when the file can't
  // be read or the engine has no class. Not made current: the caller owns it.
  static Dungeon* LoadDungeon(const char* path, tGameEngine engine, bool* loaded = nullptr);
  // The two imports of a dungeon description (ReadDungeonScript reads it):
  // neither moves a map window, so that which map is shown is the caller's
  // to say (the editor's command that loads "vrk\master.script" shows map
  // 0, the first).
  //
  // The text from the file's cursor, into the current dungeon; with none, a
  // new empty one is made current first. False when a line ends the reading
  // (a NUL byte: the file is no text); what the lines before it did stays.
  static bool ImportScript(ZFile* in);
  // A description file, read as a text line by line into a new first-game
  // dungeon, which is made current once the file was read whole. A file that
  // can't be opened, is empty or can't be read whole is named with the
  // reason (one "ERROR:" line), and the current dungeon stays as it was. The
  // caller makes the file an input of its job.
  static bool ImportScriptFile(const char* path);
};

#endif
