#include "core/ZConsole.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include "core/ZFile.h"
#include "core/ZJobInputs.h"
#include "core/ZSystem.h"
#include "core/ZText.h"
#include "platform/ZPlatform.h"

namespace {

bool _zConsole_bLogInfo = true;
bool _zConsole_bLogError = true;
std::atomic<bool> _zConsole_bLogToFile{false};
std::atomic<FILE*> _zCore_LogFile{nullptr};
std::atomic<bool> _zConsole_bLogFailed{false};
std::atomic<bool> _zConsole_bLogRefused{false};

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
// The log grows while the program runs, so it is the one file written in
// place. A log that can't be made (an input of the job, a name that is no
// file, a directory that can't be written) turns the mirror off first, so
// that the reason itself is not mirrored, and is told once, by the thread
// that turned it off. Called before any print lock is
// taken, so that telling it prints as any error does.
void OpenLogIfMirroring() {
  if (_zCore_LogFile.load() != nullptr || !_zConsole_bLogToFile.load()) return;
  // An empty reason: the log is an input of the job, and the job is not run.
  auto giveUp = [](const std::string& why) {
    if (!_zConsole_bLogToFile.exchange(false)) return;
    _zConsole_bLogFailed.store(true);
    if (why.empty()) {
      _zConsole_bLogRefused.store(true);
      ZJobInputs::RefuseOutput(kLogFileName);
    } else {
      ZConsole::Error("Can't write file %s: %s\n", kLogFileName, why.c_str());
    }
  };
  if (!ZJobInputs::RoleOf(kLogFileName).empty()) return giveUp(std::string());
  const char* notAFile = ZFile::NotAFile(kLogFileName);
  if (notAFile != nullptr) return giveUp(std::string("it is ") + notAFile);
  FILE* f = std::fopen(kLogFileName, "w");
  if (f == nullptr) return giveUp(std::error_code(errno, std::generic_category()).message());
  FILE* expected = nullptr;
  if (!_zCore_LogFile.compare_exchange_strong(expected, f)) std::fclose(f);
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
  if (use) _zConsole_bLogFailed.store(false);
  _zConsole_bLogToFile.store(use);
  _zConsole_bLogRefused.store(false);
  return use;
}

void ZConsole::ResetLog() {
  _zConsole_bLogToFile.store(false);
  _zConsole_bLogFailed.store(false);
  _zConsole_bLogRefused.store(false);
  FILE* f = _zCore_LogFile.exchange(nullptr);
  if (f != nullptr) std::fclose(f);
}

bool ZConsole::LogFileFailed() { return _zConsole_bLogFailed.load(); }

bool ZConsole::IsLogFileRefused() { return _zConsole_bLogRefused.load(); }

void ZConsole::SetInfo(bool enabled) { _zConsole_bLogInfo = enabled; }
void ZConsole::SetError(bool enabled) { _zConsole_bLogError = enabled; }

void ZConsole::VPrint(const char* format, va_list args) { WriteOut(ZVFormat(format, args)); }

void ZConsole::Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = ZVFormat(format, args);
  va_end(args);
  OpenLogIfMirroring();
  BusyGuard guard(bLockPrint);
  WriteLog(text);
  WriteOut(text);
}

void ZConsole::CPrint(int attribute, int foreground, int background, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = ZVFormat(format, args);
  va_end(args);
  OpenLogIfMirroring();
  BusyGuard guard(bLockCPrint);
  ChangeConsoleColor(attribute, foreground, background);
  WriteLog(text);
  WriteOut(text);
}

void ZConsole::Info(const char* format, ...) {
  if (!_zConsole_bLogInfo) return;
  va_list args;
  va_start(args, format);
  std::string text = ZVFormat(format, args);
  va_end(args);
  OpenLogIfMirroring();
  BusyGuard guard(bLockInfo);
  WriteLog(text);
  WriteOut(text);
}

void ZConsole::Error(const char* format, ...) {
  if (!_zConsole_bLogError) return;
  va_list args;
  va_start(args, format);
  std::string text = ZVFormat(format, args);
  va_end(args);
  OpenLogIfMirroring();
  BusyGuard guard(bLockError);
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
  OpenLogIfMirroring();
  BusyGuard guard(bLockLog);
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
