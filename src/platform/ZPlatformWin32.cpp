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

void SetConsoleColor(int attribute, int foreground, int background) {
  // Only a console has colours (output to a file or a pipe gets none); the
  // text printed so far is written out first, in the colour it was printed in.
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (out == nullptr || out == INVALID_HANDLE_VALUE || !GetConsoleMode(out, &mode)) return;
  std::fflush(stdout);
  SetConsoleTextAttribute(out, static_cast<WORD>(ConsoleAttributeOf(attribute, foreground, background)));
}

// GetConsoleMode asks no more of the system than the colour change itself.
void HoldConsoleKind(bool) {}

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
// The "\\?\" prefix of a name that the system takes as it is written.
const wchar_t kVerbatim[] = L"\\\\?\\";
const size_t kVerbatimLength = 4;

// The name of a name in a directory: the directory's whole name, '\', the
// name; in the current directory the name as it is given.
std::string Joined(const tDirectory& directory, const std::string& name) {
  return IsCurrentDirectory(directory) ? name : directory.name + "\\" + name;
}

// What a handle's type (GetFileType) says a name that is no directory is.
tFileKind KindOfType(DWORD type) {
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

// What the handle of a name says of it: its attributes and, for a reparse
// point, its tag.
bool AttributesAndTag(HANDLE file, DWORD* attributes, DWORD* tag) {
  FILE_ATTRIBUTE_TAG_INFO info{};
  if (!GetFileInformationByHandleEx(file, FileAttributeTagInfo, &info, sizeof(info))) return false;
  *attributes = info.FileAttributes;
  *tag = info.ReparseTag;
  return true;
}

// The name itself opened, a reparse point included, for no access: others
// may read, write and rename it meanwhile.
HANDLE OpenNameItself(const std::string& name) {
  return CreateFileW(Wide(name.c_str()).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// A directory opened to be held: it can be neither renamed nor removed, nor
// replaced, while the handle lives; reparse, whether a reparse point is
// opened itself (not followed).
HANDLE HoldDirectory(const std::wstring& name, bool reparse) {
  return CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | (reparse ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr);
}

tOpenDirectory OpenFailure(DWORD code) {
  if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return tOpenDirectory::kMissing;
  if (code == ERROR_DIRECTORY) return tOpenDirectory::kNotADirectory;
  return tOpenDirectory::kFailed;
}

// The whole name of a directory, "\\?\" form, '\' its only separator, so
// that the names made in it may run past MAX_PATH and are used as written.
std::wstring VerbatimName(const std::string& path) {
  std::wstring name = Wide(path.c_str());
  if (name.compare(0, kVerbatimLength, kVerbatim) == 0) {
    for (wchar_t& c : name) {
      if (c == L'/') c = L'\\';
    }
  } else {
    const DWORD n = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (n == 0) return std::wstring();
    std::wstring full(static_cast<size_t>(n), L'\0');
    const DWORD written = GetFullPathNameW(name.c_str(), n, &full[0], nullptr);
    if (written == 0 || written >= n) return std::wstring();
    full.resize(written);
    // A share, "\\server\share\...", is "\\?\UNC\server\share\...".
    name = full.compare(0, 2, L"\\\\") == 0 ? std::wstring(L"\\\\?\\UNC\\") + full.substr(2) : kVerbatim + full;
  }
  // "\\?\C:\" keeps its separator; a directory below it drops its last one.
  while (name.size() > kVerbatimLength + 3 && name.back() == L'\\') name.pop_back();
  return name;
}

// Creates a new temporary file beside target, open for writing; the system's
// error is the last one when none can be made.
HANDLE CreateTemporaryBeside(const std::string& target, std::string* temporary) {
  for (int attempt = 0; attempt < kTemporaryAttempts; attempt++) {
    *temporary = TemporaryNameBeside(target, static_cast<unsigned long>(GetCurrentProcessId()));
    BeginTemporaryFile(0, *temporary);
    // Shared for deletion: the console's interrupt handler, another thread,
    // removes the file while it is still open here.
    HANDLE file = CreateFileW(Wide(temporary->c_str()).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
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

tDirectory CurrentDirectory() {
  tDirectory current;
  current.handle = 0;
  return current;
}

bool IsCurrentDirectory(const tDirectory& directory) { return directory.handle == 0 && directory.name.empty(); }

tOpenDirectory OpenDirectory(const std::string& path, bool make, tDirectory* out, std::string* error) {
  *out = tDirectory();
  for (const std::string& prefix : DirectoryPrefixes(path, true)) {
    if (IsReservedDeviceName(prefix)) {
      *error = "it is a device, not a directory";
      return tOpenDirectory::kNotADirectory;
    }
  }
  const std::wstring name = VerbatimName(path);
  if (name.empty()) {
    *error = SystemMessage(GetLastError());
    return tOpenDirectory::kFailed;
  }
  const std::string narrow = Narrow(name.c_str(), static_cast<int>(name.size()));
  if (make && !CreateDirectories(narrow, error)) return tOpenDirectory::kFailed;
  HANDLE directory = HoldDirectory(name, false);
  if (directory == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    *error = SystemMessage(code);
    return OpenFailure(code);
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(directory, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    CloseHandle(directory);
    *error = "it is not a directory";
    return tOpenDirectory::kNotADirectory;
  }
  out->handle = reinterpret_cast<intptr_t>(directory);
  out->name = narrow;
  return tOpenDirectory::kOpened;
}

tOpenDirectory OpenDirectoryIn(const tDirectory& parent, const std::string& name, bool make, tDirectory* out,
                               std::string* error) {
  *out = tDirectory();
  if (IsReservedDeviceName(name)) {
    *error = "it is a device, not a directory";
    return tOpenDirectory::kNotADirectory;
  }
  const std::string joined = Joined(parent, name);
  const std::wstring wide = Wide(joined.c_str());
  // A link at the name is no directory made: that is "already exists".
  if (make && !CreateDirectoryW(wide.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    const DWORD code = GetLastError();
    *error = SystemMessage(code);
    return OpenFailure(code);
  }
  HANDLE directory = HoldDirectory(wide, true);
  if (directory == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    *error = SystemMessage(code);
    return OpenFailure(code);
  }
  DWORD attributes = 0, tag = 0;
  if (!AttributesAndTag(directory, &attributes, &tag)) {
    *error = SystemMessage(GetLastError());
    CloseHandle(directory);
    return tOpenDirectory::kFailed;
  }
  if (ReparsePointIsLink(attributes, tag)) {
    CloseHandle(directory);
    *error = "it is a symbolic link";
    return tOpenDirectory::kLink;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    CloseHandle(directory);
    *error = "it is not a directory";
    return tOpenDirectory::kNotADirectory;
  }
  out->handle = reinterpret_cast<intptr_t>(directory);
  out->name = joined;
  return tOpenDirectory::kOpened;
}

tOpenDirectory MakeDirectoryIn(const tDirectory& parent, const std::string& name, std::string* error) {
  if (IsReservedDeviceName(name)) {
    *error = "it is a device, not a directory";
    return tOpenDirectory::kNotADirectory;
  }
  if (CreateDirectoryW(Wide(Joined(parent, name).c_str()).c_str(), nullptr)) return tOpenDirectory::kOpened;
  const DWORD code = GetLastError();
  bool link = false;
  const tFileKind kind = code == ERROR_ALREADY_EXISTS ? EntryKind(parent, name, &link) : tFileKind::kMissing;
  if (link) {
    *error = "it is a symbolic link";
    return tOpenDirectory::kLink;
  }
  if (kind == tFileKind::kDirectory) return tOpenDirectory::kOpened;
  *error = code == ERROR_ALREADY_EXISTS ? "it is not a directory" : SystemMessage(code);
  return code == ERROR_ALREADY_EXISTS ? tOpenDirectory::kNotADirectory : OpenFailure(code);
}

void CloseDirectory(tDirectory* directory) {
  if (directory->handle != 0 && directory->handle != -1) CloseHandle(reinterpret_cast<HANDLE>(directory->handle));
  *directory = tDirectory();
}

size_t DirectoryHandleLimit() { return 4096; }

bool EnterDirectory(const tDirectory& directory, std::string* error) {
  if (IsCurrentDirectory(directory)) return true;
  // A current directory is set by a name without "\\?\" wherever one fits.
  std::wstring name = Wide(directory.name.c_str());
  if (name.size() < MAX_PATH + kVerbatimLength && name.compare(0, kVerbatimLength, kVerbatim) == 0 &&
      name.compare(kVerbatimLength, 4, L"UNC\\") != 0) {
    name.erase(0, kVerbatimLength);
  }
  if (SetCurrentDirectoryW(name.c_str())) return true;
  *error = SystemMessage(GetLastError());
  return false;
}

tFileKind EntryKind(const tDirectory& directory, const std::string& name, bool* link, unsigned long long* volume,
                    unsigned long long* index) {
  *link = false;
  if (IsReservedDeviceName(name)) return tFileKind::kDevice;
  HANDLE file = OpenNameItself(Joined(directory, name));
  if (file == INVALID_HANDLE_VALUE) return tFileKind::kMissing;
  DWORD attributes = 0, tag = 0;
  const bool known = AttributesAndTag(file, &attributes, &tag);
  // A file the system gives no identity (a device) keeps 0, 0: no input has it.
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info)) info = BY_HANDLE_FILE_INFORMATION{};
  const DWORD type = GetFileType(file);
  CloseHandle(file);
  if (!known) return tFileKind::kMissing;
  if (volume != nullptr) *volume = info.dwVolumeSerialNumber;
  if (index != nullptr) *index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  if (ReparsePointIsLink(attributes, tag)) {
    *link = true;
    return tFileKind::kOther;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return tFileKind::kDirectory;
  return KindOfType(type);
}

std::vector<std::pair<std::string, bool>> NotDirectoriesIn(const tDirectory& directory,
                                                           const std::vector<std::string>& names) {
  std::vector<std::pair<std::string, bool>> others;
  for (const std::string& name : names) {
    bool link = false;
    if (EntryKind(directory, name, &link) != tFileKind::kDirectory) others.emplace_back(name, link);
  }
  return others;
}

// Windows has no unnamed files: every output goes by a temporary name.
tNewFileWrite WriteNewFile(const tDirectory&, const std::string&, const void*, unsigned long, std::string*) {
  return tNewFileWrite::kNotDone;
}

bool WriteWholeFile(const tDirectory& directory, const std::string& name, const void* bytes, unsigned long n,
                    std::string* error) {
  const std::string path = Joined(directory, name);
  const std::wstring wide = Wide(path.c_str());
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  const bool replaces = attributes != INVALID_FILE_ATTRIBUTES;
  // In a tree, a link is no file of the job's.
  if (replaces && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && !IsCurrentDirectory(directory)) {
    bool link = false;
    EntryKind(directory, name, &link);
    if (link) {
      *error = "it is a symbolic link";
      return false;
    }
  }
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
  const std::wstring wideTemporary = Wide(temporary.c_str());
  if (code == 0 && !MoveFileExW(wideTemporary.c_str(), wide.c_str(), MOVEFILE_REPLACE_EXISTING)) code = GetLastError();
  if (code != 0) DeleteFileW(wideTemporary.c_str());
  EndTemporaryFile();
  if (code != 0) {
    *error = SystemMessage(code);
    return false;
  }
  return true;
}

bool LinkAside(const tDirectory& directory, const std::string& name, std::string* aside, std::string* error) {
  const std::wstring target = Wide(Joined(directory, name).c_str());
  for (int attempt = 0; attempt < kTemporaryAttempts; attempt++) {
    *aside = TemporaryNameBeside(name, static_cast<unsigned long>(GetCurrentProcessId()));
    if (CreateHardLinkW(Wide(Joined(directory, *aside).c_str()).c_str(), target.c_str(), nullptr)) return true;
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  *error = SystemMessage(GetLastError());
  return false;
}

bool RenameIn(const tDirectory& directory, const std::string& from, const std::string& to, std::string* error) {
  if (MoveFileExW(Wide(Joined(directory, from).c_str()).c_str(), Wide(Joined(directory, to).c_str()).c_str(),
                  MOVEFILE_REPLACE_EXISTING)) {
    return true;
  }
  *error = SystemMessage(GetLastError());
  return false;
}

bool RemoveIn(const tDirectory& directory, const std::string& name, std::string* error) {
  if (DeleteFileW(Wide(Joined(directory, name).c_str()).c_str())) return true;
  *error = SystemMessage(GetLastError());
  return false;
}

FILE* OpenLogFile(const char* path, std::string* error, bool* refused) {
  *refused = false;
  // The reparse point itself is opened, not the file it leads to, so that a
  // link is seen and refused; a reparse point of another kind (a cloud
  // placeholder, a deduplicated file) is a plain file. Others may read and write it meanwhile, as
  // with fopen.
  HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = SystemMessage(GetLastError());
    return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  DWORD attributes = 0, tag = 0;
  std::string why;
  if (!GetFileInformationByHandle(file, &info) || !AttributesAndTag(file, &attributes, &tag)) {
    why = SystemMessage(GetLastError());
  } else if (ReparsePointIsLink(attributes, tag)) {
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
// closes it. The name is whole ("\\?\..." in a tree).
void RemoveName(intptr_t, const char* name) { DeleteFileW(Wide(name).c_str()); }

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
bool EndProgramOnInterrupt(std::string* error) {
  HandlerInstalled();
  if (SetConsoleCtrlHandler(EndOnConsoleEvent, TRUE)) return true;
  *error = SystemMessage(GetLastError());
  return false;
}

tFileKind FileKind(const char* path) {
  if (path == nullptr || path[0] == '\0') return tFileKind::kMissing;
  // The system opens the device of such a name in any directory.
  if (IsReservedDeviceName(path)) return tFileKind::kDevice;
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
  return KindOfType(type);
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
