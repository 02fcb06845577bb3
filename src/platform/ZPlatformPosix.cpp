#ifndef _WIN32

#include "platform/ZPlatform.h"

#include <dirent.h>
#include <signal.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "platform/ZTemporaryFiles.h"

namespace fs = std::filesystem;

namespace ZPlatform {

namespace {

// The decimal digits of v, with a '-' before a negative one, at out; returns
// the end.
char* PutDecimal(char* out, long long v) {
  unsigned long long u = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  if (v < 0) *out++ = '-';
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  while (n > 0) *out++ = digits[--n];
  return out;
}

// What a file of this mode (of stat(2)) is; a link is kOther.
tFileKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return tFileKind::kRegular;
  if (S_ISDIR(mode)) return tFileKind::kDirectory;
  if (S_ISFIFO(mode)) return tFileKind::kPipe;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return tFileKind::kDevice;
  if (S_ISSOCK(mode)) return tFileKind::kSocket;
  return tFileKind::kOther;
}

// The holds of HoldConsoleKind, and while there is one, whether standard
// output is a terminal (1) or not (0); -1 with no hold.
std::atomic<int> gConsoleHolds{0};
std::atomic<int> gConsoleIsTerminal{-1};
}  // namespace

void HoldConsoleKind(bool hold) {
  if (hold) {
    if (gConsoleHolds.fetch_add(1) == 0) gConsoleIsTerminal.store(isatty(fileno(stdout)) != 0 ? 1 : 0);
  } else if (gConsoleHolds.fetch_sub(1) == 1) {
    gConsoleIsTerminal.store(-1);
  }
}

void SetConsoleColor(int attribute, int foreground, int background) {
  // Only a terminal has colours: output to a file or a pipe gets none.
  const int held = gConsoleIsTerminal.load();
  if (held == 0 || (held < 0 && isatty(fileno(stdout)) == 0)) return;
  // ESC [ attribute ; 30 + foreground ; 40 + background m, written without
  // the cost of a format: the extractor changes colour several times an item.
  char text[80];
  char* at = text;
  *at++ = 27;
  *at++ = '[';
  at = PutDecimal(at, attribute);
  *at++ = ';';
  at = PutDecimal(at, 30ll + foreground);
  *at++ = ';';
  at = PutDecimal(at, 40ll + background);
  *at++ = 'm';
  std::fwrite(text, 1, static_cast<size_t>(at - text), stdout);
}

void SleepMillis(unsigned int ms) {
  usleep(static_cast<useconds_t>(ms) * 1000u);
}

unsigned long TickCount() { return 0; }

void RaiseTimerResolution() {}
void RestoreTimerResolution() {}

// The wake is a pipe: one byte written into it makes its read end readable
// for good, and poll watches it beside standard input.
void* OpenInputWake() {
  int* ends = new int[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    delete[] ends;
    return nullptr;
  }
  return ends;
}

void SignalInputWake(void* wake) {
  if (wake == nullptr) return;
  const char byte = 1;
  while (write(static_cast<int*>(wake)[1], &byte, 1) < 0 && errno == EINTR) {
  }
}

void CloseInputWake(void* wake) {
  if (wake == nullptr) return;
  int* ends = static_cast<int*>(wake);
  close(ends[0]);
  close(ends[1]);
  delete[] ends;
}

long ReadStandardInput(void* buffer, unsigned long size, void* wake) {
  for (;;) {
    if (wake != nullptr) {
      // Whatever poll says of standard input (data, its end, an error), read
      // tells it; the wake goes first.
      pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {static_cast<int*>(wake)[0], POLLIN, 0}};
      if (poll(watched, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return -1;
      }
      if (watched[1].revents != 0) return kInputWoken;
    }
    ssize_t n = read(STDIN_FILENO, buffer, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno != EINTR) return -1;
  }
}

namespace {

// The reason of the last failed system call, as the system words it.
std::string ErrnoText(int code) { return std::error_code(code, std::generic_category()).message(); }

// Tries this many names before it gives up.
const int kTemporaryAttempts = 64;

// The signals whose handler removes the temporary files.
const int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

// The interrupts blocked in the calling thread for the life of the object,
// once the program's handler is installed: the thread's own handler then
// never runs between the making of a file and its marking as ours.
class InterruptsHeld {
 public:
  InterruptsHeld() : held_(IsHandlerInstalled()) {
    if (!held_) return;
    sigset_t interrupts;
    sigemptyset(&interrupts);
    for (int number : kInterrupts) sigaddset(&interrupts, number);
    held_ = pthread_sigmask(SIG_BLOCK, &interrupts, &before_) == 0;
  }
  ~InterruptsHeld() {
    if (held_) pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;

 private:
  bool held_;
  sigset_t before_{};
};

int Descriptor(const tDirectory& directory) { return static_cast<int>(directory.handle); }

// The directory that holds a name of a directory (in the current directory,
// the part of the name before its last '/'; "." for none) and the name in
// it, as an unnamed file is made there.
std::string HoldingDirectory(const tDirectory& directory, const std::string& name) {
  if (!IsCurrentDirectory(directory)) return ".";
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
}

// Creates a new temporary file beside the name in the directory, open for
// writing; -1 with errno set when none can be made.
int CreateTemporaryBeside(const tDirectory& directory, const std::string& target, std::string* temporary) {
  // Asked once: a child forked later shares it, and its names are then
  // skipped as taken.
  static const unsigned long process = static_cast<unsigned long>(getpid());
  const int at = Descriptor(directory);
  for (int attempt = 0; attempt < kTemporaryAttempts; attempt++) {
    *temporary = TemporaryNameBeside(target, process);
    int fd = -1;
    int reason = 0;
    {
      const InterruptsHeld held;
      BeginTemporaryFile(at, *temporary);
      // 0666 as any new file: the process's umask decides. O_EXCL never
      // follows a link at the name.
      fd = openat(at, temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      reason = errno;
      TemporaryFileMade(fd >= 0);
    }
    errno = reason;
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, const char* at, unsigned long n) {
  while (n > 0) {
    const ssize_t written = write(fd, at, n);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    // A write that takes nothing and reports no error would loop for ever.
    if (written == 0) {
      errno = ENOSPC;
      return false;
    }
    at += written;
    n -= static_cast<unsigned long>(written);
  }
  return true;
}

enum class tUnnamedWrite { kWritten, kFailed, kUnavailable };

// A new file is written unnamed in its directory (O_TMPFILE) and given its
// name once every byte is there: a kill or a failure leaves nothing behind,
// and no temporary name is made and taken back, which an extraction of
// thousands of files feels. kUnavailable when the file system has no unnamed
// files, /proc is missing or a file took the name meanwhile: the named
// temporary file does it then. linkat never follows a link at the new name.
tUnnamedWrite WriteUnnamed(const tDirectory& directory, const std::string& target, const char* bytes,
                           unsigned long n, int* reason) {
  const int at = Descriptor(directory);
  const int fd = openat(at, HoldingDirectory(directory, target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return tUnnamedWrite::kUnavailable;
  if (!WriteAll(fd, bytes, n)) {
    *reason = errno;
    close(fd);
    return tUnnamedWrite::kFailed;
  }
  // Linking the descriptor itself needs a privilege (CAP_DAC_READ_SEARCH);
  // without it, the descriptor's name under /proc does the same.
  static std::atomic<bool> linksDescriptors{true};
  bool linked = linksDescriptors.load() && linkat(fd, "", at, target.c_str(), AT_EMPTY_PATH) == 0;
  if (!linked && linksDescriptors.load() && (errno == ENOENT || errno == EPERM)) linksDescriptors.store(false);
  if (!linked && !linksDescriptors.load()) {
    char self[48];
    std::snprintf(self, sizeof(self), "/proc/self/fd/%d", fd);
    linked = linkat(AT_FDCWD, self, at, target.c_str(), AT_SYMLINK_FOLLOW) == 0;
  }
  if (!linked) {
    *reason = errno;
    close(fd);
    return *reason == EEXIST || *reason == ENOENT ? tUnnamedWrite::kUnavailable : tUnnamedWrite::kFailed;
  }
  // The file is new: when its close reports a failed write, its name goes
  // again and nothing of the user's is lost.
  if (close(fd) != 0) {
    *reason = errno;
    unlinkat(at, target.c_str(), 0);
    return tUnnamedWrite::kFailed;
  }
  return tUnnamedWrite::kWritten;
}

}  // namespace

tDirectory CurrentDirectory() {
  tDirectory current;
  current.handle = AT_FDCWD;
  return current;
}

bool IsCurrentDirectory(const tDirectory& directory) { return directory.handle == AT_FDCWD; }

namespace {

// What a failed open of a directory says about the name.
tOpenDirectory OpenFailure(int code) {
  if (code == ENOENT) return tOpenDirectory::kMissing;
  if (code == ENOTDIR) return tOpenDirectory::kNotADirectory;
  return tOpenDirectory::kFailed;
}

}  // namespace

tOpenDirectory OpenDirectory(const std::string& path, bool make, tDirectory* out, std::string* error) {
  out->handle = -1;
  if (make && !CreateDirectories(path, error)) return tOpenDirectory::kFailed;
  // O_PATH: the directory is only named through, so one that may not be
  // read is held all the same.
  const int fd = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *error = ErrnoText(errno);
    return OpenFailure(errno);
  }
  out->handle = fd;
  return tOpenDirectory::kOpened;
}

tOpenDirectory OpenDirectoryIn(const tDirectory& parent, const std::string& name, bool make, tDirectory* out,
                               std::string* error) {
  out->handle = -1;
  const int at = Descriptor(parent);
  const int flags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int fd = openat(at, name.c_str(), flags);
  // Made when nothing is there; mkdirat makes nothing through a link at the
  // name (that is EEXIST), which the open below then finds.
  if (fd < 0 && errno == ENOENT && make) {
    if (mkdirat(at, name.c_str(), 0777) != 0 && errno != EEXIST) {
      *error = ErrnoText(errno);
      return OpenFailure(errno);
    }
    fd = openat(at, name.c_str(), flags);
  }
  if (fd >= 0) {
    out->handle = fd;
    return tOpenDirectory::kOpened;
  }
  const int code = errno;
  struct stat info {};
  if ((code == ELOOP || code == ENOTDIR) && fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISLNK(info.st_mode)) {
    *error = "it is a symbolic link";
    return tOpenDirectory::kLink;
  }
  *error = code == ENOTDIR ? "it is not a directory" : ErrnoText(code);
  return OpenFailure(code);
}

tOpenDirectory MakeDirectoryIn(const tDirectory& parent, const std::string& name, std::string* error) {
  if (mkdirat(Descriptor(parent), name.c_str(), 0777) == 0) return tOpenDirectory::kOpened;
  const int code = errno;
  bool link = false;
  const tFileKind kind = code == EEXIST ? EntryKind(parent, name, &link) : tFileKind::kMissing;
  if (link) {
    *error = "it is a symbolic link";
    return tOpenDirectory::kLink;
  }
  if (kind == tFileKind::kDirectory) return tOpenDirectory::kOpened;
  *error = code == EEXIST ? "it is not a directory" : ErrnoText(code);
  return code == EEXIST ? tOpenDirectory::kNotADirectory : OpenFailure(code);
}

void CloseDirectory(tDirectory* directory) {
  if (directory->handle >= 0 && !IsCurrentDirectory(*directory)) close(Descriptor(*directory));
  directory->handle = -1;
}

size_t DirectoryHandleLimit() {
  struct rlimit limit {};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 4096;
  const rlim_t quarter = limit.rlim_cur / 4;
  return quarter < 16 ? 16 : quarter > 4096 ? 4096 : static_cast<size_t>(quarter);
}

bool EnterDirectory(const tDirectory& directory, std::string* error) {
  if (IsCurrentDirectory(directory) || fchdir(Descriptor(directory)) == 0) return true;
  *error = ErrnoText(errno);
  return false;
}

tFileKind EntryKind(const tDirectory& directory, const std::string& name, bool* link, unsigned long long* volume,
                    unsigned long long* index) {
  *link = false;
  struct stat info {};
  if (fstatat(Descriptor(directory), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return tFileKind::kMissing;
  if (volume != nullptr) *volume = static_cast<unsigned long long>(info.st_dev);
  if (index != nullptr) *index = static_cast<unsigned long long>(info.st_ino);
  *link = S_ISLNK(info.st_mode);
  return KindOfMode(info.st_mode);
}

std::vector<std::pair<std::string, bool>> NotDirectoriesIn(const tDirectory& directory,
                                                           const std::vector<std::string>& names) {
  std::vector<std::pair<std::string, bool>> others;
  std::unordered_set<std::string> unseen(names.begin(), names.end());
  const int fd = openat(Descriptor(directory), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* listing = fd >= 0 ? fdopendir(fd) : nullptr;
  if (listing == nullptr && fd >= 0) close(fd);
  while (const dirent* entry = listing != nullptr ? readdir(listing) : nullptr) {
    if (unseen.erase(entry->d_name) == 0 || entry->d_type == DT_DIR) continue;
    bool link = entry->d_type == DT_LNK;
    // A file system that does not tell the kind in its listing is asked.
    if (entry->d_type == DT_UNKNOWN && EntryKind(directory, entry->d_name, &link) == tFileKind::kDirectory) continue;
    others.emplace_back(entry->d_name, link);
  }
  if (listing != nullptr) closedir(listing);
  // Not listed: gone, or the directory could not be listed.
  for (const std::string& name : names) {
    if (unseen.count(name) != 0) {
      bool link = false;
      if (EntryKind(directory, name, &link) != tFileKind::kDirectory) others.emplace_back(name, link);
    }
  }
  return others;
}

tNewFileWrite WriteNewFile(const tDirectory& directory, const std::string& name, const void* bytes,
                           unsigned long n, std::string* error) {
  int reason = 0;
  switch (WriteUnnamed(directory, name, static_cast<const char*>(bytes), n, &reason)) {
    case tUnnamedWrite::kWritten:
      return tNewFileWrite::kWritten;
    case tUnnamedWrite::kFailed:
      *error = ErrnoText(reason);
      return tNewFileWrite::kFailed;
    case tUnnamedWrite::kUnavailable:
      break;
  }
  return tNewFileWrite::kNotDone;
}

bool WriteWholeFile(const tDirectory& directory, const std::string& name, const void* bytes, unsigned long n,
                    std::string* error) {
  const int at = Descriptor(directory);
  std::string target(name);
  struct stat existing {};
  bool replaces = fstatat(at, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (replaces && S_ISLNK(existing.st_mode)) {
    // A name the user gave: the file its link names is the one replaced,
    // and the link stays. In a tree, a link is no file of the job's.
    if (!IsCurrentDirectory(directory)) {
      *error = "it is a symbolic link";
      return false;
    }
    char* resolved = realpath(name.c_str(), nullptr);
    if (resolved != nullptr) {
      target = resolved;
      std::free(resolved);
    }
    replaces = stat(target.c_str(), &existing) == 0;
  }
  // A file that may not be written is not replaced either, though its
  // directory would let the rename through.
  if (replaces && faccessat(at, target.c_str(), W_OK, 0) != 0) {
    *error = ErrnoText(errno);
    return false;
  }
  std::string temporary;
  const int fd = CreateTemporaryBeside(directory, target, &temporary);
  if (fd < 0) {
    *error = ErrnoText(errno);
    return false;
  }
  bool ok = WriteAll(fd, static_cast<const char*>(bytes), n);
  // The replacing file keeps the permissions of the one it replaces, and is
  // on the disk before the name moves to it: a crash right after the rename
  // never leaves an empty file where the old one was.
  if (ok && replaces) ok = fchmod(fd, existing.st_mode & 07777) == 0 && fsync(fd) == 0;
  int reason = ok ? 0 : errno;
  // A file system may report a failed write only when the file is closed.
  if (close(fd) != 0 && ok) {
    ok = false;
    reason = errno;
  }
  if (ok && renameat(at, temporary.c_str(), at, target.c_str()) != 0) {
    ok = false;
    reason = errno;
  }
  if (!ok) unlinkat(at, temporary.c_str(), 0);
  EndTemporaryFile();
  if (!ok) *error = ErrnoText(reason);
  return ok;
}

bool LinkAside(const tDirectory& directory, const std::string& name, std::string* aside, std::string* error) {
  static const unsigned long process = static_cast<unsigned long>(getpid());
  for (int attempt = 0; attempt < kTemporaryAttempts; attempt++) {
    *aside = TemporaryNameBeside(name, process);
    if (linkat(Descriptor(directory), name.c_str(), Descriptor(directory), aside->c_str(), 0) == 0) return true;
    if (errno != EEXIST) break;
  }
  *error = ErrnoText(errno);
  return false;
}

bool RenameIn(const tDirectory& directory, const std::string& from, const std::string& to, std::string* error) {
  if (renameat(Descriptor(directory), from.c_str(), Descriptor(directory), to.c_str()) == 0) return true;
  *error = ErrnoText(errno);
  return false;
}

bool RemoveIn(const tDirectory& directory, const std::string& name, std::string* error) {
  if (unlinkat(Descriptor(directory), name.c_str(), 0) == 0) return true;
  *error = ErrnoText(errno);
  return false;
}

FILE* OpenLogFile(const char* path, std::string* error, bool* refused) {
  *refused = false;
  // O_NOFOLLOW: a link is refused, not followed (ELOOP), even one that leads
  // nowhere yet. O_NONBLOCK: a pipe put there is not waited on.
  const int fd = open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    *refused = errno == ELOOP;
    *error = *refused ? "it is a symbolic link" : ErrnoText(errno);
    return nullptr;
  }
  struct stat info {};
  std::string why;
  if (fstat(fd, &info) != 0) {
    why = ErrnoText(errno);
  } else if (!S_ISREG(info.st_mode)) {
    *refused = true;
    why = "it is not a regular file";
  } else if (info.st_nlink > 1) {
    *refused = true;
    why = "it has " + std::to_string(static_cast<unsigned long long>(info.st_nlink)) + " hard links";
  } else if (ftruncate(fd, 0) != 0 || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    why = ErrnoText(errno);
  }
  FILE* stream = why.empty() ? fdopen(fd, "w") : nullptr;
  if (stream == nullptr) {
    if (why.empty()) why = ErrnoText(errno);
    close(fd);
    *error = why;
    return nullptr;
  }
  setvbuf(stream, nullptr, _IONBF, 0);
  return stream;
}

namespace {

void RemoveName(intptr_t directory, const char* name) { unlinkat(static_cast<int>(directory), name, 0); }

void EndOnSignal(int number) {
  // The program ends here, but errno is the interrupted code's own.
  const int interrupted = errno;
  RemoveTemporaryFiles(RemoveName);
  // Raised again with its default action and let through, the signal ends
  // the program in the handler: nothing is left pending for a handler run
  // late (as a sanitizer's runtime runs them), after which it could wait.
  signal(number, SIG_DFL);
  sigset_t self;
  sigemptyset(&self);
  sigaddset(&self, number);
  pthread_sigmask(SIG_UNBLOCK, &self, nullptr);
  raise(number);
  errno = interrupted;
}

}  // namespace

bool EndProgramOnInterrupt(std::string* error) {
  struct sigaction action {};
  action.sa_handler = EndOnSignal;
  sigemptyset(&action.sa_mask);
  // While one of them ends the program, the others wait.
  for (int number : kInterrupts) sigaddset(&action.sa_mask, number);
  action.sa_flags = SA_RESTART;
  // Marked first: from the first handler on, nothing it reads is freed.
  HandlerInstalled();
  bool ok = true;
  for (int number : kInterrupts) {
    struct sigaction current {};
    if (sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    if (sigaction(number, &action, nullptr) == 0) continue;
    if (ok) *error = std::string(strsignal(number)) + ": " + ErrnoText(errno);
    ok = false;
  }
  return ok;
}

tFileKind FileKind(const char* path) {
  struct stat status {};
  if (path == nullptr || stat(path, &status) != 0) return tFileKind::kMissing;
  return KindOfMode(status.st_mode);
}

void Now(long long* seconds, int* millis) {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  *seconds = static_cast<long long>(tv.tv_sec);
  *millis = static_cast<int>(tv.tv_usec / 1000);
}

bool GetCurrentDir(std::string* out) {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (1u << 20)) {
      out->clear();
      return false;
    }
    buffer.resize(buffer.size() * 2);
  }
  *out = buffer.data();
  return true;
}

bool SetCurrentDir(const char* path) {
  return path != nullptr && chdir(NativePath(path).c_str()) == 0;
}

std::string OperatingSystemName(const char* /*label*/) {
  utsname info{};
  if (uname(&info) != 0) return "Unknown";
  return std::string(info.sysname) + " " + info.release;
}

void* StartThread(tThreadFunc function, void* argument, std::string* error) {
  pthread_t* thread = new pthread_t;
  const int code = pthread_create(thread, nullptr, function, argument);
  if (code != 0) {
    delete thread;
    if (error != nullptr) *error = std::error_code(code, std::generic_category()).message();
    return nullptr;
  }
  return thread;
}

void JoinThread(void* thread) {
  if (thread == nullptr) return;
  pthread_t* handle = static_cast<pthread_t*>(thread);
  if (pthread_equal(*handle, pthread_self())) {
    pthread_detach(*handle);
  } else {
    pthread_join(*handle, nullptr);
  }
  delete handle;
}

bool IsCurrentThread(void* thread) {
  return thread != nullptr && pthread_equal(*static_cast<pthread_t*>(thread), pthread_self());
}

const char* NativeLineEnd() { return "\n"; }

bool UsesWindowsNames() { return false; }

bool HasDisplay(std::string* why) {
  for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return true;
  }
  if (why != nullptr) *why = "neither DISPLAY nor SDL_VIDEODRIVER is set";
  return false;
}

const char* SDLLibraryName() { return "libSDL-1.2.so.0"; }
const char* LuaLibraryName() { return "liblua5.1.so.0"; }
const char* GlutLibraryName() { return "libglut.so.3.12"; }

bool FileIdentity(const char* path, unsigned long long* volume, unsigned long long* index) {
  struct stat info {};
  if (path == nullptr || stat(path, &info) != 0) return false;
  *volume = static_cast<unsigned long long>(info.st_dev);
  *index = static_cast<unsigned long long>(info.st_ino);
  return true;
}

void* OpenSharedLibrary(const char* name, std::string* error) {
  void* library = dlopen(name, RTLD_NOW | RTLD_GLOBAL);
  if (library == nullptr && error != nullptr) {
    const char* why = dlerror();
    *error = why != nullptr ? why : name;
  }
  return library;
}

void* SharedLibraryFunction(void* library, const char* name) { return dlsym(library, name); }

std::string NativePath(const char* path) {
  std::string result = path != nullptr ? path : "";
  for (char& c : result) {
    if (c == '\\') c = '/';
  }
  return result;
}

std::string ShownPath(const char* path, const char* unnamed) {
  return path != nullptr && path[0] != '\0' ? NativePath(path) : std::string(unnamed);
}

namespace {
bool Fail(std::string* error, const std::error_code& ec) {
  if (error != nullptr) *error = ec.message();
  return false;
}
}  // namespace

bool MakeDirectory(const std::string& path, std::string* error) {
  if (mkdir(path.c_str(), 0777) == 0) return true;
  const int code = errno;
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return true;
    return Fail(error, std::make_error_code(std::errc::not_a_directory));
  }
  return Fail(error, std::error_code(code, std::generic_category()));
}

bool RemoveDirectory(const std::string& path, std::string* error) {
  if (rmdir(path.c_str()) != 0) return Fail(error, std::error_code(errno, std::generic_category()));
  return true;
}

bool DeleteFile(const std::string& path, std::string* error) {
  if (unlink(path.c_str()) != 0) return Fail(error, std::error_code(errno, std::generic_category()));
  return true;
}

bool RenameFile(const std::string& from, const std::string& to, std::string* error) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(fs::path(from), ec))) {
    return Fail(error, std::make_error_code(std::errc::no_such_file_or_directory));
  }
  if (fs::exists(fs::symlink_status(fs::path(to), ec))) {
    return Fail(error, std::make_error_code(std::errc::file_exists));
  }
  fs::rename(fs::path(from), fs::path(to), ec);
  if (ec) return Fail(error, ec);
  return true;
}

bool MoveFiles(const std::string& from, const std::string& to, std::string* error) {
  std::error_code ec;
  fs::path source(from);
  if (!fs::exists(fs::symlink_status(source, ec))) {
    return Fail(error, std::make_error_code(std::errc::no_such_file_or_directory));
  }
  fs::path target(to);
  if (fs::is_directory(target, ec)) target /= source.filename();
  fs::rename(source, target, ec);
  if (!ec) return true;
  if (ec != std::errc::cross_device_link) return Fail(error, ec);
  // Another file system: copy, then remove the source.
  ec.clear();
  fs::copy(source, target,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) return Fail(error, ec);
  fs::remove_all(source, ec);
  if (ec) return Fail(error, ec);
  return true;
}

bool ListMatchingNames(const std::string& pattern, std::vector<std::string>* names,
                       std::string* error, const std::string& directory) {
  names->clear();
  DIR* dir = opendir(NativePath(directory.c_str()).c_str());
  if (dir == nullptr) return Fail(error, std::error_code(errno, std::generic_category()));
  while (const dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (WildcardMatch(pattern.c_str(), name)) names->emplace_back(name);
  }
  closedir(dir);
  return true;
}

}  // namespace ZPlatform

#endif  // !_WIN32
