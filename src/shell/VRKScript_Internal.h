#ifndef VORNAK_SHELL_VRKSCRIPT_INTERNAL_H
#define VORNAK_SHELL_VRKSCRIPT_INTERNAL_H

// What the units of the command-script interpreter share: the word
// capacities, the messages, the state of one run and the words of one line.
#include <cstdint>
#include <memory>
#include <string>

#include "core/ScriptSource.h"
#include "core/ZFile.h"
#include "core/ZJob.h"
#include "gdat/ENT1.h"
#include "gdat/GDAT.h"
#include "shell/VRKScript.h"

namespace vrkscript {

// Capacities of the word buffers of one line, terminating zero not counted.
constexpr size_t kLineLength = ScriptSource::kScriptLineLength;
constexpr size_t kArgumentWord = 255;   // words 3 to 9
constexpr size_t kValueWord = 127;
constexpr size_t kNumberField = 7;  // category, index, e1, e2, e3
constexpr size_t kTypeField = 31;
constexpr size_t kFlagWord = 63;
constexpr size_t kVariableWord = 63;  // name and value of set variable
constexpr int kWords = 9;

inline const char* const kNoContainer = "Script: no container to add entry to\n";
inline const char* const kTooDeep = "Script: scripts nested too deeply (limit 16)\n";
inline const char* const kInputFailed = "Script: %s not written: its input failed\n";

// What became of a statement.
enum class tOutcome {
  kNotMine,  // the line is not this statement
  kDone,
  kFailed,   // the cause is printed; the interpreter adds the script line
  kRefused,  // refused with a message that names the script line
};

// Writes a statement's output whole; false, after saying why, when it is an
// input of the job or can't be written.
bool WriteOutput(ZFile* out, const std::string& path);
// A number field: ".." the previous number, "++" the previous plus one, else
// a number word.
int NumberField(const std::string& field, int previous);
// A copy of the word passed through one of the cleaners.
std::string CleanedCopy(const std::string& word, char* (*clean)(char*));

}  // namespace vrkscript

// The state of one Execute call.
struct VRKScript::tRun {
  // The script's name as messages give it, and the number of the line run
  // (unsigned long long, as messages print it).
  std::string name;
  unsigned long long line = 0;
  bool entryMode = false;
  bool executableBlock = false;
  bool mapBlock = false;
  int previousCategory = -1;
  int previousIndex = -1;
  bool allRecords = false;
  tEntryData entry{};
  tImageXParams imageOptions{};
  std::unique_ptr<ZFile> output;
  // The container of create gdat2 ... end gdat2, and whether a merge into
  // it failed (it is then not written).
  std::unique_ptr<GDAT> created;
  std::string createdPath;
  bool createdBroken = false;
  // The containers merged into it, held as inputs until it is written or
  // dropped, whatever jobs end meanwhile.
  std::unique_ptr<ZJob> createdInputs;
  // Whether each statement is a job of its own: the lines of the parts
  // script of fastbuild gdat2 are part of that statement's job.
  bool statementJobs = true;
  // The job of the block open ("use dng2", "use skull_exe" or "use vornak"
  // to its "end"), which its statements are part of, and the block's word
  // ("dng2", "skull_exe", "vornak").
  std::unique_ptr<ZJob> block;
  std::string blockWord;
};

// The words of one line, whole; a statement whose words do not fit their
// buffers is refused before it runs.
struct VRKScript::tLine {
  std::string w[vrkscript::kWords];
  std::string category, index, type, e1, e2, e3, value, flag;
  size_t words = 0;  // the number of words on the line
};

#endif
