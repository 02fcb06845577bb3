// The command-script interpreter: line reading, word splitting, the block
// switches and the statements.
#include "shell/VRKScript.h"
#include "shell/VRKScript_Internal.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ScriptSource.h"
#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "core/ZJob.h"
#include "dungeon/SkullExe.h"
#include "dungeon/SkullkeepDungeon.h"
#include "gdat/ENT1.h"
#include "mui/ServerGFX.h"
#include "platform/ZPlatform.h"
#include "shell/EOBApp_Tools.h"
#include "shell/ScriptLine.h"
#include "shell/VRKApp.h"
#include "shell/VRKInterface.h"
#include "shell/VornakCore.h"

using namespace vrkscript;

namespace {

const int kMapWindowWidth = 800;
const int kMapWindowHeight = 600;

// The depth is kept for each thread, so scripts running in two threads do not use up each other's
// kMaxNesting.
thread_local int tNesting = 0;

// Execute has several ways out once it has started, the early return of export gdat2 among them.
// The destructor takes the level back on each, so the count can't stay too high.
struct tNestingScope {
  tNestingScope() { tNesting++; }
  ~tNestingScope() { tNesting--; }
};

// The characters are compared one by one instead of through isspace, which may only be given
// values of unsigned char and EOF. Bytes above 127 in a script therefore do no harm here.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The statements of the language, by their first two words, with the number
// of words each needs (its own included) and the form it is written in.
struct tStatementForm {
  const char* w1;
  const char* w2;  // null: any second word
  // The least number of words RunLine accepts, with the two of the name counted. "run script"
  // alone has 2 words, needs 3 and is refused with the form as its message.
  size_t words;
  const char* form;
};

// RunLine looks every statement up here before a handler sees it, so a new statement needs a row
// as well as its handler. Where the count is lower than the form suggests, the handler itself
// deals with the words left out.
const tStatementForm kStatements[] = {
    {"run", "script", 3, "run script <file>"},
    {"use", "skull_exe", 2, "use skull_exe [<executable>]"},
    {"use", "dng2", 2, "use dng2 [<dungeon>]"},
    {"use", "vornak", 2, "use vornak"},
    {"extract", "datapack", 2, "extract datapack <directory> <any> [eob|aesop|lol]"},
    {"end", "skull_exe", 2, "end skull_exe [<output>]"},
    {"end", "dng2", 2, "end dng2 [<output>]"},
    {"end", "vornak", 2, "end vornak"},
    {"set", "variable", 2, "set variable <name> <value>"},
    {"quickload", "dungeon", 3, "quickload dungeon <file> [sk|eob|lol]"},
    {"modify", "ai", 5, "modify ai <index> <field> <value>"},
    {"modify", "spell", 4, "modify spell <index> <key> [<value>] (up to three keys)"},
    {"add", "entry", 2,
     "add entry category <c> index <i> type <t> internal <e1> <e2> <e3> value <v> [<flag>]"},
    {"file", "create", 2, "file create type <t>"},
    {"file", "append", 4, "file append <kind> <value>"},
    {"file", "end", 3, "file end <name>"},
    {"fastbuild", "gdat2", 4, "fastbuild gdat2 <script> <output>"},
    {"create", "gdat2", 3, "create gdat2 <output>"},
    {"end", "gdat2", 2, "end gdat2"},
    {"merge", "gdat2", 3, "merge gdat2 <file> [static]"},
    {"unmerge", "gdat2", 4, "unmerge gdat2 <input> <output> [static|dynamic] cat<n>|text"},
    {"flush", "gdat2", 4, "flush gdat2 category <n>"},
    {"set", "format", 3, "set format pcdos|pc9821"},
    {"export", "gdat2", 4, "export gdat2 <container> <directory> [html]"},
    {"convert", "dungeon", 6, "convert dungeon <input> <output> dm1 dm2"},
    {"BREAKPOINT", nullptr, 1, "BREAKPOINT"},
};

const tStatementForm* FindStatement(const std::string& w1, const std::string& w2) {
  for (const tStatementForm& form : kStatements) {
    // The null test has to come first, because comparing a std::string with a null pointer is
    // undefined.
    if (w1 == form.w1 && (form.w2 == nullptr || w2 == form.w2)) return &form;
  }
  return nullptr;
}

// The selector of unmerge: "cat<n>" a category (0 to 255), "cat?" every
// category, "text" the text entries.
bool UnmergeSelector(const std::string& word, int* category, int* type) {
  // On success only the selected field is set and the other keeps the caller's -1: "cat3" gives
  // category 3 and type -1, "text" gives category -1 and type 5, "cat?" leaves both at -1.
  if (word == "text") {
    *type = 5;
    return true;
  }
  if (word == "cat?") return true;
  // Four to six characters are "cat" and one to three digits, so atoi can't overflow below.
  // "cat300" passes this test and fails the one against 255.
  if (word.size() < 4 || word.size() > 6 || word.compare(0, 3, "cat") != 0) return false;
  if (word.find_first_not_of("0123456789", 3) != std::string::npos) return false;
  const int n = std::atoi(word.c_str() + 3);
  if (n > 255) return false;
  *category = n;
  return true;
}

// The name of file end is a block beside the script: one that climbs out
// (a ".." part), starts at the root or names a drive is not.
bool IsBlockName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) return false;
  size_t start = 0;
  for (;;) {
    const size_t end = name.find_first_of("/\\", start);
    // A part is compared whole, so "a..b" is accepted. For "a/../b" the first part is "a", the
    // next runs from 2 to 4 and is "..", and the name is turned down.
    if (name.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0) return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

// Where path leads once every link on it is followed, the last one too even
// when what it points to does not exist yet (a write would follow it).
std::filesystem::path Resolved(const std::string& path) {
  namespace fs = std::filesystem;
  // The overloads that take an error code are used, so a path that can't be looked up does not
  // throw out of the interpreter.
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(fs::path(ZPlatform::NativePath(path.c_str())), error);
  // Bounded as the system bounds a chain of links.
  const int kMaxLinks = 40;
  for (int i = 0; i < kMaxLinks && !error && fs::is_symlink(fs::symlink_status(resolved, error)); i++) {
    const fs::path target = fs::read_symlink(resolved, error);
    // A relative target counts from the directory that holds the link, not from the working
    // directory.
    resolved = fs::weakly_canonical(target.is_absolute() ? target : resolved.parent_path() / target, error);
  }
  return resolved;
}

// True when path, links followed, stays inside directory.
bool StaysInside(const std::string& path, const std::string& directory) {
  const std::filesystem::path relative = Resolved(path).lexically_relative(Resolved(directory));
  // For the directory /s, the path /s/a.bin gives "a.bin" and is inside, while /t/a.bin gives
  // "../t/a.bin" and is not. "." is the directory itself, and an empty result means that no
  // relative path leads there.
  return !relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
}

// The statements that open a block of statements, which is one job: "use"
// switches off any block open before it.
bool OpensBlock(const std::string& w1, const std::string& w2) {
  return w1 == "use" && (w2 == "dng2" || w2 == "skull_exe" || w2 == "vornak");
}

// A word as a message shows it: a long one is cut.
std::string Shortened(const std::string& word) {
  const size_t kShown = 40;
  return word.size() <= kShown ? word : word.substr(0, kShown) + "...";
}

}  // namespace

namespace vrkscript {

bool WriteOutput(ZFile* out, const std::string& path) {
  // The writer refuses an input of the job and says why it can't write.
  return out->WriteFile(path.c_str());
}

// A number field: ".." the previous number, "++" the previous plus one, else
// a number word.
int NumberField(const std::string& field, int previous) {
  // With a previous number of 7, ".." gives 7, "++" gives 8 and "0x10" gives 16. No range is kept
  // here: after category 254 a "++" gives 255, which AddEntry then refuses.
  if (field == "..") return previous;
  if (field == "++") return previous + 1;
  return CleanInteger(field.c_str());
}

// The cleaners write into their argument, so they get a copy and the word of the line stays as it
// was read. The pointer they return lies in the buffer and is turned into a string before the
// buffer goes.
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
    // Moving n bytes takes the closing zero along with the n - 1 characters that are left.
    std::memmove(word, word + 1, n);
    n--;
  }
  // The two quotes need not be a pair. A word that was a single quote is empty by now, and the
  // length test keeps this from reading before it.
  if (n > 0 && word[n - 1] == '"') word[n - 1] = '\0';
  return word;
}

char* CleanString(char* word) {
  if (word == nullptr) return nullptr;
  Unquote(word);
  for (char* p = word; *p != '\0'; p++) {
    // This also holds for names: "my_block" in file end becomes "my block", so a name cleaned this
    // way can't keep an underscore.
    if (*p == '_') *p = ' ';
  }
  return word;
}

char* CleanFilename(char* word) {
  if (word == nullptr) return nullptr;
  Unquote(word);
  char* to = word;
  // The write position never gets ahead of the read position, so the word can be shortened in
  // place. Four backslashes in a row become two, and three also become two.
  for (const char* from = word; *from != '\0'; from++) {
    *to++ = *from;
    if (from[0] == '\\' && from[1] == '\\') from++;
  }
  *to = '\0';
  return word;
}

int CleanInteger(const char* word) {
  if (word == nullptr) return 0;
  // Only a small x marks hexadecimal: "0X10" goes to atoi, which stops at the X and gives 0.
  if (word[0] == '0' && word[1] == 'x') {
    uint32_t value = 0;
    for (const char* p = word + 2; *p != '\0'; p++) {
      uint32_t digit = 0;
      if (*p >= '0' && *p <= '9') digit = static_cast<uint32_t>(*p - '0');
      else if (*p >= 'a' && *p <= 'f') digit = static_cast<uint32_t>(*p - 'a' + 10);
      else if (*p >= 'A' && *p <= 'F') digit = static_cast<uint32_t>(*p - 'A' + 10);
      // For "0x1F" the value is 1, then 1 * 16 + 15 = 31. Unsigned arithmetic wraps, so of more
      // than eight digits only the last eight count, and 0xFFFFFFFF comes back as -1.
      value = value * 16 + digit;
    }
    return static_cast<int>(value);
  }
  return std::atoi(word);
}

VRKScript::VRKScript() = default;

// Defined here and not in the header, where the classes held by the unique_ptr members are only
// declared: deleting them needs their full definitions.
VRKScript::~VRKScript() = default;

bool VRKScript::SetMode(uint32_t bits, bool on) {
  if (on) mode_ |= bits;
  else mode_ &= ~bits;
  return true;
}

// A bound container does more than receive entries: Execute then starts in entry mode and makes no
// jobs for single statements. Null unbinds it.
bool VRKScript::AssociateGraphicsdat(GDAT* container) {
  container_ = container;
  return container != nullptr;
}

bool VRKScript::AssociateExe(SkullExe* executable) {
  executable_ = executable;
  // An image bound by the caller counts as read, since no file of this interpreter stands behind
  // it.
  executableRead_ = executable != nullptr;
  return executable != nullptr;
}

bool VRKScript::AssociateScript(ZFile* script) {
  // The old source is deleted here, so source_ must be set again before anything uses it.
  memorySource_.reset(script != nullptr ? new ScriptSource(script) : nullptr);
  source_ = memorySource_.get();
  return script != nullptr;
}

bool VRKScript::AssociateScriptSource(ScriptSource* source) {
  memorySource_.reset();
  source_ = source;
  return source != nullptr;
}

// The script gets an interpreter of its own: its blocks, dungeon and open output file do not mix
// with those of the outer script. Only the container is shared, and only the failure count comes
// back.
bool VRKScript::RunNested(const std::string& path, uint32_t mode, GDAT* container, bool* read) {
  ScriptSource source;
  const bool opened = source.Open(path.c_str());
  // Set before the run, so that FastBuild can tell a script that could not be opened from one that
  // Execute turned down.
  if (read != nullptr) *read = opened;
  if (!opened) return false;
  VRKScript inner;
  inner.SetMode(mode, true);
  if (container != nullptr) inner.AssociateGraphicsdat(container);
  inner.AssociateScriptSource(&source);
  const bool ran = inner.Execute();
  // Added whatever Execute returned, because a script whose run counts as successful can still
  // hold failed statements.
  failed_ += inner.GetFailedStatements();
  return ran;
}

bool VRKScript::Execute() {
  if (source_ == nullptr) return false;
  if ((mode_ & kScriptNeedsContainer) != 0 && container_ == nullptr) return false;
  if ((mode_ & kScriptNeedsExecutable) != 0 && executable_ == nullptr) return false;
  // The checks above return before this, so a run they turn down leaves the count of the run
  // before it.
  failed_ = 0;
  // The count is that of the runs already active: the outermost sees 0, the sixteenth sees 15 and
  // runs, the next sees 16 and is refused. This also ends a script that runs itself.
  if (tNesting >= kMaxNesting) {
    ZConsole::Error("%s", kTooDeep);
    return false;
  }
  tNestingScope nesting;

  tRun run;
  run.entryMode = container_ != nullptr;
  // With a container bound, the script is part of a larger job such as fastbuild gdat2, which
  // checks its output against the parts read here once the script has ended. Jobs for single
  // statements would split that up.
  run.statementJobs = container_ == nullptr;
  directory_ = source_->GetDirectory();
  run.name = ZPlatform::ShownPath(source_->GetName());

  std::string line;
  for (;;) {
    const ScriptSource::tLine got = source_->Next(&line, kLineLength);
    if (got == ScriptSource::tLine::kEnd) break;
    run.line = source_->GetLineNumber();
    // A NUL byte is no text: nothing from it on is taken as a statement.
    if (got == ScriptSource::tLine::kNulByte) {
      ZConsole::Error("Script %s line %llu: a NUL byte at column %zu, the script is no text: the rest is not run\n",
                      run.name.c_str(), run.line, source_->GetNulColumn());
      failed_++;
      break;
    }
    if (got == ScriptSource::tLine::kReadError) {
      ZConsole::Error("Script %s line %llu: the file can't be read further, the rest is not run\n", run.name.c_str(),
                      run.line);
      failed_++;
      break;
    }
    bool finished = false;
    bool result = true;
    const tOutcome outcome = RunLine(run, line, got == ScriptSource::tLine::kTooLong, &finished, &result);
    if (outcome == tOutcome::kFailed || outcome == tOutcome::kRefused) failed_++;
    // Only export gdat2 sets finished, and the lines after it are not run. The failure is counted
    // first, so a failed export shows in both the count and the result.
    if (finished) return result;
  }
  return true;
}

void VRKScript::ParseLine(const tRun& run, const char* text, tLine* line) {
  const std::vector<std::string> tokens = SplitScriptWords(text, IsBlank);
  // The full count is kept even when the line has more words than w can hold, and words that are
  // absent stay empty strings.
  line->words = tokens.size();
  std::string* w = line->w;
  for (int i = 0; i < kWords && i < static_cast<int>(tokens.size()); i++) w[i] = tokens[i];
  auto token = [&](size_t i) { return i < tokens.size() ? tokens[i] : std::string(); };

  if (run.entryMode) {
    // add entry <w2> category <c> index <i> type <t> internal <e1> <e2> <e3> value <v> <flag>:
    // each literal word must stand in its place for the fields after it.
    if (token(2) == "category") {
      line->category = token(3);
      // A wrong or missing literal leaves the fields from there on empty, and AddEntry does not
      // refuse them for it: an empty index reads as 0 and an empty type becomes raw data of type
      // 8.
      if (token(4) == "index") {
        line->index = token(5);
        if (token(6) == "type") {
          line->type = token(7);
          if (token(8) == "internal") {
            line->e1 = token(9);
            line->e2 = token(10);
            line->e3 = token(11);
            if (token(12) == "value") {
              line->value = token(13);
              line->flag = token(14);
            }
          }
        }
      }
    }
  } else if (run.executableBlock) {
    // These are the words of "modify ai <index> <field> <value>", so LongWord can hold them to
    // their own limits.
    line->index = w[2];
    line->type = w[3];
    line->value = w[4];
  } else {
    line->value = w[2];
  }
}

std::string VRKScript::StatementName(const tLine& line) {
  return line.w[1].empty() || line.w[0] == "BREAKPOINT" ? line.w[0] : line.w[0] + " " + line.w[1];
}

// Every word has a buffer of a fixed size: the arguments 255 characters
// (paths among them), the fields of add entry and of the executable edits
// less. A word that does not fit is not cut, which could name another file:
// its statement is refused.
std::string VRKScript::LongWord(const tRun& run, const tLine& line) {
  struct tLimit {
    size_t word;  // counted from 1
    const std::string* text;
    size_t limit;
  };
  std::vector<tLimit> limits;
  // The first two words are left out, since the statement table has already matched them.
  for (size_t i = 2; i < kWords; i++) limits.push_back({i + 1, &line.w[i], kArgumentWord});
  const std::string& w1 = line.w[0];
  const std::string& w2 = line.w[1];
  if (w1 == "add" && w2 == "entry" && run.entryMode) {
    limits.insert(limits.end(), {{4, &line.category, kNumberField},
                                 {6, &line.index, kNumberField},
                                 {8, &line.type, kTypeField},
                                 {10, &line.e1, kNumberField},
                                 {11, &line.e2, kNumberField},
                                 {12, &line.e3, kNumberField},
                                 {14, &line.value, kValueWord},
                                 {15, &line.flag, kFlagWord}});
  } else if (w1 == "modify" && (w2 == "ai" || w2 == "spell") && run.executableBlock) {
    limits.push_back({3, &line.index, kNumberField});
    if (w2 == "ai") limits.insert(limits.end(), {{4, &line.type, kTypeField}, {5, &line.value, kValueWord}});
  } else if (w1 == "set" && w2 == "variable") {
    limits.insert(limits.end(), {{3, &line.w[2], kVariableWord}, {4, &line.w[3], kVariableWord}});
  }
  const tLimit* first = nullptr;
  for (const tLimit& l : limits) {
    // The list is not in word order, so the lowest word number is searched for. A word listed
    // twice and over both limits is reported with the general one, because the comparison is
    // strict and that entry comes first.
    if (l.text->size() > l.limit && (first == nullptr || l.word < first->word)) first = &l;
  }
  if (first == nullptr) return std::string();
  return "word " + std::to_string(first->word) + " is " + std::to_string(first->text->size()) +
         " characters long, the limit is " + std::to_string(first->limit);
}

tOutcome VRKScript::Refuse(const tRun& run, const tLine& line, const std::string& why) {
  ZConsole::Error("Script %s line %llu: %s refused: %s\n", run.name.c_str(), run.line, StatementName(line).c_str(),
                  why.c_str());
  return tOutcome::kRefused;
}

tOutcome VRKScript::RunLine(tRun& run, const std::string& text, bool cut, bool* finished, bool* result) {
  // Cleared for each line, so that "fliph" on one add entry does not turn the picture of the next.
  VRKScript__ResetImgParams(&run.imageOptions);
  // Blanks count: a long line is refused whatever it starts with.
  if (cut) {
    ZConsole::Error("Script %s line %llu: the line is longer than %zu characters, not run\n", run.name.c_str(),
                    run.line, kLineLength);
    return tOutcome::kRefused;
  }
  // The dashes must be the first two characters of the line. The length is tested before, so an
  // overlong comment is refused and counted too.
  if (text.compare(0, 2, "--") == 0) return tOutcome::kDone;

  tLine line;
  ParseLine(run, text.c_str(), &line);
  if (line.words == 0) return tOutcome::kDone;
  const tStatementForm* form = FindStatement(line.w[0], line.w[1]);
  if (form == nullptr) {
    ZConsole::Error("Script %s line %llu: unknown statement %s\n", run.name.c_str(), run.line,
                    Shortened(line.w[0]).c_str());
    return tOutcome::kRefused;
  }
  if (line.words < form->words) return Refuse(run, line, std::string("missing words, the form is ") + form->form);
  const std::string tooLong = LongWord(run, line);
  if (!tooLong.empty()) return Refuse(run, line, tooLong);

  // A statement is a job, a block one job with all its statements. A "use"
  // and "extract datapack" switch the block open off before they run, and
  // the "end" of the block's own word ends it once it has run.
  const std::string& w1 = line.w[0];
  const std::string& w2 = line.w[1];
  std::unique_ptr<ZJob> job;
  if (run.statementJobs) {
    // The old block has to go before the test below. Otherwise a "use" would get no job of its
    // own, and its inputs would be noted under the block it replaces.
    if (w1 == "use" || (w1 == "extract" && w2 == "datapack")) run.block.reset();
    if (!run.block) job = std::make_unique<ZJob>();
  }
  // Each handler answers kNotMine for a statement it does not know, and the next one is asked. A
  // table row without a handler would end as kNotMine, which is neither reported nor counted.
  tOutcome outcome = RunExecutableStatement(run, line);
  if (outcome == tOutcome::kNotMine) outcome = RunContainerStatement(run, line, finished, result);
  if (outcome == tOutcome::kNotMine) outcome = RunOtherStatement(run, line);
  // Only kFailed is reported here, as Refuse has already printed its reason.
  if (outcome == tOutcome::kFailed) {
    ZConsole::Error("Script %s line %llu: %s failed\n", run.name.c_str(), run.line, StatementName(line).c_str());
  }
  // The outcome is not asked for: a "use" that failed still opens its block, which lasts until its
  // "end", the next "use" or extract datapack. The job of any other statement ends with this
  // method.
  if (job && OpensBlock(w1, w2)) {
    run.block = std::move(job);
    run.blockWord = w2;
  } else if (run.block && w1 == "end" && w2 == run.blockWord) {
    run.block.reset();
  }
  return outcome;
}

tOutcome VRKScript::RunOtherStatement(tRun& run, const tLine& line) {
  const std::string* w = line.w;
  const std::string& w1 = w[0];
  const std::string& w2 = w[1];

  if (w1 == "run" && w2 == "script") {
    ZJob::AddInput(w[2].c_str(), "the script of run script");
    // Neither the bound container nor the executable is handed on, so the script starts outside
    // entry mode and makes its own jobs. Statements that fail inside it are counted but do not
    // make this one fail.
    return RunNested(w[2], kScriptRunner, nullptr) ? tOutcome::kDone : tOutcome::kFailed;
  }
  if (w1 == "use" && w2 == "dng2") {
    run.executableBlock = false;
    run.entryMode = false;
    run.mapBlock = false;
    // Without a file the statement only switches the blocks off. A dungeon loaded earlier stays
    // and can still be written by end dng2.
    if (w[2].empty()) return tOutcome::kDone;
    dungeon_ = std::make_unique<SkullkeepDungeon>();
    ZJob::AddInput(w[2].c_str(), "the dungeon of use dng2");
    ZFile file;
    // The new dungeon has already replaced the old one. When reading or loading fails it stays,
    // marked as not read, and end dng2 then writes nothing.
    dungeonRead_ = file.ReadFile(w[2].c_str(), true, SkullkeepDungeon::kSizeCheck) && dungeon_->Load(&file, false);
    return dungeonRead_ ? tOutcome::kDone : tOutcome::kFailed;
  }
  if (w1 == "use" && w2 == "vornak") {
    run.mapBlock = true;
    run.entryMode = false;
    run.executableBlock = false;
    // The editor's size: the map panel reaches x 784 and y 594. A window
    // already open stays.
    const bool open = ServerGFX::Init(kMapWindowWidth, kMapWindowHeight, 16, false) || ServerGFX::GetScreenWidth() > 0;
    return open ? tOutcome::kDone : tOutcome::kFailed;
  }
  if (w1 == "extract" && w2 == "datapack") {
    run.executableBlock = false;
    run.entryMode = false;
    run.mapBlock = false;
    if (w[2].empty()) return tOutcome::kDone;
    ZConsole::Print("extracting..\n");
    // Any other fifth word, or none, means EOB. The fourth word is not read.
    tEOBExtractMode mode = eEOBExtractMode_EOB;
    if (w[4] == "aesop") mode = eEOBExtractMode_AESOP;
    else if (w[4] == "lol") mode = eEOBExtractMode_LOL;
    return EOBApp_FullDataExtractor(w[2].c_str(), mode) ? tOutcome::kDone : tOutcome::kFailed;
  }
  if (w1 == "end" && w2 == "dng2") {
    if (w[2].empty()) return tOutcome::kDone;
    if (!dungeon_) {
      return Refuse(run, line, "no dungeon loaded (use dng2 first), " + ZPlatform::ShownPath(w[2]) + " not written");
    }
    if (ZJob::RefuseOutput(w[2].c_str())) return tOutcome::kRefused;
    if (!dungeonRead_) {
      ZConsole::Error(kInputFailed, ZPlatform::ShownPath(w[2]).c_str());
      return tOutcome::kFailed;
    }
    ZFile out;
    // The dungeon is built in memory first, and nothing goes to disk when that fails. It is kept
    // afterwards, so a second end dng2 can write it again under another name.
    return dungeon_->Save(&out, false) && WriteOutput(&out, w[2]) ? tOutcome::kDone : tOutcome::kFailed;
  }
  if (w1 == "end" && w2 == "vornak") {
    run.mapBlock = false;
    return tOutcome::kDone;
  }
  if (w1 == "quickload" && w2 == "dungeon") {
    if (!run.mapBlock) return Refuse(run, line, "outside use vornak ... end vornak");
    // A missing or unknown fourth word leaves this engine chosen.
    tGameEngine engine = GAMEENGINE_DM1;
    if (w[3] == "sk") engine = GAMEENGINE_DM2SK;
    else if (w[3] == "eob") engine = GAMEENGINE_EOB1;
    else if (w[3] == "lol") engine = GAMEENGINE_LOL1TOC;
    return VornakCore::QuickStartLoadedDungeon(w[2].c_str(), engine) ? tOutcome::kDone : tOutcome::kFailed;
  }
  if (w1 == "set" && w2 == "variable") {
    // The name and the value are read and have no effect.
    return tOutcome::kDone;
  }
  if (w1 == "file" && w2 == "create") {
    // A file still open from an earlier file create is dropped together with its bytes. The type
    // words are not read.
    run.output = std::make_unique<ZFile>();
    return tOutcome::kDone;
  }
  if (w1 == "file" && w2 == "append") {
    if (!run.output) return Refuse(run, line, "no file open (file create first)");
    uint16_t word = static_cast<uint16_t>(CleanInteger(w[3].c_str()));
    // The low byte goes first: 0x1234 is stored as 34 12. Only the low 16 bits count, so -1 gives
    // FF FF and 65536 gives 00 00. The kind word is not read.
    uint8_t bytes[2] = {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)};
    return run.output->WriteFrom(bytes, sizeof(bytes)) ? tOutcome::kDone : tOutcome::kFailed;
  }
  if (w1 == "file" && w2 == "end") {
    if (!run.output) return Refuse(run, line, "no file open (file create first)");
    const std::string name = CleanedCopy(w[2], CleanString);
    if (!IsBlockName(name)) return Refuse(run, line, "\"" + name + "\" is no block name beside the script");
    std::string path = directory_ + "/" + name + ".bin";
    // The name alone can look harmless while a link beside the script leads elsewhere, so the
    // resolved path is tested too. A refusal leaves the file open, and another file end can still
    // write it.
    if (!StaysInside(path, directory_)) {
      return Refuse(run, line,
                    "\"" + name + "\" is no block name beside the script: it leads to " +
                        ZPlatform::ShownPath(Resolved(path).string()));
    }
    if (ZJob::RefuseOutput(path.c_str())) return tOutcome::kRefused;
    run.output->EndWrite();
    const bool written = WriteOutput(run.output.get(), path);
    // Released even when the write failed, so the next file append needs a new file create.
    run.output.reset();
    return written ? tOutcome::kDone : tOutcome::kFailed;
  }
  if (w1 == "unmerge" && w2 == "gdat2") {
    bool isStatic = false;
    std::string selector = w[4];
    // The word is optional and moves the selector: in "unmerge gdat2 a b static cat3" it is w[5],
    // in "unmerge gdat2 a b cat3" it is w[4]. Without the word the dynamic form is taken.
    if (w[4] == "static" || w[4] == "dynamic") {
      isStatic = w[4] == "static";
      selector = w[5];
    }
    int unmergeCategory = -1;
    int unmergeType = -1;
    if (!UnmergeSelector(selector, &unmergeCategory, &unmergeType)) {
      return Refuse(run, line,
                    (selector.empty() ? std::string("no selector") : "unknown selector " + selector) +
                        " (cat<n> with n from 0 to 255, cat? or text), nothing written");
    }
    // Noted before the output is checked, so that naming the same file as input and output can be
    // refused.
    ZJob::AddInput(w[2].c_str(), "the container of unmerge gdat2");
    if (ZJob::RefuseOutput(w[3].c_str())) return tOutcome::kRefused;
    return GDAT2_Unmerger(w[2].c_str(), w[3].c_str(), unmergeCategory, unmergeType, isStatic, false)
               ? tOutcome::kDone
               : tOutcome::kFailed;
  }
  if (w1 == "BREAKPOINT") {
    // The script does not stop here: the message is printed and the next line runs.
    ZConsole::CPrint(1, 7, 2, "Script: Breakpoint intercepted\n");
    ZConsole::ResetColor();
    return tOutcome::kDone;
  }
  return tOutcome::kNotMine;
}
