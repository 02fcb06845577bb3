// The command-script interpreter: line reading, word splitting, the block
// switches and the statements.
#include "shell/VRKScript.h"
#include "shell/VRKScript_Internal.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "dungeon/SkullExe.h"
#include "dungeon/SkullkeepDungeon.h"
#include "gdat/ENT1.h"
#include "mui/ServerGFX.h"
#include "shell/EOBApp_Tools.h"
#include "shell/VRKApp.h"
#include "shell/ScriptLine.h"
#include "shell/VRKInterface.h"
#include "shell/VornakCore.h"

using namespace vrkscript;

namespace {

const int kMapWindowWidth = 800;
const int kMapWindowHeight = 600;

thread_local int tNesting = 0;

struct tNestingScope {
  tNestingScope() { tNesting++; }
  ~tNestingScope() { tNesting--; }
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string Cut(const std::string& word, size_t capacity) { return word.substr(0, capacity); }

}  // namespace

namespace vrkscript {

bool WriteOutput(ZFile* out, const std::string& path) {
  if (out->WriteFile(path.c_str())) return true;
  ZConsole::Error("Can't write file %s\n", path.c_str());
  return false;
}

// A number field: ".." the previous number, "++" the previous plus one, else
// a number word.
int NumberField(const std::string& field, int previous) {
  if (field == "..") return previous;
  if (field == "++") return previous + 1;
  return CleanInteger(field.c_str());
}

std::string CleanedCopy(const std::string& word, char* (*clean)(char*)) {
  std::vector<char> buffer(word.begin(), word.end());
  buffer.push_back('\0');
  return clean(buffer.data());
}

}  // namespace vrkscript

bool VRKScript__ResetImgParams(tImageXParams* params) {
  if (params == nullptr) return false;
  std::memset(params->flags, 0, sizeof(params->flags));
  return true;
}

// Drops one double quote at the start and one at the end.
static char* Unquote(char* word) {
  size_t n = std::strlen(word);
  if (n > 0 && word[0] == '"') {
    std::memmove(word, word + 1, n);
    n--;
  }
  if (n > 0 && word[n - 1] == '"') word[n - 1] = '\0';
  return word;
}

char* CleanString(char* word) {
  if (word == nullptr) return nullptr;
  Unquote(word);
  for (char* p = word; *p != '\0'; p++) {
    if (*p == '_') *p = ' ';
  }
  return word;
}

char* CleanFilename(char* word) {
  if (word == nullptr) return nullptr;
  Unquote(word);
  char* to = word;
  for (const char* from = word; *from != '\0'; from++) {
    *to++ = *from;
    if (from[0] == '\\' && from[1] == '\\') from++;
  }
  *to = '\0';
  return word;
}

int CleanInteger(const char* word) {
  if (word == nullptr) return 0;
  if (word[0] == '0' && word[1] == 'x') {
    uint32_t value = 0;
    for (const char* p = word + 2; *p != '\0'; p++) {
      uint32_t digit = 0;
      if (*p >= '0' && *p <= '9') digit = static_cast<uint32_t>(*p - '0');
      else if (*p >= 'a' && *p <= 'f') digit = static_cast<uint32_t>(*p - 'a' + 10);
      else if (*p >= 'A' && *p <= 'F') digit = static_cast<uint32_t>(*p - 'A' + 10);
      value = value * 16 + digit;
    }
    return static_cast<int>(value);
  }
  return std::atoi(word);
}

VRKScript::VRKScript() = default;

VRKScript::~VRKScript() = default;

bool VRKScript::SetMode(uint32_t bits, bool on) {
  if (on) mode_ |= bits;
  else mode_ &= ~bits;
  return true;
}

bool VRKScript::AssociateGraphicsdat(GDAT* container) {
  container_ = container;
  return container != nullptr;
}

bool VRKScript::AssociateExe(SkullExe* executable) {
  executable_ = executable;
  executableRead_ = executable != nullptr;
  return executable != nullptr;
}

bool VRKScript::AssociateScript(ZFile* script) {
  script_ = script;
  return script != nullptr;
}

bool VRKScript::AssociateScriptAndExecute(ZFile* script) {
  AssociateScript(script);
  Execute();
  return true;
}

bool VRKScript::Execute() {
  if (script_ == nullptr) return false;
  if ((mode_ & kScriptNeedsContainer) != 0 && container_ == nullptr) return false;
  if ((mode_ & kScriptNeedsExecutable) != 0 && executable_ == nullptr) return false;
  if (tNesting >= kMaxNesting) {
    ZConsole::Error("%s", kTooDeep);
    return false;
  }
  tNestingScope nesting;

  tRun run;
  run.entryMode = container_ != nullptr;
  const char* directory = script_->GetPathName();
  directory_ = directory != nullptr && directory[0] != '\0' ? directory : ".";

  char line[kLineBuffer];
  while (ReadScriptLine(script_, line, sizeof(line))) {
    bool finished = false;
    bool result = RunLine(run, line, &finished);
    if (finished) return result;
  }
  return true;
}

void VRKScript::ParseLine(const tRun& run, const char* text, tLine* line) {
  // The words whole; every buffer takes its own cut of them.
  const std::vector<std::string> tokens = SplitScriptWords(text, IsBlank);
  std::string* w = line->w;
  for (int i = 0; i < kWords && i < static_cast<int>(tokens.size()); i++)
    w[i] = Cut(tokens[i], i < 2 ? kStatementWord : kArgumentWord);
  auto token = [&](size_t i) { return i < tokens.size() ? tokens[i] : std::string(); };

  if (run.entryMode) {
    // add entry <w2> category <c> index <i> type <t> internal <e1> <e2> <e3> value <v> <flag>:
    // each literal word must stand in its place for the fields after it.
    if (token(2) == "category") {
      line->category = Cut(token(3), kNumberField);
      if (token(4) == "index") {
        line->index = Cut(token(5), kNumberField);
        if (token(6) == "type") {
          line->type = Cut(token(7), kTypeField);
          if (token(8) == "internal") {
            line->e1 = Cut(token(9), kNumberField);
            line->e2 = Cut(token(10), kNumberField);
            line->e3 = Cut(token(11), kNumberField);
            if (token(12) == "value") {
              line->value = Cut(token(13), kValueWord);
              line->flag = Cut(token(14), kFlagWord);
            }
          }
        }
      }
    }
  } else if (run.executableBlock) {
    if (!w[2].empty()) line->index = Cut(w[2], kNumberField);
    if (!w[3].empty()) line->type = Cut(w[3], kTypeField);
    if (!w[4].empty()) line->value = Cut(w[4], kValueWord);
  } else {
    line->value = Cut(w[2], kValueWord);
  }
}

bool VRKScript::RunLine(tRun& run, char* text, bool* finished) {
  VRKScript__ResetImgParams(&run.imageOptions);
  if (text[0] == '-' && text[1] == '-') return true;

  tLine line;
  ParseLine(run, text, &line);
  if (!line.category.empty())
    run.entry.category = static_cast<uint8_t>(NumberField(line.category, run.previousCategory));
  const std::string* w = line.w;
  const std::string& value = line.value;
  if (RunExecutableStatement(run, line)) return true;
  bool result = true;
  if (RunContainerStatement(run, line, finished, &result)) return result;

  const std::string& w1 = w[0];
  const std::string& w2 = w[1];

  if (w1 == "run" && w2 == "script") {
    ZFile nested;
    nested.ReadFile(value.c_str(), true);
    VRKScript inner;
    inner.SetMode(kScriptRunner, true);
    inner.AssociateScriptAndExecute(&nested);
  }
  if (w1 == "use" && w2 == "dng2") {
    run.executableBlock = false;
    run.entryMode = false;
    run.mapBlock = false;
    if (!w[2].empty()) {
      dungeon_ = std::make_unique<SkullkeepDungeon>();
      ZFile file;
      dungeonRead_ = file.ReadFile(w[2].c_str(), true) && dungeon_->Load(&file, false);
    }
  }
  if (w1 == "use" && w2 == "vornak") {
    run.mapBlock = true;
    run.entryMode = false;
    run.executableBlock = false;
    // The editor's size: the map panel reaches x 784 and y 594.
    ServerGFX::Init(kMapWindowWidth, kMapWindowHeight, 16, false);
  }
  if (w1 == "extract" && w2 == "datapack") {
    run.executableBlock = false;
    run.entryMode = false;
    run.mapBlock = false;
    if (!w[2].empty()) {
      ZConsole::Print("extracting..\n");
      tEOBExtractMode mode = eEOBExtractMode_EOB;
      if (w[4] == "aesop") mode = eEOBExtractMode_AESOP;
      else if (w[4] == "lol") mode = eEOBExtractMode_LOL;
      EOBApp_FullDataExtractor(w[2].c_str(), mode);
    }
  }
  if (w1 == "end" && w2 == "dng2") {
    if (!w[2].empty() && dungeon_) {
      if (!dungeonRead_) {
        ZConsole::Error(kInputFailed, w[2].c_str());
      } else {
        ZFile out;
        if (dungeon_->Save(&out, false)) WriteOutput(&out, w[2]);
      }
    }
  }
  if (w1 == "end" && w2 == "vornak") run.mapBlock = false;
  if (w1 == "quickload" && w2 == "dungeon" && run.mapBlock) {
    tGameEngine engine = GAMEENGINE_DM1;
    if (w[3] == "sk") engine = GAMEENGINE_DM2SK;
    else if (w[3] == "eob") engine = GAMEENGINE_EOB1;
    else if (w[3] == "lol") engine = GAMEENGINE_LOL1TOC;
    VornakCore::QuickStartLoadedDungeon(Cut(w[2], kPathWord).c_str(), engine);
  }
  if (w1 == "set" && w2 == "variable") {
    // The name and the value are read and have no effect.
  }
  if (w1 == "file" && w2 == "create") {
    run.output = std::make_unique<ZFile>();
  }
  if (w1 == "file" && w2 == "append" && run.output) {
    uint16_t word = static_cast<uint16_t>(CleanInteger(w[3].c_str()));
    uint8_t bytes[2] = {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)};
    run.output->WriteFrom(bytes, sizeof(bytes));
  }
  if (w1 == "file" && w2 == "end" && run.output) {
    std::string path = directory_ + "/" + CleanedCopy(w[2], CleanString) + ".bin";
    run.output->EndWrite();
    WriteOutput(run.output.get(), path);
    run.output.reset();
  }
  if (w1 == "unmerge" && w2 == "gdat2") {
    bool isStatic = false;
    std::string selector = w[4];
    if (w[4] == "static" || w[4] == "dynamic") {
      isStatic = w[4] == "static";
      selector = w[5];
    }
    int unmergeCategory = -1;
    int unmergeType = -1;
    if (selector.compare(0, 3, "cat") == 0 && selector.size() >= 3) {
      unmergeCategory = selector.size() > 3 && selector[3] == '?' ? -1 : std::atoi(selector.c_str() + 3);
    } else if (selector == "text") {
      unmergeType = 5;
    }
    GDAT2_Unmerger(w[2].c_str(), w[3].c_str(), unmergeCategory, unmergeType, isStatic, false);
  }
  if (w1 == "BREAKPOINT") {
    ZConsole::CPrint(1, 7, 2, "Script: Breakpoint intercepted\n");
    ZConsole::ResetColor();
  }
  return true;
}
