#ifndef VORNAK_MUI_UIEDITORCOMMANDS_H
#define VORNAK_MUI_UIEDITORCOMMANDS_H

// The editor commands: parameterless operations on the dungeon and map that
// the map window shows (every map element of the current screen that shows
// a dungeon; ServerUI's screen is not used). Without a map window they act
// on the shell's current dungeon at map 0. The map-stepping commands change
// the windows' own "MAP", each within the maps of the dungeon it shows, and
// fail when no window shows a dungeon. A command that has nothing to act on
// or could not do its work prints why and gives false.
typedef bool (*tUIEditorCommand)();

// A new Dungeon Master II dungeon of one 32 x 32 map becomes current; the map
// windows show its map 0. Without a window it is only made current.
bool _UI_CreateBlank();
// The shown map's tileset number (high four bits of the wall-set byte of a
// Dungeon Master II map) becomes (number + 1) mod 6.
bool _UI_ShiftTileset();
// Brings the map number within 0 and the map count - 1.
bool _UI_ControlMapViewer();
bool _UI_ShowPreviousMap();
// The next map; the last map stays.
bool _UI_ShowNextMap();
// Loaders of fixed files; each makes its dungeon current, also one that did
// not load (what was read), shows its map 0, and gives false when the file
// could not be read or loaded whole.
bool _UI_LoadSkullkeep();
bool _UI_LoadCurrentSK();
bool _UI_LoadMasterConvertedSK();
bool _UI_LoadSKBeta();
bool _UI_LoadSaveGame();
// "vrk\master.script" is read as a dungeon description into a new Dungeon
// Master dungeon, which becomes current with the map windows on its map 0,
// the first (the import moves no window); false when the file can't be read
// whole or is empty, and the dungeon shown before stays, on its map.
bool _UI_LoadDMScripted();
// Writes a Dungeon Master II dungeon to "work\dungeon.dat"; false (with an
// error line) when there is none or it can't be made or written.
bool _UI_SaveCurrentSK();
bool _UI_FlushCurrentMap();
// False when the dungeon holds the most maps it can.
bool _UI_CreateNewMap();
bool _UI_JumpToLastMap();
bool _UI_JumpToFirstMap();

// The command of a name without its "_UI_" prefix ("SaveCurrentSK"); null
// for an unknown name.
tUIEditorCommand UI_FindEditorCommand(const char* name);

#endif
