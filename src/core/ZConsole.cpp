#include "core/ZConsole.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>
#include <system_error>

#include "core/ZFile.h"
#include "core/ZJob.h"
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

// Guards the log's stream: its opening, its writes and its closing.
std::mutex gLogLock;

// Turns the mirror off and remembers that the job's log failed; true for the
// one caller that turned it off, who tells why.
bool GiveUpLog() {
  if (!_zConsole_bLogToFile.exchange(false)) return false;
  _zConsole_bLogFailed.store(true);
  return true;
}

// Closes the stream of the log, if one is open; the caller holds gLogLock.
void CloseLogStream() {
  FILE* f = _zCore_LogFile.exchange(nullptr);
  if (f != nullptr) std::fclose(f);
  ZJob::SetLog(nullptr);
}

// Opens the log lazily: the first message of a job truncates an older log.
// The log grows while the program runs, so it is the one file written in
// place; it is therefore never opened through a link, nor onto a file of
// several names, and never over an input of the job. A log that can't be
// made turns the mirror off first, so that the reason itself is not
// mirrored, and is told once, by the thread that turned it off. Called
// before any print lock is taken, and tells the reason after gLogLock is
// released, so that telling it prints as any error does.
void OpenLogIfMirroring() {
  if (_zCore_LogFile.load() != nullptr || !_zConsole_bLogToFile.load()) return;
  bool isInput = false;
  bool refused = false;
  std::string why;
  {
    std::lock_guard<std::mutex> hold(gLogLock);
    if (_zCore_LogFile.load() != nullptr || !_zConsole_bLogToFile.load()) return;
    const char* notAFile = ZFile::NotAFile(kLogFileName);
    FILE* f = nullptr;
    if (!ZJob::RoleOf(kLogFileName).empty()) {
      isInput = refused = true;
    } else if (notAFile != nullptr) {
      why = std::string("it is ") + notAFile;
    } else {
      f = ZPlatform::OpenLogFile(kLogFileName, &why, &refused);
    }
    if (f != nullptr) {
      _zCore_LogFile.store(f);
      ZJob::SetLog(kLogFileName);
      return;
    }
    if (!GiveUpLog()) return;
    // A log that would be written over an input, through a link or onto a
    // file of other names: the job is not run.
    if (refused) _zConsole_bLogRefused.store(true);
  }
  if (isInput) {
    ZJob::RefuseOutput(kLogFileName);
  } else {
    ZConsole::Error("Can't write file %s: %s\n", kLogFileName, why.c_str());
  }
}

// Writes text to the log while mirroring. Every write is checked: the first
// one that fails stops the mirror and closes the log, and its reason is
// returned for the caller to tell once its print lock is released (telling
// it prints an error, which takes a lock of its own).
std::string WriteLog(const std::string& text) {
  if (!_zConsole_bLogToFile.load()) return std::string();
  std::lock_guard<std::mutex> hold(gLogLock);
  FILE* f = _zCore_LogFile.load();
  if (f == nullptr || !_zConsole_bLogToFile.load()) return std::string();
  errno = 0;
  // The stream is unbuffered: a write either reaches the system or fails now.
  if (std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0) return std::string();
  const int code = errno != 0 ? errno : EIO;
  if (!GiveUpLog()) return std::string();
  CloseLogStream();
  return std::error_code(code, std::generic_category()).message();
}

// Tells why the log failed (nothing for an empty reason).
void TellLogFailure(const std::string& why) {
  if (!why.empty()) ZConsole::Error("Can't write file %s: %s\n", kLogFileName, why.c_str());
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

void ZConsole::CloseLogFile() {
  std::lock_guard<std::mutex> hold(gLogLock);
  _zConsole_bLogToFile.store(false);
  CloseLogStream();
  _zConsole_bLogFailed.store(false);
  _zConsole_bLogRefused.store(false);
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
  std::string failure;
  {
    BusyGuard guard(bLockPrint);
    failure = WriteLog(text);
    WriteOut(text);
  }
  TellLogFailure(failure);
}

void ZConsole::CPrint(int attribute, int foreground, int background, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = ZVFormat(format, args);
  va_end(args);
  OpenLogIfMirroring();
  std::string failure;
  {
    BusyGuard guard(bLockCPrint);
    ChangeConsoleColor(attribute, foreground, background);
    failure = WriteLog(text);
    WriteOut(text);
  }
  TellLogFailure(failure);
}

void ZConsole::Info(const char* format, ...) {
  if (!_zConsole_bLogInfo) return;
  va_list args;
  va_start(args, format);
  std::string text = ZVFormat(format, args);
  va_end(args);
  OpenLogIfMirroring();
  std::string failure;
  {
    BusyGuard guard(bLockInfo);
    failure = WriteLog(text);
    WriteOut(text);
  }
  TellLogFailure(failure);
}

void ZConsole::Error(const char* format, ...) {
  if (!_zConsole_bLogError) return;
  va_list args;
  va_start(args, format);
  std::string text = ZVFormat(format, args);
  va_end(args);
  OpenLogIfMirroring();
  std::string failure;
  {
    BusyGuard guard(bLockError);
    ChangeConsoleColor(1, 3, 1);
    failure = WriteLog(text);
    std::fflush(stdout);
    std::fputs("ERROR:", stderr);
    std::fwrite(text.data(), 1, text.size(), stderr);
    ResetColor();
  }
  TellLogFailure(failure);
}

void ZConsole::Log(const char* format, ...) {
  if (!_zConsole_bLogError) return;
  va_list args;
  va_start(args, format);
  std::string text = ZVFormat(format, args);
  va_end(args);
  OpenLogIfMirroring();
  std::string failure;
  {
    BusyGuard guard(bLockLog);
    failure = WriteLog(text);
  }
  TellLogFailure(failure);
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
