#ifndef VORNAK_SHELL_DUNGEONSCRIPTREADER_H
#define VORNAK_SHELL_DUNGEONSCRIPTREADER_H

class Dungeon;
class ScriptSource;
class ZFile;

// Reads a dungeon description text from the cursor of `in` to its end into
// the dungeon: map changes, tiles, objects with default fields, map lists and
// the starting position. Lines it does not know are skipped. A line is read
// whole or not at all: a NUL byte (the file is no text), a line longer than
// ScriptSource::kDescriptionLineLength (1,023) characters, and a statement
// of more than 32 words or with a word longer than 63 characters end the
// reading with a message naming the line. So does a number that the dungeon
// can't hold, named with its word: a map outside 0-254 (the number of maps
// is one byte), a coordinate outside the 32 x 32 grid, a list entry outside
// 0-255 or past the fifteen a list holds, a number that does not fit an int.
// A word that holds no number reads 0. False for a null dungeon or file and
// for such a line; what the lines before it did stays. The reading changes
// the dungeon only: which of its maps a window shows is its caller's to say.
bool ReadDungeonScript(Dungeon* dungeon, ZFile* in);
// The same from the next line of a script source (a file read line by line);
// false also when the file can't be read further. Null for neither.
bool ReadDungeonScriptSource(Dungeon* dungeon, ScriptSource* source);

#endif
