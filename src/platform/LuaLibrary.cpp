// The Lua calls of the system, for the Windows programs: Lua 5.1 is bound to
// its library (LuaLibraryName: lua51.dll) at the first call (there is no
// Windows Lua to link here, and a user without it still gets every job but
// the Lua probe). Without the library, a new state can't be made, so the
// probe reports no runtime.

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "platform/ZBoundLibrary.h"
#include "platform/ZPlatform.h"

namespace {
ZPlatform::BoundLibrary gLua(ZPlatform::LuaLibraryName);
}  // namespace

VORNAK_BOUND_CALL(gLua, , lua_State*, luaL_newstate, (void), (), nullptr)
VORNAK_BOUND_VOID_CALL(gLua, , luaL_openlibs, (lua_State * state), (state))
VORNAK_BOUND_VOID_CALL(gLua, , lua_getfield, (lua_State * state, int index, const char* key), (state, index, key))
VORNAK_BOUND_CALL(gLua, , const char*, lua_tolstring, (lua_State * state, int index, size_t* length),
                  (state, index, length), nullptr)
VORNAK_BOUND_VOID_CALL(gLua, , lua_close, (lua_State * state), (state))
