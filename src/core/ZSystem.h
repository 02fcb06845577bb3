#ifndef VORNAK_CORE_ZSYSTEM_H
#define VORNAK_CORE_ZSYSTEM_H

#include <cstdint>
#include <memory>

#include "core/ZThread.h"

struct tZDate {
  int day;    // 1-31
  int month;  // 1-12
  int year;   // four digits
};

// What the system asks of the operating system: start-up of the base library,
// the time base, sleeping, the current directory, file commands, the system's
// name, today's date and threads.
class ZSystem {
 public:
  ZSystem() = default;
  virtual ~ZSystem() = default;

  // Sets up the time base and the console; registers nothing that runs at
  // the end of the process, so that a library calling it leaves nothing to
  // run when it is unloaded.
  static void Init();
  // The end of the program: closes the file trace and resets the console
  // colour. A program registers it to run at its exit (std::atexit).
  static void Shutdown();

  static uint32_t GetExecutionTime();
  static void Sleep(uint32_t ms);
  static void DSleep(uint32_t ms);
  // Writes "hh:mm.ss,mmm" (13 bytes with the terminating zero) into buffer.
  static void TimeToString(uint32_t ms, char* buffer);
  static tZDate GetDate();
  static bool InitRandom(int seed);
  static void GlobalTimerInit();
  static uint32_t GlobelTimerGetElapsedMillis();

  // "<system> <release>" on POSIX; on Windows "<label> <version> <service
  // pack>", the label being the product's (SetOperatingSystemLabel; "Windows"
  // until one is given).
  static char* GetOperatingSystemName();
  static void SetOperatingSystemLabel(const char* label);
  static char* ZSys_GetCurrentDirectory();
  static bool ZSys_SetCurrentDirectory(const char* path);

  // File commands through the operating system; each returns its real result
  // and prints the reason of a failure.
  static bool CreateDirectory(const char* path);
  static bool RemoveDirectory(const char* path);
  static bool DeleteFile(const char* path);
  static bool RenameFile(const char* from, const char* to);
  static bool MoveFiles(const char* from, const char* to);

  // For a program, at its start (a library leaves its host's signals
  // alone): an interrupt (SIGINT, SIGTERM, SIGHUP; Ctrl-C, Ctrl-Break and
  // the closing of the console on Windows) removes the temporary file that
  // any thread is writing an output into, then ends the program as the
  // interrupt would have. The files it replaces keep their old bytes. A
  // handler that can't be installed is named in one "ERROR:" line.
  static void EndProgramOnInterrupt();

  static int Round(float f);
  static bool DebugBreak();
  // Starts a thread and hands its handle to the caller, who joins it (the
  // handle's destructor does) before what the thread uses goes away; nullptr
  // when no thread could be started (a refusal of the system is told naming
  // purpose, as ZThread::Start does). Services join their threads when they
  // stop: a service's RunStop returns once its threads have ended, so that
  // no thread of ours outlives the call that started its service.
  static std::unique_ptr<ZThread> StartThread(tZThreadFunction function, void* argument = nullptr,
                                              const char* purpose = nullptr);
};

#endif
