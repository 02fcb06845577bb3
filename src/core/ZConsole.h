#ifndef VORNAK_CORE_ZCONSOLE_H
#define VORNAK_CORE_ZCONSOLE_H

#include <cstdarg>

#include "core/ZPrintf.h"

// Sets the console colour from an (attribute, foreground, background) triple,
// numbered as the build's console takes it (ANSI numbers on POSIX), when
// standard output is a terminal; a file, a pipe and the log get no colour.
void ChangeConsoleColor(int attribute, int foreground, int background);

// The single output channel of the system: standard output, standard error for
// errors, and optionally a mirror of everything in "logfile.txt".
class ZConsole {
 public:
  ZConsole() = default;
  virtual ~ZConsole() = default;

  // Mirrors every message to "logfile.txt" in the current directory, made at
  // the first message from here on.
  static bool UseLogFile(bool use);
  // Ends the log of a call: the mirror goes off, "logfile.txt" is closed and
  // no longer the log, and what the log decided (failed, refused) is
  // cleared. The next UseLogFile(true) makes a new log at its first message.
  // The job of a call (ZJob) calls it when it ends, and the shell at the
  // start of a call: every state of the log that a call decides is reset
  // here.
  static void CloseLogFile();
  // True when the mirror asked for since the last UseLogFile(true) could not
  // be made, or a write of it failed (it was told as an error, once, and the
  // mirror is off): the job failed.
  static bool LogFileFailed();
  // True when the log was asked for and refused because logfile.txt is an
  // input of the job, a symbolic link or a file of more than one hard link
  // (the refusal has been printed): the job is not run. UseLogFile clears it.
  static bool IsLogFileRefused();
  static void SetInfo(bool enabled);
  static void SetError(bool enabled);

  static void VPrint(const char* format, va_list args);
  static void Print(const char* format, ...) Z_PRINTF_FORMAT(1, 2);
  static void CPrint(int attribute, int foreground, int background, const char* format, ...)
      Z_PRINTF_FORMAT(4, 5);
  static void Info(const char* format, ...) Z_PRINTF_FORMAT(1, 2);
  static void Error(const char* format, ...) Z_PRINTF_FORMAT(1, 2);
  static void Log(const char* format, ...) Z_PRINTF_FORMAT(1, 2);

  static void ResetColor();
  // Ends an operation's line: "done." in green or "failed." in red, then the
  // colour reset.
  static void PrintDone(bool ok);
  static void Flush();
  static void DisplayCurrentDir();
};

#endif
