/*
 * Puts time, files, directories, randomness and threads on top of ZPlatform. Two stopwatches run
 * side by side: Init sets the origin that GetExecutionTime counts from, GlobalTimerInit the one
 * for GlobelTimerGetElapsedMillis, and both subtract through MillisSince. The file commands share
 * one path: convert the paths, run the platform call, let Report print a failure and hand the
 * result back. Texts returned as char* lie in static storage that the next call overwrites.
 */
#include "core/ZSystem.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "platform/ZPlatform.h"

namespace {

long long _zcore_origin_time_seconds = 0;
int _zcore_origin_time_millis = 0;
long long _ZCore_Timer_iOriginSeconds = 0;
int _ZCore_Timer_iOriginMillis = 0;
// Last reading of GlobelTimerGetElapsedMillis, kept to notice time going back.
uint32_t ldiff = 0;
char sOSName[256];
const char* sOSLabel = "Windows";
char sDebugTimeString[32];
uint32_t iCumulatedDelay = 0;
// The current directory as the system gives it, whatever its length.
std::string sCurrentDirPath;

// The millisecond part may be negative: from 10 s 900 ms to 12 s 100 ms is 2 * 1000 - 800 = 1200.
// The result wraps after 2^32 ms, about 49.7 days.
uint32_t MillisSince(long long seconds, int millis) {
  long long now_s = 0;
  int now_ms = 0;
  ZPlatform::Now(&now_s, &now_ms);
  return static_cast<uint32_t>((now_s - seconds) * 1000 + (now_ms - millis));
}

// Runs one file command and reports a failure under the command's name.
bool Report(bool ok, const char* what, const std::string& path, const std::string& error) {
  if (!ok) ZConsole::Error("%s %s: %s\n", what, ZPlatform::ShownPath(path).c_str(), error.c_str());
  return ok;
}

}  // namespace

void ZSystem::Init() {
  // The origin has to be read first: the random seed below is computed from it.
  ZPlatform::Now(&_zcore_origin_time_seconds, &_zcore_origin_time_millis);
  ZFile::InitTrace();
  std::srand(static_cast<unsigned>(_zcore_origin_time_seconds * _zcore_origin_time_millis));
  ZConsole::SetInfo(false);
  ZConsole::ResetColor();
}

void ZSystem::Shutdown() {
  ZFile::CloseTrace();
  ZConsole::ResetColor();
}

uint32_t ZSystem::GetExecutionTime() {
  return MillisSince(_zcore_origin_time_seconds, _zcore_origin_time_millis);
}

void ZSystem::Sleep(uint32_t ms) { ZPlatform::SleepMillis(ms); }

void ZSystem::DSleep(uint32_t ms) {
  uint32_t t0 = GetExecutionTime();
  const unsigned long tick0 = ZPlatform::TickCount();
  Sleep(ms);
  const unsigned long tick1 = ZPlatform::TickCount();
  uint32_t t1 = GetExecutionTime();
  TimeToString(t0, sDebugTimeString);
  // Unsigned subtraction stays right when the counter wraps between the two readings. Only the
  // excess joins the running total: a 10 ms sleep that took 13 adds 3.
  uint32_t difference = t1 - t0;
  if (difference > ms) iCumulatedDelay += difference - ms;
  ZConsole::CPrint(1, 3, 5, "%s: SLEEP %u ms / DIFF = %u // TICK DIFF = %d // DELAY = %u\n",
                   sDebugTimeString, ms, difference, static_cast<int>(tick1 - tick0), iCumulatedDelay);
}

void ZSystem::TimeToString(uint32_t ms, char* buffer) {
  if (buffer == nullptr) return;
  // Hours start again at 00 after a day. 3723004 ms gives "01:02.03,004": the bounded fields make
  // 12 characters, and the zero is the 13th.
  std::snprintf(buffer, 13, "%02u:%02u.%02u,%03u", (ms / 3600000u) % 24u, (ms / 60000u) % 60u,
                (ms / 1000u) % 60u, ms % 1000u);
}

tZDate ZSystem::GetDate() {
  std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  if (local == nullptr) return tZDate{1, 1, 1970};
  // tm_mon counts from 0 and tm_year from 1900, hence the two offsets.
  return tZDate{local->tm_mday, local->tm_mon + 1, local->tm_year + 1900};
}

bool ZSystem::InitRandom(int seed) {
  long long seconds = 0;
  int millis = 0;
  ZPlatform::Now(&seconds, &millis);
  std::srand(static_cast<unsigned>((seconds >> 2) * seed * millis * 3));
  return true;
}

void ZSystem::GlobalTimerInit() {
  ZPlatform::Now(&_ZCore_Timer_iOriginSeconds, &_ZCore_Timer_iOriginMillis);
  // A new origin: the readings of the timer before it are no earlier
  // readings of this one, which would look like time going back.
  ldiff = 0;
}

uint32_t ZSystem::GlobelTimerGetElapsedMillis() {
  uint32_t elapsed = MillisSince(_ZCore_Timer_iOriginSeconds, _ZCore_Timer_iOriginMillis);
  if (elapsed < ldiff) ZConsole::Print("CATCH");
  // Stored even when it is lower than the last one, so one step back prints one "CATCH" and not
  // one for each later reading.
  ldiff = elapsed;
  return elapsed;
}

// Keeps the pointer, not a copy, so the text must outlive its use as the label. Null restores the
// default.
void ZSystem::SetOperatingSystemLabel(const char* label) { sOSLabel = label != nullptr ? label : "Windows"; }

char* ZSystem::GetOperatingSystemName() {
  std::snprintf(sOSName, sizeof(sOSName), "%s", ZPlatform::OperatingSystemName(sOSLabel).c_str());
  return sOSName;
}

char* ZSystem::ZSys_GetCurrentDirectory() {
  ZPlatform::GetCurrentDir(&sCurrentDirPath);
  // Points into the static string: a later call may move or change it, so copy the path to keep
  // it.
  return sCurrentDirPath.data();
}

bool ZSystem::ZSys_SetCurrentDirectory(const char* path) {
  return ZPlatform::SetCurrentDir(path);
}

bool ZSystem::CreateDirectory(const char* path) {
  std::string native = ZPlatform::NativePath(path);
  std::string error;
  // Report takes error by reference, so it sees the text the platform call wrote, whichever
  // argument is evaluated first.
  return Report(ZPlatform::CreateDirectories(native, &error), "Can't create directory", native,
                error);
}

bool ZSystem::RemoveDirectory(const char* path) {
  std::string native = ZPlatform::NativePath(path);
  std::string error;
  return Report(ZPlatform::RemoveDirectory(native, &error), "Can't remove directory", native,
                error);
}

void ZSystem::EndProgramOnInterrupt() {
  std::string error;
  if (ZPlatform::EndProgramOnInterrupt(&error)) return;
  ZConsole::Error("Can't catch interrupts (%s): an interrupt may leave a temporary file behind\n", error.c_str());
}

bool ZSystem::DeleteFile(const char* path) {
  std::string native = ZPlatform::NativePath(path);
  std::string error;
  return Report(ZPlatform::DeleteFile(native, &error), "Can't erase", native, error);
}

bool ZSystem::RenameFile(const char* from, const char* to) {
  std::string source = ZPlatform::NativePath(from);
  std::string error;
  // A failure message names the source path only, here and in MoveFiles.
  return Report(ZPlatform::RenameFile(source, ZPlatform::NativePath(to), &error), "Can't rename",
                source, error);
}

bool ZSystem::MoveFiles(const char* from, const char* to) {
  std::string source = ZPlatform::NativePath(from);
  std::string error;
  return Report(ZPlatform::MoveFiles(source, ZPlatform::NativePath(to), &error), "Can't move",
                source, error);
}

int ZSystem::Round(float f) {
  // The cast cuts toward zero, so the half must carry the sign: -2.7 - 0.5 = -3.2 gives -3, while
  // adding 0.5 would give -2.
  return f >= 0 ? static_cast<int>(f + 0.5f) : static_cast<int>(f - 0.5f);
}

bool ZSystem::DebugBreak() {
  ZConsole::CPrint(1, 1, 3, "Breakpoint!\t");
  return true;
}

std::unique_ptr<ZThread> ZSystem::StartThread(tZThreadFunction function, void* argument, const char* purpose) {
  auto thread = std::make_unique<ZThread>();
  // On a failed start the unique_ptr destroys the handle, and the caller gets only null.
  if (!thread->Start(function, argument, purpose)) return nullptr;
  return thread;
}
