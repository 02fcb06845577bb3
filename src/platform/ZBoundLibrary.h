#ifndef VORNAK_PLATFORM_ZBOUNDLIBRARY_H
#define VORNAK_PLATFORM_ZBOUNDLIBRARY_H

// A shared library bound at the first call of one of its functions: the one
// way the programs reach a library they can run without (SDL, Lua, GLUT),
// none of which they link. A forwarding function of ours
// (VORNAK_BOUND_CALL) stands under each name that the system calls, opens the
// library once (from any thread), looks its function up and goes on there.
// When the library or the function is missing, the forwarding function gives
// the result that the library itself gives when it can't work, and Error()
// says why. The library's file name is the platform layer's
// (SDLLibraryName and its kin, ZPlatform.h).

#include <initializer_list>
#include <mutex>

namespace ZPlatform {

class BoundLibrary {
 public:
  // name: the library's file name, as the system's loader searches for it,
  // or the function of the platform layer that gives it.
  explicit constexpr BoundLibrary(const char* name) : name_(name) {}
  explicit constexpr BoundLibrary(const char* (*nameOf)()) : nameOf_(nameOf) {}
  BoundLibrary(const BoundLibrary&) = delete;
  BoundLibrary& operator=(const BoundLibrary&) = delete;

  // The library's function of that name; nullptr when the library can't be
  // opened or has no such function.
  void* Function(const char* name);
  // Whether the library opens and has every one of these functions.
  bool Provides(std::initializer_list<const char*> names);
  // Why the library could not be opened, naming it; "" until it was tried,
  // and when it opened.
  char* Error() { return error_; }
  const char* Name() const { return nameOf_ != nullptr ? nameOf_() : name_; }

 private:
  void* Handle();

  const char* name_ = nullptr;
  const char* (*nameOf_)() = nullptr;
  std::once_flag once_;
  void* handle_ = nullptr;
  char error_[256] = {};
};

}  // namespace ZPlatform

// One forwarding function: the library object, the calling convention (may be
// empty), result type, name, parameters, arguments, and the result when the
// library or the function is missing.
#define VORNAK_BOUND_CALL(LIBRARY, CALL, R, NAME, PARAMS, ARGS, MISSING)                         \
  extern "C" R CALL NAME PARAMS {                                                                 \
    using tFunction = R(CALL*) PARAMS;                                                            \
    static const tFunction function = reinterpret_cast<tFunction>((LIBRARY).Function(#NAME));    \
    return function != nullptr ? function ARGS : MISSING;                                        \
  }
#define VORNAK_BOUND_VOID_CALL(LIBRARY, CALL, NAME, PARAMS, ARGS)                                \
  extern "C" void CALL NAME PARAMS {                                                              \
    using tFunction = void(CALL*) PARAMS;                                                         \
    static const tFunction function = reinterpret_cast<tFunction>((LIBRARY).Function(#NAME));    \
    if (function != nullptr) function ARGS;                                                       \
  }

#endif
