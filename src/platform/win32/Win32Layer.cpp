// The Win32 calls of windows.h beside this file, over POSIX.

#include "windows.h"

#include <dirent.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "platform/ZPlatform.h"

namespace {

// Each thread has its own code, so a failure in one can't overwrite the reason another is about to
// read. The calls below set it only when they fail or, in SetLastError, on request. A success
// leaves the old value standing, so it means something only right after a failure.
thread_local DWORD gLastError = 0;

// The system's reason in Windows numbers, for the codes the callers know.
DWORD FromErrno(int code) {
  switch (code) {
    // A missing directory lands here too, since ENOENT doesn't tell the two apart. FindFirstFileA
    // therefore maps its own ENOENT to ERROR_PATH_NOT_FOUND.
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    default: return ERROR_GEN_FAILURE;
  }
}

// Returns FALSE so that a caller can record the reason and leave in one statement. Functions that
// answer a HANDLE or a length set gLastError themselves.
BOOL FailWith(DWORD code) {
  gLastError = code;
  return FALSE;
}

// Takes errno as the failing call left it, so no other system call may come between the two.
BOOL FailFromErrno() { return FailWith(FromErrno(errno)); }

// Every handle of this layer starts with its kind; the standard handles are
// the values of STD_*_HANDLE themselves.
enum class Kind { kSearch, kThread };

// There is no virtual destructor: the kind is checked first, and the delete then goes through the
// matching type.
struct Handle {
  explicit Handle(Kind k) : kind(k) {}
  Kind kind;
};

// A snapshot of the matching names, taken whole by FindFirstFileA. `next` is the index of the name
// to hand out next, and the search is over when it reaches the size.
struct Search : Handle {
  Search() : Handle(Kind::kSearch) {}
  std::vector<std::string> names;
  size_t next = 0;
};

// Carries both values through pthread_create's single pointer. It lives on the heap because
// CreateThread may return before the new thread reads it.
struct ThreadStart {
  LPTHREAD_START_ROUTINE function;
  LPVOID argument;
};

void* RunThread(void* p) {
  // Copied and freed before the function runs, so nothing is left to release however long it runs
  // or however the thread ends. The function's result is dropped.
  ThreadStart start = *static_cast<ThreadStart*>(p);
  delete static_cast<ThreadStart*>(p);
  start.function(start.argument);
  return nullptr;
}

// Console red 4, green 2 and blue 1 are ANSI 1, 2 and 4.
int AnsiOf(int console) { return ((console & 4) ? 1 : 0) | (console & 2) | ((console & 1) ? 4 : 0); }

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Windows takes both separators; POSIX only '/'.
std::string Posix(const char* path) {
  std::string result = path;
  for (char& c : result) {
    if (c == '\\') c = '/';
  }
  return result;
}

// The name must be shorter than cFileName. Its terminator is not copied but comes from the
// zeroing, and FindFirstFileA keeps longer names out of the list.
bool Fill(WIN32_FIND_DATAA* found, const std::string& name) {
  if (found == nullptr) return false;
  std::memset(found, 0, sizeof(*found));
  std::memcpy(found->cFileName, name.c_str(), name.size());
  found->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
  return true;
}

}  // namespace

void ZeroMemory(void* destination, std::size_t length) { std::memset(destination, 0, length); }

DWORD GetLastError() { return gLastError; }

void SetLastError(DWORD code) { gLastError = code; }

HANDLE GetStdHandle(DWORD which) {
  if (which != STD_INPUT_HANDLE && which != STD_OUTPUT_HANDLE && which != STD_ERROR_HANDLE) {
    gLastError = ERROR_INVALID_HANDLE;
    return INVALID_HANDLE_VALUE;
  }
  // The handle is a small negative number, not an address: it may be compared but never
  // dereferenced. Going through a signed type keeps STD_OUTPUT_HANDLE at -11, distinct from
  // INVALID_HANDLE_VALUE at -1.
  return reinterpret_cast<HANDLE>(static_cast<std::ptrdiff_t>(static_cast<long>(which)));
}

BOOL SetConsoleTextAttribute(HANDLE console, WORD attribute) {
  std::FILE* stream = nullptr;
  if (console == GetStdHandle(STD_OUTPUT_HANDLE)) stream = stdout;
  if (console == GetStdHandle(STD_ERROR_HANDLE)) stream = stderr;
  if (stream == nullptr) return FailWith(ERROR_INVALID_HANDLE);
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x0F;
  // 27 is the escape character. Attribute 0x0C gives foreground 12: bit 8 selects bold, the
  // remaining 4 is red, ANSI 1, and the background is 0, so the sequence reads "[1;31;40m". The
  // background's intensity bit is masked off.
  std::fprintf(stream, "%c[%d;%d;%dm", 27, (foreground & 8) ? 1 : 0, 30 + AnsiOf(foreground & 7),
               40 + AnsiOf(background & 7));
  return TRUE;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read, void* /*overlapped*/) {
  // Cleared first, so that every failure below reports no bytes.
  if (read != nullptr) *read = 0;
  if (file != GetStdHandle(STD_INPUT_HANDLE)) return FailWith(ERROR_INVALID_HANDLE);
  for (;;) {
    ssize_t n = ::read(STDIN_FILENO, buffer, size);
    // End of input is a success with a count of 0, so a caller's loop has to test the count as
    // well as the result.
    if (n >= 0) {
      if (read != nullptr) *read = static_cast<DWORD>(n);
      return TRUE;
    }
    // A signal that arrives before any data is no failure; the read is simply tried again.
    if (errno != EINTR) return FailFromErrno();
  }
}

BOOL CloseHandle(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return FailWith(ERROR_INVALID_HANDLE);
  Handle* h = static_cast<Handle*>(handle);
  // Only thread handles end here. A search owns a list of names and has to be deleted as a Search,
  // which FindClose does.
  if (h->kind != Kind::kThread) return FailWith(ERROR_INVALID_HANDLE);
  delete h;
  return TRUE;
}

void Sleep(DWORD ms) {
  timespec wait{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // An interrupted nanosleep writes the remaining time back into `wait`, so the loop sleeps only
  // the rest and signals don't lengthen the total.
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

DWORD GetTickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // DWORD can be 64 bits wide here, so the mask keeps the count to 32 bits. It wraps to 0 after
  // 2^32 ms, about 49.7 days; differences between ticks need the same 32-bit arithmetic.
  return static_cast<DWORD>(static_cast<unsigned long long>(now.tv_sec) * 1000ull +
                            static_cast<unsigned long long>(now.tv_nsec) / 1000000ull) &
         0xFFFFFFFFul;
}

void GetSystemTimeAsFileTime(FILETIME* time) {
  if (time == nullptr) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // 100-nanosecond steps since 1601-01-01.
  const unsigned long long kEpochDifference = 116444736000000000ull;
  unsigned long long value = kEpochDifference + static_cast<unsigned long long>(now.tv_sec) * 10000000ull +
                             static_cast<unsigned long long>(now.tv_nsec) / 100ull;
  time->dwLowDateTime = static_cast<DWORD>(value & 0xFFFFFFFFull);
  time->dwHighDateTime = static_cast<DWORD>(value >> 32);
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
  std::vector<char> cwd(4096);
  while (getcwd(cwd.data(), cwd.size()) == nullptr) {
    // The buffer doubles from 4,096 bytes while the path doesn't fit. Any other error, or a buffer
    // already past 1 MiB, ends the attempt with 0.
    if (errno != ERANGE || cwd.size() > (1u << 20)) {
      gLastError = FromErrno(errno);
      return 0;
    }
    cwd.resize(cwd.size() * 2);
  }
  const std::string path = cwd.data();
  // Too small: the size needed, terminator included, as Windows answers.
  if (buffer == nullptr || path.size() + 1 > size) return static_cast<DWORD>(path.size() + 1);
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return static_cast<DWORD>(path.size());
}

BOOL SetCurrentDirectoryA(LPCSTR path) {
  if (path == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  if (chdir(Posix(path).c_str()) != 0) return FailFromErrno();
  return TRUE;
}

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* found) {
  if (pattern == nullptr || found == nullptr) {
    gLastError = ERROR_INVALID_PARAMETER;
    return INVALID_HANDLE_VALUE;
  }
  std::string path = Posix(pattern);
  std::string directory = ".";
  std::string wildcard = path;
  size_t slash = path.rfind('/');
  if (slash != std::string::npos) {
    // "a\b\*.pak" searches "a/b" for "*.pak". A slash in first place must keep the root, as the
    // text before it is empty.
    directory = slash == 0 ? "/" : path.substr(0, slash);
    wildcard = path.substr(slash + 1);
  }
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) {
    gLastError = errno == ENOENT ? ERROR_PATH_NOT_FOUND : FromErrno(errno);
    return INVALID_HANDLE_VALUE;
  }
  Search* search = new (std::nothrow) Search;
  if (search == nullptr) {
    closedir(dir);
    gLastError = ERROR_NOT_ENOUGH_MEMORY;
    return INVALID_HANDLE_VALUE;
  }
  std::vector<std::string> dots, others;
  while (const dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    // Leaves room for the terminator that Fill relies on; a longer name is passed over, not cut.
    if (name.size() >= sizeof(found->cFileName)) continue;
    if (!ZPlatform::WildcardMatch(wildcard.c_str(), name.c_str())) continue;
    (name == "." || name == ".." ? dots : others).push_back(name);
  }
  closedir(dir);
  std::sort(dots.begin(), dots.end());
  std::sort(others.begin(), others.end(), [](const std::string& a, const std::string& b) {
    std::string la = Lower(a), lb = Lower(b);
    // Names that differ only in case fall back to byte order, so the sequence doesn't depend on
    // the order readdir gives.
    return la != lb ? la < lb : a < b;
  });
  search->names = dots;
  search->names.insert(search->names.end(), others.begin(), others.end());
  // An empty search is never handed out, so the first name below exists and the caller has nothing
  // to close.
  if (search->names.empty()) {
    delete search;
    gLastError = ERROR_FILE_NOT_FOUND;
    return INVALID_HANDLE_VALUE;
  }
  Fill(found, search->names[search->next++]);
  return search;
}

BOOL FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* found) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return FailWith(ERROR_INVALID_HANDLE);
  Handle* h = static_cast<Handle*>(handle);
  if (h->kind != Kind::kSearch) return FailWith(ERROR_INVALID_HANDLE);
  Search* search = static_cast<Search*>(h);
  // This code lets a caller tell the normal end from a real failure. `next` stays put, so asking
  // again gives the same answer.
  if (search->next >= search->names.size()) return FailWith(ERROR_NO_MORE_FILES);
  if (!Fill(found, search->names[search->next++])) return FailWith(ERROR_INVALID_PARAMETER);
  return TRUE;
}

BOOL FindClose(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return FailWith(ERROR_INVALID_HANDLE);
  Handle* h = static_cast<Handle*>(handle);
  if (h->kind != Kind::kSearch) return FailWith(ERROR_INVALID_HANDLE);
  delete static_cast<Search*>(h);
  return TRUE;
}

BOOL CreateDirectoryA(LPCSTR path, void* /*security*/) {
  if (path == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  // The process's umask narrows these permissions.
  if (mkdir(Posix(path).c_str(), 0777) != 0) return FailFromErrno();
  return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR path) {
  if (path == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  if (rmdir(Posix(path).c_str()) != 0) return FailFromErrno();
  return TRUE;
}

BOOL DeleteFileA(LPCSTR path) {
  if (path == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  if (unlink(Posix(path).c_str()) != 0) return FailFromErrno();
  return TRUE;
}

// With no flags, an existing target or one on another file system makes the move fail.
BOOL MoveFileA(LPCSTR from, LPCSTR to) { return MoveFileExA(from, to, 0); }

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
  if (from == nullptr || to == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  const std::string source = Posix(from);
  const std::string target = Posix(to);
  struct stat info{};
  // lstat looks at a link itself, so a link is moved as a link and a dangling one at the target
  // still counts as existing.
  if (lstat(source.c_str(), &info) != 0) return FailFromErrno();
  const bool targetExists = lstat(target.c_str(), &info) == 0;
  // `info` now describes the target. A directory there is refused even with
  // MOVEFILE_REPLACE_EXISTING.
  if (targetExists && ((flags & MOVEFILE_REPLACE_EXISTING) == 0 || S_ISDIR(info.st_mode))) {
    return FailWith(ERROR_ALREADY_EXISTS);
  }
  if (std::rename(source.c_str(), target.c_str()) == 0) return TRUE;
  if (errno != EXDEV || (flags & MOVEFILE_COPY_ALLOWED) == 0) return FailFromErrno();
  // Another file system: copy, then remove the source.
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  // The source goes only after the whole copy succeeded, so a failed copy never costs the
  // original.
  if (!ec) fs::remove_all(source, ec);
  if (ec) return FailWith(FromErrno(ec.value()));
  return TRUE;
}

BOOL GetVersionExA(OSVERSIONINFOA* info) {
  // The caller must fill in the size before the call.
  if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
    return FailWith(ERROR_INVALID_PARAMETER);
  }
  utsname system{};
  if (uname(&system) != 0) return FailFromErrno();
  unsigned long numbers[3] = {0, 0, 0};
  const char* at = system.release;
  // A release of "5.15.0-91-generic" gives 5, 15 and 0. Reading stops at the first part that
  // doesn't start with a digit, and parts not reached stay 0.
  for (int i = 0; i < 3 && std::isdigit(static_cast<unsigned char>(*at)); i++) {
    char* end = nullptr;
    numbers[i] = std::strtoul(at, &end, 10);
    at = end;
    if (*at != '.') break;
    at++;
  }
  info->dwMajorVersion = numbers[0];
  info->dwMinorVersion = numbers[1];
  info->dwBuildNumber = numbers[2];
  info->dwPlatformId = 2;
  info->szCSDVersion[0] = '\0';
  return TRUE;
}

HANDLE CreateThread(void* /*security*/, std::size_t /*stackSize*/, LPTHREAD_START_ROUTINE function,
                    LPVOID argument, DWORD /*flags*/, LPDWORD threadId) {
  if (function == nullptr) {
    gLastError = ERROR_INVALID_PARAMETER;
    return nullptr;
  }
  ThreadStart* start = new (std::nothrow) ThreadStart{function, argument};
  Handle* handle = new (std::nothrow) Handle(Kind::kThread);
  pthread_t thread;
  // Until pthread_create succeeds, both objects belong to this function, and deleting a null one
  // does nothing. Afterwards RunThread frees `start`.
  if (start == nullptr || handle == nullptr || pthread_create(&thread, nullptr, RunThread, start) != 0) {
    delete start;
    delete handle;
    gLastError = ERROR_NOT_ENOUGH_MEMORY;
    return nullptr;
  }
  // Nobody joins the thread, so it is detached to release its resources when it ends. The handle
  // has no link to it: closing the handle neither stops the thread nor waits for it.
  pthread_detach(thread);
  if (threadId != nullptr) *threadId = 0;
  return handle;
}
