#ifndef VORNAK_MUI_SHELLHOOKS_H
#define VORNAK_MUI_SHELLHOOKS_H

class BlitSurface;
class Dungeon;
class GImage;
class UIScreen;
class ZFile;

// What the editor front end shows of the core information.
struct tUICoreInfo {
  int iVersionMajor;
  int iVersionMinor;
  const char* sRevision;
  int iBuild;
  int iCoreCode;
  const char* sCodeName;
};

// The operations of the application shell that the editor front end calls.
// The front end sits below the shell and includes none of its headers: the
// shell fills this record instead. Every hook may stay null; the front end
// then does without it (no call, nothing shown, nothing run).
struct tShellHooks {
  // The core's version; without it the version reads 0.00 with no revision.
  tUICoreInfo (*GetCoreInfo)();
  // The console prompt ("VRK:>"); without it the prompt is empty.
  const char* (*GetPrompt)();
  // The user's name; without it the name is empty.
  const char* (*GetUserName)();
  // Starts the one-shot GUI initialisation.
  bool (*InitGUI)();
  // Tileset-tile slot i, or null.
  BlitSurface* (*GetTilesetTile)(unsigned int i);
  // The current dungeon of the editor, or null.
  Dungeon* (*GetCurrentDungeon)();
  // Runs a command script held in the file, in the calling thread; the file
  // stays the caller's.
  bool (*RunScript)(ZFile* script);
  // Runs the command script file at path, read line by line, in the calling
  // thread; a file that can't be read is reported and fails.
  bool (*RunScriptFile)(const char* path);
  // The 16 tile pictures of tileset i of a map project (the map element's
  // "PROJECT"), or null when it has none.
  GImage** (*GetProjectTileset)(void* project, unsigned int i);
  // The current screen, or null.
  UIScreen* (*GetCurrentScreen)();
  // A new dungeon becomes the current one and the map elements show it; the
  // shell owns it from then on, and destroys it once it is replaced and no
  // map element shows it. False for null.
  bool (*ShowDungeon)(Dungeon* dungeon);
  // Read a Dungeon Master II dungeon file (a savegame with the flag), or make
  // an empty Dungeon Master dungeon, make it current and hand it to the map
  // elements; the dungeon, also when the file could not be read. *loaded,
  // when given, tells whether the file was read and loaded whole.
  Dungeon* (*LoadSkullkeepDungeon)(const char* path, bool savegame, bool* loaded);
  Dungeon* (*CreateMasterDungeon)();
  // Reads a dungeon description file, line by line, into a new first-game
  // dungeon, which becomes the current one and the map elements' once the
  // file was read whole; false, after saying why, when it can't be read
  // whole, and the current dungeon stays. No map window moves: the caller
  // shows the map it wants (the editor's command, map 0).
  bool (*ImportScriptFile)(const char* path);
  // The path of a standard game dungeon file (4: the Dungeon Master II one).
  const char* (*BuildFilepath)(int which);
  // Counts a console command that failed (an editor command that failed or
  // is unknown) against the session, as a failed script counts.
  void (*NoteFailedCommand)();
};

// The one record of hooks of the process. The shell installs it before any
// service starts; the services read a copy whenever they need one.
class ShellHooks {
 public:
  static void Install(const tShellHooks& hooks);
  static tShellHooks Get();

  // The hooked values, with the defaults of a missing hook.
  static tUICoreInfo CoreInfo();
  static const char* Prompt();
  static const char* UserName();
  // Null without the hook or a project.
  static GImage** ProjectTileset(void* project, unsigned int i);
  // Nothing without the hook.
  static void NoteFailedCommand();
};

#endif
