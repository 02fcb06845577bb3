#ifndef VORNAK_CORE_SCRIPTSOURCE_H
#define VORNAK_CORE_SCRIPTSOURCE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/ZFile.h"

// The lines of a text script or table: a file read a piece at a time (never
// whole, so that a script costs the memory of one piece and one line however
// large the file is), or text held in a ZFile (written in memory), from its
// cursor.
//
// A line ends at "\n", "\r\n" or a lone "\r" (old Mac text); the last line
// needs no end. A NUL byte is no text: the line that holds it is given as
// kNulByte and nothing after it is read. A UTF-8 byte-order mark (EF BB BF,
// which Windows editors write before UTF-8 text) at the very start of the
// file is no part of its first line.
class ScriptSource {
 public:
  // Where lines end: at any of the three ends, or (for the texts whose lines
  // keep their carriage return) at "\n" only.
  enum class tLineEnds { kAny, kLineFeed };

  enum class tLine {
    kLine,      // a line of at most the length asked for
    kTooLong,   // a longer line: its first characters are given, the rest is skipped
    kNulByte,   // a NUL byte in the line (GetNulColumn); the source ends here
    kEnd,       // no more lines
    kReadError  // the file could not be read further; the source ends here
  };

  // The size of the pieces a file is read in.
  static constexpr size_t kPieceSize = 64 * 1024;

  // The longest line of each kind of text, its end not counted: what its
  // reader passes to Next, and what its messages name.
  // A command script.
  static constexpr size_t kScriptLineLength = 1019;
  // A semicolon table: a script's limit, so that a table that a script
  // writes reads back.
  static constexpr size_t kTableLineLength = kScriptLineLength;
  // A dungeon description ("vrk\master.script").
  static constexpr size_t kDescriptionLineLength = 1023;
  // A line typed at the console (read a byte at a time, not through Next).
  static constexpr size_t kConsoleLineLength = 511;
  // An item map ("_graphics.map"): a carriage return before its line feed
  // is text, and counts.
  static constexpr size_t kItemMapLineLength = 1021;
  // An RTC dungeon text.
  static constexpr size_t kRTCLineLength = 2046;

  explicit ScriptSource(size_t pieceSize = kPieceSize);
  // The bytes of a ZFile from its cursor, which follows the lines taken; the
  // file stays the caller's. The name and directory are those of the path it
  // was read from, if any.
  explicit ScriptSource(ZFile* memory, tLineEnds ends = tLineEnds::kAny);
  ~ScriptSource();
  ScriptSource(const ScriptSource&) = delete;
  ScriptSource& operator=(const ScriptSource&) = delete;

  // Opens a script file, an input of the job. False, after saying why, for
  // no name, a name that is no readable regular file ("Can't open file ...")
  // and an empty file ("Script <path> is empty, nothing run").
  bool Open(const char* path);
  // Opens a text file of another kind, named in messages by its path with
  // '/', and gives its size; with a role, the file is an input of the job in
  // that role. False, after "Can't open file <path>" (with the reason for
  // what is no file), when it can't be read, and after the line empty says
  // when it is empty.
  bool OpenText(const char* path, const char* role, const ZFile::tEmptyFile& empty, uint64_t* size);

  // The next line, without its end, into *line: at most maxLength characters.
  tLine Next(std::string* line, size_t maxLength);
  // Why a line that Next gave as got, asked for with maxLength, is not read:
  // "line 3 is longer than 510 characters", "line 3 holds a NUL byte at
  // column 7", "the file can't be read past line 2"; empty for a line read.
  std::string WhyNotRead(tLine got, size_t maxLength) const;

  // The script's path as messages give it ('\\' read as '/'), "(in memory)"
  // for a script that no path named.
  const std::string& GetName() const { return name_; }
  // True when a path names the script (a file, or a file read into memory).
  bool HasPath() const { return named_; }
  // The directory of the script, "." when its path names none.
  const std::string& GetDirectory() const { return directory_; }
  // The column (from 1) of the NUL byte of the last kNulByte line.
  size_t GetNulColumn() const { return nulColumn_; }
  // The number (from 1) of the last line Next gave, kEnd not counted: 64
  // bits, so that a script of more than 2^31 lines names its lines right.
  uint64_t GetLineNumber() const { return lineNumber_; }
  // Counts lines as given without reading them, so that the lines that
  // follow are numbered past them: a test's way to number lines beyond what
  // it could write.
  void SkipLineNumbers(uint64_t count) { lineNumber_ += count; }

 private:
  void Close();
  // Opens the file as named, an input of the job in role (if any); false,
  // after saying why, when it can't be read or is empty.
  bool OpenFile(const char* path, const char* role, const ZFile::tEmptyFile& empty, uint64_t* size);
  // The next byte, or -1 at the end (or when the file can't be read).
  int Take();
  int Peek();
  bool Fill();
  tLine NextLine(std::string* line, size_t maxLength);
  bool IsLineEnd(int c) const { return c == '\n' || (c == '\r' && ends_ == tLineEnds::kAny); }
  void SetPath(const std::string& path);

  std::FILE* file_ = nullptr;
  ZFile* memory_ = nullptr;
  std::vector<uint8_t> piece_;
  const uint8_t* next_ = nullptr;
  const uint8_t* end_ = nullptr;
  tLineEnds ends_ = tLineEnds::kAny;
  bool atFileStart_ = true;  // no byte of the file taken yet
  bool stopped_ = false;
  bool readError_ = false;
  size_t nulColumn_ = 0;
  uint64_t lineNumber_ = 0;
  std::string name_ = "(in memory)";
  bool named_ = false;
  std::string directory_ = ".";
};

#endif
