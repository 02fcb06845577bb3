#if defined(_WIN32) || defined(VRK_NATIVE)

#include "platform/ZPlatform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#ifdef VRK_DYNAMIC_LIB
#include <mmsystem.h>
#endif
// windows.h maps these names to their ANSI or wide functions; here they are
// the names of our own operations.
#undef CreateDirectory
#undef RemoveDirectory
#undef DeleteFile

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace ZPlatform {

void SetConsoleColor(int attribute, int foreground, int background) {
  SetConsoleTextAttribute(GetStdHandle(STD_OUTPUT_HANDLE),
                          static_cast<WORD>(ConsoleAttributeOf(attribute, foreground, background)));
}

void SleepMillis(unsigned int ms) { ::Sleep(ms); }

unsigned long TickCount() { return ::GetTickCount(); }

#ifdef VRK_DYNAMIC_LIB
namespace {
UINT gTimerPeriod = 0;
}  // namespace

void RaiseTimerResolution() {
  TIMECAPS caps;
  if (gTimerPeriod != 0 || timeGetDevCaps(&caps, sizeof(caps)) != TIMERR_NOERROR) return;
  if (timeBeginPeriod(caps.wPeriodMin) == TIMERR_NOERROR) gTimerPeriod = caps.wPeriodMin;
}

void RestoreTimerResolution() {
  if (gTimerPeriod == 0) return;
  timeEndPeriod(gTimerPeriod);
  gTimerPeriod = 0;
}
#else
void RaiseTimerResolution() {}
void RestoreTimerResolution() {}
#endif

long ReadStandardInput(void* buffer, unsigned long size) {
  DWORD n = 0;
  if (!::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), buffer, static_cast<DWORD>(size), &n, nullptr)) {
    // A pipe whose writer has gone reports a broken pipe: that is its end.
    return ::GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
  }
  return static_cast<long>(n);
}

bool WriteWholeFile(const char* path, const void* bytes, unsigned long n, bool* opened) {
  FILE* handle = std::fopen(path, "wb");
  *opened = handle != nullptr;
  if (handle == nullptr) return false;
  bool ok = n == 0 || std::fwrite(bytes, 1, n, handle) == n;
  return std::fclose(handle) == 0 && ok;
}

void Now(long long* seconds, int* millis) {
  FILETIME time;
  GetSystemTimeAsFileTime(&time);
  // 100-nanosecond steps since 1601-01-01.
  unsigned long long steps = (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  unsigned long long ms = (steps - 116444736000000000ull) / 10000ull;
  *seconds = static_cast<long long>(ms / 1000ull);
  *millis = static_cast<int>(ms % 1000ull);
}

bool GetCurrentDir(std::string* out) {
  char buffer[MAX_PATH + 1] = {0};
  DWORD n = GetCurrentDirectoryA(MAX_PATH, buffer);
  if (n == 0 || n > MAX_PATH) {
    out->clear();
    return false;
  }
  *out = buffer;
  return true;
}

bool SetCurrentDir(const char* path) {
  return path != nullptr && SetCurrentDirectoryA(path) != 0;
}

std::string OperatingSystemName() {
  OSVERSIONINFOA info;
  ZeroMemory(&info, sizeof(info));
  info.dwOSVersionInfoSize = sizeof(info);
#ifdef VRK_DYNAMIC_LIB
  const char* label = "Windows";
#else
  const char* label = "MinGW32/Win";
#endif
  if (!GetVersionExA(&info)) return label;
  char text[256];
  std::snprintf(text, sizeof(text), "%s %lu.%lu.%lu %s", label, info.dwMajorVersion,
                info.dwMinorVersion, info.dwBuildNumber, info.szCSDVersion);
  return text;
}

namespace {
struct ThreadStart {
  tThreadFunc function;
  void* argument;
};
DWORD WINAPI Trampoline(LPVOID p) {
  ThreadStart start = *static_cast<ThreadStart*>(p);
  delete static_cast<ThreadStart*>(p);
  start.function(start.argument);
  return 0;
}
bool Fail(std::string* error, const std::error_code& ec) {
  if (error != nullptr) *error = ec.message();
  return false;
}
}  // namespace

bool StartDetachedThread(tThreadFunc function, void* argument) {
  ThreadStart* start = new ThreadStart{function, argument};
  HANDLE h = CreateThread(nullptr, 0, Trampoline, start, 0, nullptr);
  if (h == nullptr) {
    delete start;
    return false;
  }
  CloseHandle(h);
  return true;
}

// Windows takes '/' as well as '\\': names are opened with '/' everywhere.
std::string NativePath(const char* path) {
  std::string result = path != nullptr ? path : "";
  for (char& c : result) {
    if (c == '\\') c = '/';
  }
  return result;
}

const char* NativeLineEnd() { return "\r\n"; }

bool CreateDirectories(const std::string& path, std::string* error) {
  std::error_code ec;
  fs::create_directories(fs::path(path), ec);
  if (ec) return Fail(error, ec);
  return true;
}

bool RemoveDirectory(const std::string& path, std::string* error) {
  if (!RemoveDirectoryA(path.c_str())) return Fail(error, std::error_code(GetLastError(), std::system_category()));
  return true;
}

bool DeleteFile(const std::string& path, std::string* error) {
  if (!DeleteFileA(path.c_str())) return Fail(error, std::error_code(GetLastError(), std::system_category()));
  return true;
}

bool RenameFile(const std::string& from, const std::string& to, std::string* error) {
  if (!MoveFileA(from.c_str(), to.c_str())) return Fail(error, std::error_code(GetLastError(), std::system_category()));
  return true;
}

bool MoveFiles(const std::string& from, const std::string& to, std::string* error) {
  fs::path target(to);
  std::error_code ec;
  if (fs::is_directory(target, ec)) target /= fs::path(from).filename();
  if (!MoveFileExA(from.c_str(), target.string().c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
    return Fail(error, std::error_code(GetLastError(), std::system_category()));
  }
  return true;
}

bool ListMatchingNames(const std::string& pattern, std::vector<std::string>* names,
                       std::string* error, const std::string& directory) {
  names->clear();
  WIN32_FIND_DATAA found;
  std::string query = directory == "." ? pattern : directory + "\\" + pattern;
  HANDLE search = FindFirstFileA(query.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_NO_MORE_FILES) return true;
    return Fail(error, std::error_code(code, std::system_category()));
  }
  do {
    if (std::strcmp(found.cFileName, ".") != 0 && std::strcmp(found.cFileName, "..") != 0) {
      names->emplace_back(found.cFileName);
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return true;
}

}  // namespace ZPlatform

#endif  // _WIN32 || VRK_NATIVE
