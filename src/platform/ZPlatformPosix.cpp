#ifndef _WIN32

#include "platform/ZPlatform.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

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

}  // namespace

void SetConsoleColor(int attribute, int foreground, int background) {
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

bool WriteWholeFile(const char* path, const void* bytes, unsigned long n, bool* opened) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  *opened = fd >= 0;
  if (fd < 0) return false;
  const char* at = static_cast<const char*>(bytes);
  bool ok = true;
  while (n > 0) {
    const ssize_t written = write(fd, at, n);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      ok = false;
      break;
    }
    at += written;
    n -= static_cast<unsigned long>(written);
  }
  // A file system may report a failed write only when the file is closed.
  return close(fd) == 0 && ok;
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

void* StartThread(tThreadFunc function, void* argument) {
  pthread_t* thread = new pthread_t;
  if (pthread_create(thread, nullptr, function, argument) != 0) {
    delete thread;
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
