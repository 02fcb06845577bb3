#ifndef VORNAK_EXPORT_RTCDUNGEON_H
#define VORNAK_EXPORT_RTCDUNGEON_H

#include "dungeon/Dungeon.h"

class ScriptSource;
class ZFile;

// The attribute and the cleaned value of the last line split by
// RTCDungeon::CleanRTCLine; each at most 255 characters, valid until the next
// split.
extern char* RTC_sLineAttribute;
extern char* RTC_sLineValue;

// A Return to Chaos dungeon definition: a text of sections opened by a line
// "[name]" ("Main Data", "Layout", "Items"), attribute lines KEY=(VALUE), one
// grid of '0' (wall) and '1' (floor) characters per level and item lines.
// Read are the party's entrance, the level sizes and offsets, walls and
// floors, and the stairs; everything else is read past.
class RTCDungeon : public Dungeon {
 public:
  static constexpr int kMaxLevel = 254;    // a 256th map could not be counted
  static constexpr int kMaxLevelSize = 32; // the largest level the model holds
  static constexpr int kMainDataLines = 13;

  RTCDungeon();
  ~RTCDungeon() override;

  // Reads the definition from the file's cursor onward into a model made
  // afresh; false for a null file, and, after a message naming the line, for
  // a line longer than 2,046 characters or holding a NUL byte, where the
  // reading stops (what was read before stays).
  bool Load(ZFile* file, bool continued) override;
  // Reads lines until one whose first token (delimiters '[', ']' and line
  // feed) is name; the next read starts after it. False when none is found.
  bool GotoSection(const char* name);
  // Splits an attribute line KEY=(VALUE) into RTC_sLineAttribute and
  // RTC_sLineValue (cut to 255 characters each); the line is modified.
  bool CleanRTCLine(char* line);

 private:
  void Reset();
  bool ReadLine();
  void ReadMainData();
  void ReadLayout();
  void ReadItems();

  ScriptSource* xSource = nullptr;  // the lines of the file, only during Load
  bool bRefused = false;            // a line was refused: the reading stopped
  char* sLine = nullptr;            // the line buffer, only during Load
};

#endif
