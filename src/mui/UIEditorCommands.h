#ifndef VORNAK_MUI_UIEDITORCOMMANDS_H
#define VORNAK_MUI_UIEDITORCOMMANDS_H

// The editor commands: parameterless operations on the shell's current
// dungeon and the event service's current map number. "The map window" of a
// command is every map element of the current screen (ServerUI's screen is not
// used): the commands give it the map number as "MAP" and new dungeons as
// "DUNGEON". No map number is ever set below 0.
typedef bool (*tUIEditorCommand)();

// A new Dungeon Master II dungeon of one 32 x 32 map becomes current, at map 0.
bool _UI_CreateBlank();
// The current map's tileset number (high four bits of the wall-set byte of a
// Dungeon Master II map) becomes (number + 1) mod 6.
bool _UI_ShiftTileset();
// Brings the map number within 0 and the map count - 1.
bool _UI_ControlMapViewer();
bool _UI_ShowPreviousMap();
// The next map, at most 255 and at most the last map of the current dungeon.
bool _UI_ShowNextMap();
// Loaders of fixed files; each resets the map number to 0.
bool _UI_LoadSkullkeep();
bool _UI_LoadCurrentSK();
bool _UI_LoadMasterConvertedSK();
bool _UI_LoadSKBeta();
bool _UI_LoadSaveGame();
// An empty Dungeon Master dungeon becomes current and "vrk\master.script" is
// read into it as a dungeon description.
bool _UI_LoadDMScripted();
// Writes a current Dungeon Master II dungeon to "work\dungeon.dat"; false
// (with an error line) when it can't be made or written, true otherwise,
// also when there is nothing to save.
bool _UI_SaveCurrentSK();
bool _UI_FlushCurrentMap();
bool _UI_CreateNewMap();
bool _UI_JumpToLastMap();
bool _UI_JumpToFirstMap();

// The command of a name without its "_UI_" prefix ("SaveCurrentSK"); null
// for an unknown name.
tUIEditorCommand UI_FindEditorCommand(const char* name);

#endif
