#ifndef VORNAK_SHELL_DUNGEONSCRIPTREADER_H
#define VORNAK_SHELL_DUNGEONSCRIPTREADER_H

class Dungeon;
class ScriptSource;
class UIScreen;
class ZFile;

// Reads a dungeon description text from the cursor of `in` to its end into
// the dungeon: map changes, tiles, objects with default fields, map lists and
// the starting position. Lines it does not know are skipped. A screen, when
// given, hears of every map change through its "MAP" window. A NUL byte ends
// the reading with a message: the file is no text. False for a null dungeon
// or file and for a NUL byte.
bool ReadDungeonScript(Dungeon* dungeon, ZFile* in, UIScreen* screen);
// The same from the next line of a script source (a file read line by line);
// false also when the file can't be read further. Null for neither.
bool ReadDungeonScriptSource(Dungeon* dungeon, ScriptSource* source, UIScreen* screen);

#endif
