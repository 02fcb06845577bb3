#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/ScriptSource.h"
#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "core/ZJob.h"
#include "core/ZSystem.h"
#include "mui/ConsoleLine.h"
#include "mui/SDLLock.h"
#include "mui/ServerGFX.h"
#include "mui/ServerUI.h"
#include "mui/ShellHooks.h"
#include "mui/UIEditorCommands.h"
#include "platform/ZPlatform.h"

namespace {

// A word keeps 63 characters; only the first 10 words are read. A longer
// word is refused whole, as a longer line is (ConsoleLine).
const int kWordSize = 64;
const int kWordsRead = 10;

const char* const kRunScriptFile = "eob_extract.script";

// The dungeon file and engine word that "open map <game>" quick-loads.
struct tMapScript {
  const char* game;
  const char* quickload;
};
const tMapScript kMapScripts[] = {
    {"dm1", "gamedata/dm1/pc/pcdm_master.dat dm"},
    {"csb", "gamedata/dm1/pc/pcdm_chaos.dat dm"},
    {"dm2", "gamedata/dm2sk/pc/pcsk_skullkeep.dat sk"},
    {"eob1", "gamedata/eob1/am/level1.maz eob"},
    {"eob2", "gamedata/eob2ldm/am/level1.maz eob"},
    {"lol", "gamedata/lol1toc/pc/level1.cmz.maz lol"},
};

// Standard input is read through the operating system, never through stdio:
// a reader blocked in the C library would hold the stream's lock, and the
// flush of every stream at the program's end would wait for it. The bytes of
// the last read not yet taken; only one console reader runs at a time.
char gInput[256];
long gInputLength = 0;
long gInputNext = 0;

// The next byte of standard input; kEndOfInput at its end (and when it can't
// be read), kWoken once the wake has been signalled.
int NextChar(void* wake) {
  if (gInputNext >= gInputLength) {
    long n = ZPlatform::ReadStandardInput(gInput, sizeof(gInput), wake);
    if (n == ZPlatform::kInputWoken) return ConsoleLine::kWoken;
    if (n <= 0) return ConsoleLine::kEndOfInput;
    gInputLength = n;
    gInputNext = 0;
  }
  return static_cast<unsigned char>(gInput[gInputNext++]);
}

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Splits on blanks into the first slots. A word longer than its slot is not
// cut to a shorter name: the result is then its number (from 1), with its
// length in *length, and 0 when every word fits.
int SplitWords(const char* line, char words[][kWordSize], size_t* length) {
  const char* p = line;
  for (int w = 0; w < kWordsRead; w++) {
    while (*p != '\0' && IsBlank(*p)) p++;
    if (*p == '\0') return 0;
    const char* start = p;
    while (*p != '\0' && !IsBlank(*p)) p++;
    *length = static_cast<size_t>(p - start);
    if (*length > static_cast<size_t>(kWordSize - 1)) return w + 1;
    std::memcpy(words[w], start, *length);
  }
  return 0;
}

void RunScript(ZFile* script) {
  tShellHooks hooks = ShellHooks::Get();
  if (hooks.RunScript != nullptr) hooks.RunScript(script);
}

void PrintVersion(const char* prompt) {
  tUICoreInfo core = ShellHooks::CoreInfo();
  ZConsole::CPrint(1, 7, 0, "%sVornak ", prompt);
  ZConsole::CPrint(1, 6, 0, "%d.%02d.%s (Build %04d)", core.iVersionMajor, core.iVersionMinor,
                   core.sRevision, core.iBuild);
  ZConsole::CPrint(1, 7, 0, " on ");
  ZConsole::CPrint(1, 2, 0, "%s", ZSystem::GetOperatingSystemName());
}

void PrintUser(const char* prompt) {
  ZConsole::CPrint(1, 7, 0, "%sYou are ", prompt);
  ZConsole::CPrint(1, 3, 0, "%s", ShellHooks::UserName());
}

void RunScriptFile() {
  ZJob::AddInput(kRunScriptFile, "the script of run script");
  tShellHooks hooks = ShellHooks::Get();
  if (hooks.RunScriptFile != nullptr) hooks.RunScriptFile(kRunScriptFile);
}

// A word that names no game opens nothing: one error line lists the words,
// and the session counts a failure.
void RunMapScript(const char* game) {
  const char* quickload = nullptr;
  std::string words;
  for (const tMapScript& map : kMapScripts) {
    if (std::strcmp(game, map.game) == 0) quickload = map.quickload;
    words += words.empty() ? map.game : std::string(", ") + map.game;
  }
  if (quickload == nullptr) {
    ZConsole::Error("open map: no game is named \"%s\"; the words are %s\n", game, words.c_str());
    ShellHooks::NoteFailedCommand();
    return;
  }
  ZFile script;
  script.WriteString("use vornak\n");
  script.WriteString("quickload dungeon %s\n", quickload);
  script.WriteString("end vornak\n");
  script.EndWrite();
  RunScript(&script);
}

// "ui <name>": runs the editor command under the SDL lock, so that no drawing
// sees the dungeon half changed, redraws the window when one is open, and
// says how it went; an unknown name is reported. Either answer ends the line.
void RunEditorCommand(const char* prompt, const char* name) {
  tUIEditorCommand command = UI_FindEditorCommand(name);
  if (command == nullptr) {
    ZConsole::Error("Unknown editor command %s\n", name);
    ShellHooks::NoteFailedCommand();
    return;
  }
  bool ok;
  {
    SDLLock lock;
    ok = command();
    ServerGFX::Display();
  }
  ZConsole::CPrint(1, 7, 0, "%s", prompt);
  ZConsole::PrintDone(ok);
  if (!ok) ShellHooks::NoteFailedCommand();
}

// Answers one line; true when a command of its own ran, which ends with a
// newline. *stop tells whether the line asks to stop.
bool RunCommand(const char* prompt, const char* line, char words[][kWordSize], bool* stop) {
  bool handled = true;
  if (std::strcmp(line, "quit") == 0 || std::strcmp(line, "exit") == 0) {
    *stop = true;
  } else if (std::strcmp(line, "version") == 0) {
    PrintVersion(prompt);
  } else if (std::strcmp(line, "user") == 0) {
    PrintUser(prompt);
  } else if (std::strcmp(line, "run script") == 0) {
    RunScriptFile();
    ZConsole::CPrint(1, 7, 0, "%sReady Master.", prompt);
  } else {
    handled = false;
    if (std::strcmp(words[0], "open") == 0 && std::strcmp(words[1], "map") == 0) {
      RunMapScript(words[2]);
    } else if (std::strcmp(words[0], "ui") == 0) {
      RunEditorCommand(prompt, words[1]);
      return true;
    }
  }
  if (handled) ZConsole::Print("\n");
  return handled;
}

}  // namespace

// The end of standard input is taken as "quit", after a last line without a
// newline has run; a NUL byte ends the console too, as a failure. A wait for
// input ended by the wake ends the reader; what was read of an unfinished
// line is dropped, and so is a line cut short by the stop. A line holding an
// ESC runs nothing, with a plain line that says so. A line or a word too
// long for its buffer runs nothing and fails the session. True when the reader ended by itself (quit, exit, the
// end of the input, a NUL byte): its loop stops the service then.
bool ServerUI::CharLoop(void* wake) {
  const char* prompt = ShellHooks::Prompt();
  ZConsole::CPrint(1, 7, 0, "%sReady Master.\n", prompt);
  bool stop = false;
  while (!stop && IsRunning()) {
    char words[kWordsRead][kWordSize];
    std::memset(words, 0, sizeof(words));
    ZConsole::CPrint(1, 7, 0, "%s", prompt);
    ZConsole::ResetColor();
    ZConsole::Flush();
    ConsoleLine line;
    const ConsoleLine::tEnd end = line.Read(NextChar, wake, IsRunning);
    if (end == ConsoleLine::tEnd::kWoken) {
      // The stop line gets a line of its own.
      ZConsole::Print("\n");
      break;
    }
    bool handled = false;
    size_t wordLength = 0;
    if (end == ConsoleLine::tEnd::kNulByte) {
      ZConsole::Error("Console: a NUL byte on standard input, which is no text: the console ends\n");
      ShellHooks::NoteFailedCommand();
      stop = true;
    } else if (end == ConsoleLine::tEnd::kStopped) {
      // Cut short by the stop, the line was not ended by Enter: it is not run.
    } else if (line.IsEscaped()) {
      ZConsole::Print("Console: the line holds an escape (ESC, as the Esc and arrow keys send): not run\n");
    } else if (line.IsTooLong()) {
      ZConsole::Error("Console: the line is %zu characters long, the limit is %zu: not run\n", line.GetLength(),
                      ScriptSource::kConsoleLineLength);
      ShellHooks::NoteFailedCommand();
    } else if (int word = SplitWords(line.GetText(), words, &wordLength)) {
      ZConsole::Error("Console: word %d is %zu characters long, the limit is %d: the line is not run\n", word,
                      wordLength, kWordSize - 1);
      ShellHooks::NoteFailedCommand();
    } else {
      // Each command is a job: what it reads is its input until it ends, and
      // a later command may write over it.
      ZJob command;
      handled = RunCommand(prompt, line.GetText(), words, &stop);
    }
    if (end == ConsoleLine::tEnd::kEndOfInput) stop = true;
    // The stop line gets a line of its own.
    if (stop && !handled) ZConsole::Print("\n");
  }
  return stop;
}
