#ifndef VORNAK_SHELL_VRKSCRIPT_H
#define VORNAK_SHELL_VRKSCRIPT_H

#include <cstdint>
#include <memory>
#include <string>

#include "core/ZFile.h"
#include "gdat/ENT1.h"

class GDAT;
class ScriptSource;
class SkullExe;
class SkullkeepDungeon;

namespace vrkscript {
enum class tOutcome;
}

// Mode bits of a command script, combined with VRKScript::SetMode.
enum tScriptMode : uint32_t {
  kScriptNeedsContainer = 0x1000,   // Execute refuses to run without a bound container
  kScriptNeedsExecutable = 0x2000,  // Execute refuses to run without a bound executable
  kScriptRunner = 0x4000,           // set by every runner on the script it runs
};

// Options of a picture import: byte 0 vertical flip, byte 1 horizontal flip.
struct tImageXParams {
  uint8_t flags[3];
};

// Clears the three bytes; false for null.
bool VRKScript__ResetImgParams(tImageXParams* params);

// The word cleaners of the command language. Each works in place and returns
// its argument.
//   CleanString:   drops one '"' at the start and one at the end, then turns
//                  every '_' into a blank.
//   CleanFilename: drops the quotes the same way, then turns every doubled
//                  backslash into one.
char* CleanString(char* word);
char* CleanFilename(char* word);
// "0x..." is hexadecimal (each character after "0x" takes a digit place; a
// character that is no hex digit is worth 0); anything else is decimal as
// atoi. Null gives 0.
int CleanInteger(const char* word);

// Runs a command script: one statement a line, each recognised by its first
// two words. The statements build and write graphics containers, extract
// packs, convert and round-trip dungeons, edit the executable's tables, open
// the map window, write small binary files and run other scripts.
class VRKScript {
 public:
  // Scripts run inside scripts at most this deep in one thread, the
  // outermost included.
  static constexpr int kMaxNesting = 16;

  VRKScript();
  virtual ~VRKScript();
  VRKScript(const VRKScript&) = delete;
  VRKScript& operator=(const VRKScript&) = delete;

  bool SetMode(uint32_t bits, bool on);
  bool AssociateGraphicsdat(GDAT* container);
  // The image stays the caller's.
  bool AssociateExe(SkullExe* executable);
  // A script held in memory (written there, or read whole), run from its
  // cursor; false for null.
  bool AssociateScript(ZFile* script);
  // A script read line by line (a file opened with ScriptSource::Open); it
  // stays the caller's. False for null.
  bool AssociateScriptSource(ScriptSource* source);
  // Runs the bound script from its cursor; false when a precondition fails or
  // the run is nested too deeply, the export's result after export gdat2,
  // else true. A statement that fails says why and the run goes on with the
  // next line; GetFailedStatements counts them.
  bool Execute();
  // The statements of the last run that failed or were refused (an unknown
  // statement, missing or overlong words, an input not read, an output not
  // written), those of the scripts it ran included.
  int GetFailedStatements() const { return failed_; }

  // Edits creature-AI record index (every record when all is set) of the
  // bound executable: "binchar<n>" byte n (0-35), "armor" (at least 10),
  // "hp" (at least 1), "str". False without an executable or for a record
  // that is not there.
  bool ModifyAI(int index, const char* field, int value, bool all);
  // Edits spell record index (every record when all is set) with up to three
  // key/value pairs: "s4", "s3", "s2" runes, "difficulty", "skill", "type",
  // "result" and "flush" (the whole record zero). The index text is not read.
  // False without an executable or for a record that is not there.
  bool ModifySpell(bool all, int index, const char* indexText, const char* key1, const char* value1,
                   const char* key2, const char* value2, const char* key3, const char* value3);

  // Imports into the bound container, from files beside the script: a
  // picture (name.bmp; a found .png, .jpeg or .jpg does not decode), a WAV
  // sound, a raw ".bin" block, a text, and the entry's 16-bit value. False
  // without a container, for a file not found or not usable, and when the
  // container refuses the entry.
  bool ImportImage(tEntryData entry, const char* name, tImageXParams params);
  bool ImportSound(tEntryData entry, const char* name);
  bool ImportRawData(tEntryData entry, const char* name);
  bool ImportText(tEntryData entry, const char* text);
  bool ImportValue16bits(tEntryData entry);

  uint32_t GetMode() const { return mode_; }
  GDAT* GetGraphicsdat() const { return container_; }
  SkullExe* GetExe() const { return executable_; }
  SkullkeepDungeon* GetDungeon() const { return dungeon_.get(); }

 private:
  struct tRun;
  struct tLine;
  void ParseLine(const tRun& run, const char* text, tLine* line);
  // Runs one line; cut tells that it was longer than the line buffer. export
  // gdat2 sets *finished and its *result.
  vrkscript::tOutcome RunLine(tRun& run, const std::string& text, bool cut, bool* finished, bool* result);
  // Runs a script file (run script, fastbuild gdat2) with the mode bits and
  // the container; false when it can't be read (*read, when given, tells
  // which) or does not run. Its failed statements count as this run's.
  bool RunNested(const std::string& path, uint32_t mode, GDAT* container, bool* read = nullptr);
  // The executable statements and convert dungeon.
  vrkscript::tOutcome RunExecutableStatement(tRun& run, const tLine& line);
  bool ConvertDungeon(const std::string& input, const std::string& output);
  // The container statements.
  vrkscript::tOutcome RunContainerStatement(tRun& run, const tLine& line, bool* finished, bool* result);
  // The other statements.
  vrkscript::tOutcome RunOtherStatement(tRun& run, const tLine& line);
  // add entry: refused, with nothing imported, when its category or index
  // is one that the entry table can't hold.
  vrkscript::tOutcome AddEntry(tRun& run, const tLine& line);
  // Builds the container of a parts script and writes it whole; nothing is
  // written when a statement of the parts script failed.
  vrkscript::tOutcome FastBuild(const std::string& script, const std::string& output);
  bool ExportPages(const std::string& input, const std::string& directory);
  // Prints "Script <name> line <n>: <statement> refused: <why>".
  static vrkscript::tOutcome Refuse(const tRun& run, const tLine& line, const std::string& why);
  // The first word of the line that is longer than its buffer, described, or
  // nothing.
  static std::string LongWord(const tRun& run, const tLine& line);
  // "w1 w2" of the line.
  static std::string StatementName(const tLine& line);
  // "<script directory>/<name>.<extension>".
  std::string BesideScript(const std::string& name, const char* extension) const;
  // Reads a part beside the script through the size check of its kind
  // (naming an empty one, which makes no entry) and remembers it as an
  // input of the job.
  bool ReadPart(ZFile* file, const std::string& path, const ZFile::tHeadCheck& check) const;
  // Remembers a part found beside the script as an input of the job.
  void AddPartInput(const std::string& path) const;

  GDAT* container_ = nullptr;
  ScriptSource* source_ = nullptr;
  // The source of a script bound as a ZFile.
  std::unique_ptr<ScriptSource> memorySource_;
  SkullExe* executable_ = nullptr;
  // The dungeon of use dng2, released when a later use replaces it and when
  // the interpreter goes.
  std::unique_ptr<SkullkeepDungeon> dungeon_;
  // The image of use skull_exe, released when a later use replaces it and
  // when the interpreter goes; an image bound with AssociateExe stays the
  // caller's.
  std::unique_ptr<SkullExe> ownedExecutable_;
  uint32_t mode_ = 0;
  // The directory of the script being run ("." when its path names none).
  std::string directory_ = ".";
  // Whether the bound executable and the dungeon came from files that were
  // read and loaded: only then are they written back.
  bool executableRead_ = false;
  bool dungeonRead_ = false;
  int failed_ = 0;
};

#endif
