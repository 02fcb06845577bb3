// A host of the shared library, as a program of another maker would be: it
// loads libVRKDynamicLib.so with dlopen (RTLD_NOW), or on Windows
// VRKDynamicLib.dll with LoadLibraryA, fills the start-up record itself and
// calls the entries. What it reports of its own goes to standard error after
// "host: ", so that standard output holds the library's output alone.
//
//   vrk_host <library> coreinfo
//   vrk_host <library> plugin
//   vrk_host <library> null      the entry with no record
//   vrk_host <library> entry <mode> [noloop] [script <file>] [in <file>] [out <dir>]
//   vrk_host <library> rounds <n> <mode> [...]
//                                n rounds of load, entry, unload; then
//                                "survived" on standard output
//   vrk_host <library> calls <n> <mode> [...]
//                                n entries with the library loaded once, and
//                                the host's thread count before and after
//   vrk_host <library> pairs <n> <failing script> <good script>
//                                n pairs of threads, each pair calling the
//                                console with no loop and one of the scripts
//                                at once; then how many results were right
//   vrk_host <library> args <command line> [<command line> ...]
//                                one entry for each command line (its words
//                                separated by blanks), read by the library
//                                as vornak reads its own (no mode set)
//   vrk_host <library> unload <n> <mode> [...]
//                                n entries, then the library unloaded between
//                                two lines on standard output
//   vrk_host <library> outlive <n> <mode> [...]
//                                n rounds: a thread of the host calls the
//                                entry, the library is unloaded while that
//                                thread still runs, then the thread ends and
//                                is joined; each round says whether the
//                                library is still mapped, and at the end its
//                                file is deleted; then "survived"
//   vrk_host <library> logs <command line> [<command line> ...]
//                                as args, and after each call the plugin
//                                entry, then a look at logfile.txt: whether
//                                a descriptor of the host is open on it
//                                (Linux), whether the plugin entry wrote into
//                                it, and whether it can be renamed and then
//                                deleted, before the next call
#ifdef _WIN32
#include <windows.h>
#include <tlhelp32.h>
#else
#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>
#endif

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shell/VRKDynamicLib.h"

namespace {

// A zero-filled heap copy, which the entry releases.
char* HeapText(const char* text) {
  size_t n = std::strlen(text);
  char* copy = static_cast<char*>(std::calloc(n + 1, 1));
  if (copy != nullptr) std::memcpy(copy, text, n);
  return copy;
}

#ifdef _WIN32
void* Open(const char* path) {
  HMODULE library = LoadLibraryA(path);
  if (library == nullptr) std::fprintf(stderr, "host: LoadLibraryA(%s) fails: %lu\n", path, GetLastError());
  return reinterpret_cast<void*>(library);
}
void* Symbol(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
bool Close(void* library) { return FreeLibrary(static_cast<HMODULE>(library)) != 0; }
// Whether a module of the library's file name is still loaded.
bool Mapped(const char* path) {
  const char* name = std::strrchr(path, '\\');
  const char* slash = std::strrchr(path, '/');
  if (slash != nullptr && (name == nullptr || slash > name)) name = slash;
  return GetModuleHandleA(name != nullptr ? name + 1 : path) != nullptr;
}
bool Remove(const char* path) { return DeleteFileA(path) != 0; }
// The threads of this process in a toolhelp snapshot; -1 without one.
int ThreadCount() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  int count = 0;
  THREADENTRY32 entry;
  entry.dwSize = sizeof(entry);
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) count++;
  }
  CloseHandle(snapshot);
  return count;
}
// Windows keeps a file that is open from being renamed or deleted: the
// rename of the log tells.
bool HasDescriptorOn(const std::string&) { return false; }
#else
// True when a descriptor of this process is open on the file at path.
bool HasDescriptorOn(const std::string& path) {
  std::error_code error;
  const std::filesystem::path file = std::filesystem::canonical(path, error);
  if (error) return false;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    std::error_code unread;
    if (std::filesystem::read_symlink(fd.path(), unread) == file) return true;
  }
  return false;
}

void* Open(const char* path) {
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) std::fprintf(stderr, "host: %s\n", dlerror());
  return library;
}
void* Symbol(void* library, const char* name) { return dlsym(library, name); }
bool Close(void* library) { return dlclose(library) == 0; }
// Whether the library's file is still mapped, by /proc/self/maps.
bool Mapped(const char* path) {
  char* real = realpath(path, nullptr);
  if (real == nullptr) return false;
  FILE* maps = std::fopen("/proc/self/maps", "r");
  bool found = false;
  char line[4096];
  while (maps != nullptr && !found && std::fgets(line, sizeof(line), maps) != nullptr) {
    found = std::strstr(line, real) != nullptr;
  }
  if (maps != nullptr) std::fclose(maps);
  std::free(real);
  return found;
}
bool Remove(const char* path) { return unlink(path) == 0; }
// The entries of /proc/self/task, one for each thread; -1 when it can't be read.
int ThreadCount() {
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] != '.') count++;
  }
  closedir(tasks);
  return count;
}
#endif

template <typename T>
T Find(void* library, const char* name) {
  void* symbol = Symbol(library, name);
  if (symbol == nullptr) {
    std::fprintf(stderr, "host: no %s\n", name);
    std::exit(3);
  }
  return reinterpret_cast<T>(symbol);
}

int CoreInfo(void* library) {
  auto get = Find<tVRKApp_GetCoreInfo>(library, VRKDYNAMICLIB_GET_CORE_INFO);
  std::fprintf(stderr, "host: null record gives %s\n", get(nullptr) ? "true" : "false");
  tCoreInfo info;
  std::memset(&info, 0, sizeof(info));
  bool ok = get(&info);
  std::fprintf(stderr, "host: record gives %s: %d \"%s\" %d %d \"%s\" %d\n", ok ? "true" : "false",
               info.iCoreCode, info.sCodeName != nullptr ? info.sCodeName : "(null)", info.iVersionMajor,
               info.iVersionMinor, info.sRevision != nullptr ? info.sRevision : "(null)", info.iBuild);
  return 0;
}

// Calls the entry with a record filled from the words (the mode first);
// 2 for a word it does not know, else 0 with the entry's result in *ok and
// whether it released every string in *released.
int Call(void* library, int argc, char** argv, bool* ok, bool* released) {
  auto entry = Find<tVRKApp_Entry>(library, VRKDYNAMICLIB_ENTRY);
  tApp_Param param;
  std::memset(&param, 0, sizeof(param));
  param.iArgc = 0;
  param.sArgv = nullptr;
  param.iImageScale = 1;
  param.uBackgroundColor = 0x87581900u;
  param.iSizeA = 480;
  param.iSizeB = 640;
  for (int i = 1; i < argc; i++) {
    std::string word = argv[i];
    if (word == "noloop") {
      param.bNoLoop = true;
    } else if (i + 1 < argc && (word == "script" || word == "in" || word == "out")) {
      i++;
    } else {
      std::fprintf(stderr, "host: what is %s?\n", argv[i]);
      return 2;
    }
  }
  param.sMode = HeapText(argv[0]);
  for (int i = 1; i + 1 < argc; i++) {
    std::string word = argv[i];
    if (word == "script" || word == "in" || word == "out") {
      char** field = word == "script" ? &param.sScript : word == "in" ? &param.sInputFile : &param.sOutputDir;
      *field = HeapText(argv[++i]);
    }
  }
  *ok = entry(&param);
  std::fflush(stdout);
  *released = param.sMode == nullptr && param.sInputFile == nullptr && param.sOutputDir == nullptr &&
              param.sSpare == nullptr && param.sScript == nullptr;
  return 0;
}

int Entry(void* library, int argc, char** argv) {
  bool ok = false, released = false;
  if (int status = Call(library, argc, argv, &ok, &released)) return status;
  std::fprintf(stderr, "host: entry gives %s, strings %s\n", ok ? "true" : "false",
               released ? "released" : "kept");
  return 0;
}

int NullRecord(void* library) {
  bool ok = Find<tVRKApp_Entry>(library, VRKDYNAMICLIB_ENTRY)(nullptr);
  std::fflush(stdout);
  std::fprintf(stderr, "host: null entry gives %s\n", ok ? "true" : "false");
  return 0;
}

// A count of rounds or calls from 1 to 100.
int Count(const char* text) {
  const int n = std::atoi(text);
  return n >= 1 && n <= 100 ? n : 0;
}

// Each round loads the library, calls the entry and unloads the library, as
// a host may do any number of times.
int Rounds(const char* path, int rounds, int argc, char** argv) {
  for (int round = 1; round <= rounds; round++) {
    void* library = Open(path);
    if (library == nullptr) return 3;
    bool ok = false, released = false;
    if (int status = Call(library, argc, argv, &ok, &released)) return status;
    const bool closed = Close(library);
    std::fprintf(stderr, "host: round %d gives %s, strings %s, library %s\n", round, ok ? "true" : "false",
                 released ? "released" : "kept", closed ? "unloaded" : "not unloaded");
    if (!closed) return 4;
  }
  std::printf("survived\n");
  std::fflush(stdout);
  return 0;
}

// The library stays loaded for every call; the thread count is taken before
// the first and after the last.
int Calls(void* library, int calls, int argc, char** argv) {
  const int before = ThreadCount();
  for (int call = 1; call <= calls; call++) {
    bool ok = false, released = false;
    if (int status = Call(library, argc, argv, &ok, &released)) return status;
  }
  // A thread that has been joined can stay listed for a moment: the count is
  // read again until it is back, for ten seconds at most.
  int after = ThreadCount();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (after != before && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    after = ThreadCount();
  }
  std::fprintf(stderr, "host: threads before %d after %d\n", before, after);
  return 0;
}

// Each pair of threads starts together and calls the entry at once, one
// with a script that fails and one with a script that succeeds; a result is
// right when it is its own call's.
int Pairs(void* library, int pairs, char* failing, char* good) {
  char mode[] = "cnsl";
  char noloop[] = "noloop";
  char script[] = "script";
  int right = 0;
  for (int pair = 1; pair <= pairs; pair++) {
    bool ok[2] = {true, false};
    bool released[2] = {false, false};
    std::thread calls[2];
    for (int i = 0; i < 2; i++) {
      calls[i] = std::thread([&, i] {
        char* words[] = {mode, noloop, script, i == 0 ? failing : good};
        Call(library, 4, words, &ok[i], &released[i]);
      });
    }
    for (std::thread& call : calls) call.join();
    if (!ok[0] && ok[1] && released[0] && released[1]) right++;
  }
  std::fprintf(stderr, "host: %d of %d pairs right\n", right, pairs);
  return 0;
}

// After a call: the plugin entry (which prints), then what became of the
// call's log, logfile.txt, reported on one line; it is gone afterwards.
void CheckLog(void* library, int call) {
  Find<tVRKPlugin_Entry>(library, VRKDYNAMICLIB_PLUGIN_ENTRY)();
  std::fflush(stdout);
  const std::string log = "logfile.txt";
  std::error_code error;
  if (!std::filesystem::exists(log, error)) {
    std::fprintf(stderr, "host: call %d left no log\n", call);
    return;
  }
  const bool open = HasDescriptorOn(log);
  std::string text;
  if (std::FILE* f = std::fopen(log.c_str(), "rb")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), f)) > 0;) text.append(buffer, n);
    std::fclose(f);
  }
  const bool pluginLogged = text.find("This is not a VRK Plugin") != std::string::npos;
  std::filesystem::rename(log, "logfile.renamed", error);
  const bool renamed = !error;
  const bool deleted = renamed && std::filesystem::remove("logfile.renamed", error);
  std::fprintf(stderr, "host: log of call %d %s, %s, %s and %s\n", call, open ? "open" : "closed",
               pluginLogged ? "written after the call" : "not written after the call", renamed ? "renamed" : "not renamed",
               deleted ? "deleted" : "not deleted");
}

// The entry with a record whose mode is unset, so that the library reads the
// command line, as vornak's main does; with logs, each call's log is looked
// at after it (CheckLog).
int Args(void* library, int lines, char** text, bool logs) {
  auto entry = Find<tVRKApp_Entry>(library, VRKDYNAMICLIB_ENTRY);
  for (int call = 1; call <= lines; call++) {
    std::vector<std::string> words = {"vrk_host"};
    std::istringstream split(text[call - 1]);
    for (std::string word; split >> word;) words.push_back(word);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(&word[0]);
    tApp_Param param;
    std::memset(&param, 0, sizeof(param));
    param.iArgc = static_cast<uint32_t>(argv.size());
    param.sArgv = argv.data();
    param.iImageScale = 1;
    param.uBackgroundColor = 0x87581900u;
    param.iSizeA = 480;
    param.iSizeB = 640;
    const bool ok = entry(&param);
    std::fflush(stdout);
    std::fprintf(stderr, "host: call %d gives %s\n", call, ok ? "true" : "false");
    if (logs) CheckLog(library, call);
  }
  return 0;
}

// What the library prints while it is unloaded stands between the two lines.
int Unload(void* library, int calls, int argc, char** argv) {
  for (int call = 1; call <= calls; call++) {
    bool ok = false, released = false;
    if (int status = Call(library, argc, argv, &ok, &released)) return status;
  }
  std::printf("host: unloading\n");
  std::fflush(stdout);
  const bool closed = Close(library);
  std::fflush(stdout);
  std::printf("host: unloaded\n");
  std::fflush(stdout);
  return closed ? 0 : 4;
}

// A thread of the host outlives the library: it calls the entry, then waits
// while the main thread unloads the library, and ends only after that, as a
// worker of a host that unloads what it no longer needs would.
int Outlive(const char* path, int rounds, int argc, char** argv) {
  for (int round = 1; round <= rounds; round++) {
    void* library = Open(path);
    if (library == nullptr) return 3;
    std::mutex lock;
    std::condition_variable changed;
    bool called = false, unloaded = false, ok = false, released = false;
    int status = 0;
    std::thread worker([&] {
      status = Call(library, argc, argv, &ok, &released);
      std::unique_lock<std::mutex> hold(lock);
      called = true;
      changed.notify_all();
      changed.wait(hold, [&] { return unloaded; });
    });
    bool closed = false, mapped = true;
    {
      std::unique_lock<std::mutex> hold(lock);
      changed.wait(hold, [&] { return called; });
      closed = Close(library);
      mapped = Mapped(path);
      unloaded = true;
      changed.notify_all();
    }
    worker.join();
    if (status != 0) return status;
    std::fprintf(stderr, "host: round %d gives %s, strings %s, library %s, %s, worker joined\n", round,
                 ok ? "true" : "false", released ? "released" : "kept", closed ? "unloaded" : "not unloaded",
                 mapped ? "still mapped" : "gone");
    if (!closed) return 4;
  }
  const bool removed = Remove(path);
  std::fprintf(stderr, "host: library file %s\n", removed ? "deleted" : "not deleted");
  std::printf("survived\n");
  std::fflush(stdout);
  return removed ? 0 : 5;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: vrk_host <library> coreinfo|plugin|null|entry|rounds|calls|pairs|args|logs|unload|outlive ...\n");
    return 2;
  }
  const std::string what = argv[2];
  if (what == "rounds" && argc >= 5 && Count(argv[3]) > 0) return Rounds(argv[1], Count(argv[3]), argc - 4, argv + 4);
  if (what == "outlive" && argc >= 5 && Count(argv[3]) > 0) return Outlive(argv[1], Count(argv[3]), argc - 4, argv + 4);
  void* library = Open(argv[1]);
  if (library == nullptr) return 3;
  if (what == "coreinfo") return CoreInfo(library);
  if (what == "plugin") {
    bool ok = Find<tVRKPlugin_Entry>(library, VRKDYNAMICLIB_PLUGIN_ENTRY)();
    std::fflush(stdout);
    std::fprintf(stderr, "host: plugin entry gives %s\n", ok ? "true" : "false");
    return 0;
  }
  if (what == "null") return NullRecord(library);
  if (what == "entry" && argc >= 4) return Entry(library, argc - 3, argv + 3);
  if (what == "calls" && argc >= 5 && Count(argv[3]) > 0) return Calls(library, Count(argv[3]), argc - 4, argv + 4);
  if (what == "pairs" && argc == 6 && Count(argv[3]) > 0) return Pairs(library, Count(argv[3]), argv[4], argv[5]);
  if (what == "args" && argc >= 4) return Args(library, argc - 3, argv + 3, false);
  if (what == "logs" && argc >= 4) return Args(library, argc - 3, argv + 3, true);
  if (what == "unload" && argc >= 5 && Count(argv[3]) > 0) return Unload(library, Count(argv[3]), argc - 4, argv + 4);
  std::fprintf(stderr, "host: what is %s?\n", what.c_str());
  return 2;
}
