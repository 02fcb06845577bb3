#ifdef _WIN32

#include "platform/ZPlatform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <mmsystem.h>
#include <fcntl.h>
#include <io.h>
// windows.h maps these names to their ANSI or wide functions; here they are
// the names of our own operations.
#undef CreateDirectory
#undef RemoveDirectory
#undef DeleteFile

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <vector>

#include "platform/ZTemporaryFiles.h"

namespace fs = std::filesystem;

namespace ZPlatform {

void SetConsoleColor(int attribute, int foreground, int background) {
  // Only a console has colours (output to a file or a pipe gets none); the
  // text printed so far is written out first, in the colour it was printed in.
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (out == nullptr || out == INVALID_HANDLE_VALUE || !GetConsoleMode(out, &mode)) return;
  std::fflush(stdout);
  SetConsoleTextAttribute(out, static_cast<WORD>(ConsoleAttributeOf(attribute, foreground, background)));
}

void SleepMillis(unsigned int ms) { ::Sleep(ms); }

unsigned long TickCount() { return ::GetTickCount(); }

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

// The wake is a manual-reset event: once set, it stays set.
void* OpenInputWake() { return ::CreateEventA(nullptr, TRUE, FALSE, nullptr); }

void SignalInputWake(void* wake) {
  if (wake != nullptr) ::SetEvent(static_cast<HANDLE>(wake));
}

void CloseInputWake(void* wake) {
  if (wake != nullptr) ::CloseHandle(static_cast<HANDLE>(wake));
}

namespace {
// How long a reader of a pipe waits on its wake before it looks at the pipe
// again: a pipe handle can't be waited on, the wake still ends the wait at once.
const DWORD kPipeLookMillis = 20;

// True when the console's first input event is a key press; the events
// before one (focus, mouse, buffer size, menu), which a line read ignores, are
// taken out of the way.
bool KeyPressWaits(HANDLE in) {
  for (;;) {
    INPUT_RECORD record;
    DWORD n = 0;
    if (!::PeekConsoleInputA(in, &record, 1, &n) || n == 0) return false;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return true;
    if (!::ReadConsoleInputA(in, &record, 1, &n)) return false;
  }
}

// Waits until standard input has something to read (or its end, or an error,
// which ReadFile then reports) or the wake is set; false for the wake. A pipe
// is read for no more than it holds, so that ReadFile does not wait. A console
// is waited on with the wake until a key is pressed; in line mode ReadFile
// then waits for the end of the line that the user has begun.
bool WaitForInput(HANDLE in, HANDLE wake, unsigned long* size) {
  DWORD mode = 0;
  const bool console = ::GetConsoleMode(in, &mode) != 0;
  const bool pipe = !console && ::GetFileType(in) == FILE_TYPE_PIPE;
  for (;;) {
    if (::WaitForSingleObject(wake, 0) == WAIT_OBJECT_0) return false;
    if (console) {
      HANDLE both[2] = {wake, in};
      const DWORD which = ::WaitForMultipleObjects(2, both, FALSE, INFINITE);
      if (which == WAIT_OBJECT_0) return false;
      if (which != WAIT_OBJECT_0 + 1 || KeyPressWaits(in)) return true;
      continue;
    }
    if (!pipe) return true;
    DWORD available = 0;
    if (!::PeekNamedPipe(in, nullptr, 0, nullptr, &available, nullptr)) return true;
    if (available > 0) {
      if (available < *size) *size = available;
      return true;
    }
    if (::WaitForSingleObject(wake, kPipeLookMillis) == WAIT_OBJECT_0) return false;
  }
}
}  // namespace

long ReadStandardInput(void* buffer, unsigned long size, void* wake) {
  HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  if (wake != nullptr && !WaitForInput(in, static_cast<HANDLE>(wake), &size)) return kInputWoken;
  DWORD n = 0;
  if (!::ReadFile(in, buffer, static_cast<DWORD>(size), &n, nullptr)) {
    // A pipe whose writer has gone reports a broken pipe: that is its end.
    return ::GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
  }
  return static_cast<long>(n);
}

namespace {

std::string SystemMessage(DWORD code);

// Tries this many names before it gives up.
const int kTemporaryAttempts = 64;
// WriteFile takes at most a DWORD of bytes at once.
const unsigned long kWriteChunk = 1ul << 30;

// Creates a new temporary file beside target, open for writing; the system's
// error is the last one when none can be made.
HANDLE CreateTemporaryBeside(const std::string& target, std::string* temporary) {
  for (int attempt = 0; attempt < kTemporaryAttempts; attempt++) {
    *temporary = TemporaryNameBeside(target, static_cast<unsigned long>(GetCurrentProcessId()));
    BeginTemporaryFile(*temporary);
    // Shared for deletion: the console's interrupt handler, another thread,
    // removes the file while it is still open here.
    HANDLE file = CreateFileA(temporary->c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD code = GetLastError();
    TemporaryFileMade(file != INVALID_HANDLE_VALUE);
    SetLastError(code);
    if (file != INVALID_HANDLE_VALUE || code != ERROR_FILE_EXISTS) return file;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return INVALID_HANDLE_VALUE;
}

}  // namespace

// Windows has no unnamed files: every output goes by a temporary name.
tNewFileWrite WriteNewFile(const char*, const void*, unsigned long, std::string*) { return tNewFileWrite::kNotDone; }

bool WriteWholeFile(const char* path, const void* bytes, unsigned long n, std::string* error) {
  const DWORD attributes = GetFileAttributesA(path);
  const bool replaces = attributes != INVALID_FILE_ATTRIBUTES;
  // A read-only file is not replaced, though its directory would let the
  // move through.
  if (replaces && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    *error = SystemMessage(ERROR_ACCESS_DENIED);
    return false;
  }
  std::string temporary;
  HANDLE file = CreateTemporaryBeside(path, &temporary);
  if (file == INVALID_HANDLE_VALUE) {
    *error = SystemMessage(GetLastError());
    return false;
  }
  const char* at = static_cast<const char*>(bytes);
  DWORD code = 0;
  while (n > 0 && code == 0) {
    DWORD written = 0;
    if (!::WriteFile(file, at, static_cast<DWORD>(n < kWriteChunk ? n : kWriteChunk), &written, nullptr)) {
      code = GetLastError();
    } else if (written == 0) {
      code = ERROR_DISK_FULL;
    }
    at += written;
    n -= written;
  }
  // The replacing file is on the disk before the name moves to it: a crash
  // right after the move never leaves an empty file where the old one was.
  if (code == 0 && replaces && !FlushFileBuffers(file)) code = GetLastError();
  if (!CloseHandle(file) && code == 0) code = GetLastError();
  if (code == 0 && !MoveFileExA(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING)) code = GetLastError();
  if (code != 0) DeleteFileA(temporary.c_str());
  EndTemporaryFile();
  if (code != 0) {
    *error = SystemMessage(code);
    return false;
  }
  return true;
}

FILE* OpenLogFile(const char* path, std::string* error, bool* refused) {
  *refused = false;
  // The reparse point itself is opened, not the file it leads to, so that a
  // link is seen and refused. Others may read and write it meanwhile, as
  // with fopen.
  HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = SystemMessage(GetLastError());
    return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  std::string why;
  if (!GetFileInformationByHandle(file, &info)) {
    why = SystemMessage(GetLastError());
  } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    *refused = true;
    why = "it is a symbolic link";
  } else if (GetFileType(file) != FILE_TYPE_DISK || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    *refused = true;
    why = "it is not a regular file";
  } else if (info.nNumberOfLinks > 1) {
    *refused = true;
    why = "it has " + std::to_string(info.nNumberOfLinks) + " hard links";
  } else if (!SetEndOfFile(file)) {
    why = SystemMessage(GetLastError());
  }
  if (!why.empty()) {
    CloseHandle(file);
    *error = why;
    return nullptr;
  }
  // The descriptor and then the stream own the handle from here on.
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_TEXT);
  if (fd < 0) {
    CloseHandle(file);
    *error = "no descriptor for the file";
    return nullptr;
  }
  FILE* stream = _fdopen(fd, "wt");
  if (stream == nullptr) {
    _close(fd);
    *error = "no stream for the file";
    return nullptr;
  }
  setvbuf(stream, nullptr, _IONBF, 0);
  return stream;
}

namespace {

// A file still open in the writing thread goes when the program ends and
// closes it.
void RemoveName(const char* name) { DeleteFileA(name); }

// Runs in a thread of its own, which the system starts for the event.
BOOL WINAPI EndOnConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  RemoveTemporaryFiles(RemoveName);
  // What the system's own handler ends the program with.
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace

// A program started with Ctrl-C ignored (CREATE_NEW_PROCESS_GROUP) keeps it
// ignored: the system calls no handler for it then.
void EndProgramOnInterrupt() { SetConsoleCtrlHandler(EndOnConsoleEvent, TRUE); }

tFileKind FileKind(const char* path) {
  if (path == nullptr || path[0] == '\0') return tFileKind::kMissing;
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return tFileKind::kDirectory;
  }
  // A device name (NUL, CON, COM1, ...) or a pipe shows what it is only to a
  // handle; one opened with no access asked reads nothing and waits for
  // nothing.
  HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return attributes != INVALID_FILE_ATTRIBUTES ? tFileKind::kRegular : tFileKind::kMissing;
  }
  const DWORD type = GetFileType(file);
  CloseHandle(file);
  switch (type) {
    case FILE_TYPE_DISK:
      return tFileKind::kRegular;
    case FILE_TYPE_CHAR:
      return tFileKind::kDevice;
    case FILE_TYPE_PIPE:
      return tFileKind::kPipe;
    default:
      return tFileKind::kOther;
  }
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

namespace {
// A name in the system's ANSI code page, as the ...A functions read it, for
// the wide function of the same work: only those take a name past MAX_PATH
// (a "\\?\" name, or a current directory that deep).
std::wstring Wide(const char* text) {
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], n);
  wide.resize(static_cast<size_t>(n - 1));
  return wide;
}

// The text of a wide name in the ANSI code page, as the ...A functions give it.
std::string Narrow(const wchar_t* text, int length) {
  const int n = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string narrow(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, length, &narrow[0], n, nullptr, nullptr);
  return narrow;
}
}  // namespace

bool GetCurrentDir(std::string* out) {
  // The wide function, which gives a directory past MAX_PATH whole, with the
  // length it reports. That length (terminating zero included) may grow
  // between the two calls when another thread changes the directory: ask
  // again then.
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  for (int attempt = 0; attempt < 4; attempt++) {
    const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (n == 0) break;
    if (n < buffer.size()) {
      *out = Narrow(buffer.data(), static_cast<int>(n));
      return !out->empty();
    }
    buffer.resize(static_cast<size_t>(n) + 1);
  }
  out->clear();
  return false;
}

bool SetCurrentDir(const char* path) {
  return path != nullptr && SetCurrentDirectoryW(Wide(path).c_str()) != 0;
}

std::string OperatingSystemName(const char* label) {
  if (label == nullptr) label = "Windows";
  OSVERSIONINFOA info;
  ZeroMemory(&info, sizeof(info));
  info.dwOSVersionInfoSize = sizeof(info);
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
// The system's own text for an error code, without its line end.
std::string SystemMessage(DWORD code) {
  char text[512] = {0};
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                           sizeof(text), nullptr);
  while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == ' ' || text[n - 1] == '.')) {
    text[--n] = '\0';
  }
  if (n == 0) return "system error " + std::to_string(code);
  return text;
}
// Fails with the reason of the last system call that failed.
bool FailWithLastError(std::string* error) {
  const DWORD code = GetLastError();
  if (error != nullptr) *error = SystemMessage(code);
  return false;
}
}  // namespace

void* StartThread(tThreadFunc function, void* argument, std::string* error) {
  ThreadStart* start = new ThreadStart{function, argument};
  HANDLE h = CreateThread(nullptr, 0, Trampoline, start, 0, nullptr);
  if (h == nullptr) {
    FailWithLastError(error);
    delete start;
    return nullptr;
  }
  return h;
}

void JoinThread(void* thread) {
  if (thread == nullptr) return;
  if (!IsCurrentThread(thread)) WaitForSingleObject(static_cast<HANDLE>(thread), INFINITE);
  CloseHandle(static_cast<HANDLE>(thread));
}

bool IsCurrentThread(void* thread) {
  return thread != nullptr && GetThreadId(static_cast<HANDLE>(thread)) == GetCurrentThreadId();
}

// Windows takes '\\' and '/' alike: a name is used as it is written.
std::string NativePath(const char* path) { return path != nullptr ? path : ""; }

std::string ShownPath(const char* path, const char* unnamed) {
  if (path == nullptr || path[0] == '\0') return unnamed;
  std::string shown = path;
  for (char& c : shown) {
    if (c == '/') c = '\\';
  }
  return shown;
}

const char* NativeLineEnd() { return "\r\n"; }

bool UsesWindowsNames() { return true; }

// A process of a service, or one started on a window station of its own,
// runs on no desktop the user sees: its windows would show nowhere.
bool HasDisplay(std::string* why) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver != nullptr && driver[0] != '\0') return true;
  USEROBJECTFLAGS flags{};
  HWINSTA station = GetProcessWindowStation();
  // A station that can't be asked is left for SDL to try.
  if (station == nullptr || !GetUserObjectInformationA(station, UOI_FLAGS, &flags, sizeof(flags), nullptr)) {
    return true;
  }
  if ((flags.dwFlags & WSF_VISIBLE) != 0) return true;
  if (why != nullptr) *why = "the program runs on no visible desktop and SDL_VIDEODRIVER is not set";
  return false;
}

const char* SDLLibraryName() { return "SDL.dll"; }
const char* LuaLibraryName() { return "lua51.dll"; }
const char* GlutLibraryName() { return "freeglut.dll"; }

bool FileIdentity(const char* path, unsigned long long* volume, unsigned long long* index) {
  if (path == nullptr) return false;
  // No access asked: the identity of a file another program holds open is
  // still read. FILE_FLAG_BACKUP_SEMANTICS opens a directory too.
  HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!ok) return false;
  *volume = info.dwVolumeSerialNumber;
  *index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

void* OpenSharedLibrary(const char* name, std::string* error) {
  HMODULE library = LoadLibraryA(name);
  if (library == nullptr && error != nullptr) *error = std::string(name) + ": " + SystemMessage(GetLastError());
  return reinterpret_cast<void*>(library);
}

void* SharedLibraryFunction(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

bool MakeDirectory(const std::string& path, std::string* error) {
  const std::wstring name = Wide(path.c_str());
  if (CreateDirectoryW(name.c_str(), nullptr)) return true;
  const DWORD code = GetLastError();
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
    return Fail(error, std::make_error_code(std::errc::not_a_directory));
  }
  if (error != nullptr) *error = SystemMessage(code);
  return false;
}

bool RemoveDirectory(const std::string& path, std::string* error) {
  if (!RemoveDirectoryA(path.c_str())) return FailWithLastError(error);
  return true;
}

bool DeleteFile(const std::string& path, std::string* error) {
  if (!DeleteFileA(path.c_str())) return FailWithLastError(error);
  return true;
}

bool RenameFile(const std::string& from, const std::string& to, std::string* error) {
  if (!MoveFileA(from.c_str(), to.c_str())) return FailWithLastError(error);
  return true;
}

bool MoveFiles(const std::string& from, const std::string& to, std::string* error) {
  fs::path target(to);
  std::error_code ec;
  if (fs::is_directory(target, ec)) target /= fs::path(from).filename();
  if (!MoveFileExA(from.c_str(), target.string().c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
    return FailWithLastError(error);
  }
  return true;
}

bool ListMatchingNames(const std::string& pattern, std::vector<std::string>* names,
                       std::string* error, const std::string& directory) {
  names->clear();
  // The wide search: it takes a directory past MAX_PATH (a "\\?\" name) and
  // gives every name whole, however many bytes it takes in the code page.
  WIN32_FIND_DATAW found;
  const std::string query = directory == "." ? pattern : directory + "\\" + pattern;
  HANDLE search = FindFirstFileW(Wide(query.c_str()).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_NO_MORE_FILES) return true;
    if (error != nullptr) *error = SystemMessage(code);
    return false;
  }
  do {
    if (std::wcscmp(found.cFileName, L".") != 0 && std::wcscmp(found.cFileName, L"..") != 0) {
      names->push_back(Narrow(found.cFileName, static_cast<int>(std::wcslen(found.cFileName))));
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return true;
}

}  // namespace ZPlatform

#endif  // _WIN32
