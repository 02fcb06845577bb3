#include "core/ZConsole.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "core/ZSystem.h"
#include "core/ZText.h"
#include "platform/ZPlatform.h"

namespace {

bool _zConsole_bLogInfo = true;
bool _zConsole_bLogError = true;
std::atomic<bool> _zConsole_bLogToFile{false};
std::atomic<FILE*> _zCore_LogFile{nullptr};

const char* const kLogFileName = "logfile.txt";

// Each print operation has a busy flag of its own; a caller that finds it set
// waits in steps of 100 ms.
class BusyFlag {
 public:
  void Acquire() {
    while (flag_.exchange(true)) ZSystem::Sleep(100);
  }
  void Release() { flag_.store(false); }

 private:
  std::atomic<bool> flag_{false};
};

BusyFlag bLockPrint, bLockCPrint, bLockInfo, bLockError, bLockLog;

class BusyGuard {
 public:
  explicit BusyGuard(BusyFlag& flag) : flag_(flag) { flag_.Acquire(); }
  ~BusyGuard() { flag_.Release(); }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 private:
  BusyFlag& flag_;
};

// Opens the log lazily: the first message of a run truncates an older log.
void OpenLogIfMirroring() {
  if (_zCore_LogFile.load() == nullptr && _zConsole_bLogToFile.load()) {
    FILE* f = std::fopen(kLogFileName, "w");
    FILE* expected = nullptr;
    if (f != nullptr && !_zCore_LogFile.compare_exchange_strong(expected, f)) std::fclose(f);
  }
}

void WriteLog(const std::string& text) {
  FILE* f = _zCore_LogFile.load();
  if (_zConsole_bLogToFile.load() && f != nullptr) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fflush(f);
  }
}

void WriteOut(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

}  // namespace

void ChangeConsoleColor(int attribute, int foreground, int background) {
  ZPlatform::SetConsoleColor(attribute, foreground, background);
}

bool ZConsole::UseLogFile(bool use) {
  _zConsole_bLogToFile.store(use);
  return use;
}

void ZConsole::SetInfo(bool enabled) { _zConsole_bLogInfo = enabled; }
void ZConsole::SetError(bool enabled) { _zConsole_bLogError = enabled; }

void ZConsole::VPrint(const char* format, va_list args) { WriteOut(ZVFormat(format, args)); }

void ZConsole::Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = ZVFormat(format, args);
  va_end(args);
  BusyGuard guard(bLockPrint);
  OpenLogIfMirroring();
  WriteLog(text);
  WriteOut(text);
}

void ZConsole::CPrint(int attribute, int foreground, int background, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = ZVFormat(format, args);
  va_end(args);
  BusyGuard guard(bLockCPrint);
  ChangeConsoleColor(attribute, foreground, background);
  OpenLogIfMirroring();
  WriteLog(text);
  WriteOut(text);
}

void ZConsole::Info(const char* format, ...) {
  if (!_zConsole_bLogInfo) return;
  va_list args;
  va_start(args, format);
  std::string text = ZVFormat(format, args);
  va_end(args);
  BusyGuard guard(bLockInfo);
  OpenLogIfMirroring();
  WriteLog(text);
  WriteOut(text);
}

void ZConsole::Error(const char* format, ...) {
  if (!_zConsole_bLogError) return;
  va_list args;
  va_start(args, format);
  std::string text = ZVFormat(format, args);
  va_end(args);
  BusyGuard guard(bLockError);
  OpenLogIfMirroring();
  ChangeConsoleColor(1, 3, 1);
  WriteLog(text);
  std::fflush(stdout);
  std::fputs("ERROR:", stderr);
  std::fwrite(text.data(), 1, text.size(), stderr);
  ResetColor();
}

void ZConsole::Log(const char* format, ...) {
  if (!_zConsole_bLogError) return;
  va_list args;
  va_start(args, format);
  std::string text = ZVFormat(format, args);
  va_end(args);
  BusyGuard guard(bLockLog);
  OpenLogIfMirroring();
  WriteLog(text);
}

void ZConsole::ResetColor() { ChangeConsoleColor(0, 7, 0); }

void ZConsole::Flush() { std::fflush(stdout); }

void ZConsole::DisplayCurrentDir() {
  // A copy: printing may ask for the directory once more.
  const std::string path = ZSystem::ZSys_GetCurrentDirectory();
  CPrint(1, 3, 2, "Current dir is %s\n", path.c_str());
}

void ZConsole::PrintDone(bool ok) {
  if (ok) {
    CPrint(1, 2, 0, "done.\n");
  } else {
    CPrint(1, 1, 0, "failed.\n");
  }
  ResetColor();
}
