// A host of the shared library, as a program of another maker would be: it
// loads libVRKDynamicLib.so with dlopen (RTLD_NOW), or on Windows
// VRKDynamicLib.dll with LoadLibraryA, fills the start-up record itself and
// calls the entries. What it reports of its own goes to standard error after
// "host: ", so that standard output holds the library's output alone.
//
//   vrk_host <library> coreinfo
//   vrk_host <library> plugin
//   vrk_host <library> entry <mode> [noloop] [script <file>] [in <file>] [out <dir>]
#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
#else
void* Open(const char* path) {
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) std::fprintf(stderr, "host: %s\n", dlerror());
  return library;
}
void* Symbol(void* library, const char* name) { return dlsym(library, name); }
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

int Entry(void* library, int argc, char** argv) {
  auto entry = Find<tVRKApp_Entry>(library, VRKDYNAMICLIB_ENTRY);
  tApp_Param param;
  std::memset(&param, 0, sizeof(param));
  param.iArgc = 0;
  param.sArgv = nullptr;
  param.iImageScale = 1;
  param.uBackgroundColor = 0x87581900u;
  param.iSizeA = 480;
  param.iSizeB = 640;
  param.sMode = HeapText(argv[0]);
  for (int i = 1; i < argc; i++) {
    std::string word = argv[i];
    if (word == "noloop") {
      param.bNoLoop = true;
    } else if (i + 1 < argc && (word == "script" || word == "in" || word == "out")) {
      char** field = word == "script" ? &param.sScript : word == "in" ? &param.sInputFile : &param.sOutputDir;
      *field = HeapText(argv[++i]);
    } else {
      std::fprintf(stderr, "host: what is %s?\n", argv[i]);
      return 2;
    }
  }
  bool ok = entry(&param);
  std::fflush(stdout);
  const bool released = param.sMode == nullptr && param.sInputFile == nullptr && param.sOutputDir == nullptr &&
                        param.sSpare == nullptr && param.sScript == nullptr;
  std::fprintf(stderr, "host: entry gives %s, strings %s\n", ok ? "true" : "false",
               released ? "released" : "kept");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: vrk_host <library> coreinfo|plugin|entry <mode> ...\n");
    return 2;
  }
  void* library = Open(argv[1]);
  if (library == nullptr) return 3;
  const std::string what = argv[2];
  if (what == "coreinfo") return CoreInfo(library);
  if (what == "plugin") {
    bool ok = Find<tVRKPlugin_Entry>(library, VRKDYNAMICLIB_PLUGIN_ENTRY)();
    std::fflush(stdout);
    std::fprintf(stderr, "host: plugin entry gives %s\n", ok ? "true" : "false");
    return 0;
  }
  if (what == "entry" && argc >= 4) return Entry(library, argc - 3, argv + 3);
  std::fprintf(stderr, "host: what is %s?\n", what.c_str());
  return 2;
}
