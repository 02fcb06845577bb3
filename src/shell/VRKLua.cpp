/*
 * Reports the Lua release of the headers beside the version that a short-lived interpreter gives
 * for itself.
 */
#include "shell/VRKLua.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

float VRKLua_GetLibVersion_Lua(char* text) {
  const char* const prefix = "Lua ";
  const char* release = LUA_RELEASE;
  const char* version = LUA_VERSION;
  // Skips "Lua ", so that "Lua 5.1.5" is printed as "5.1.5"; any other text stays whole.
  if (std::strncmp(release, prefix, 4) == 0) release += 4;
  float number = 0.0f;
  if (std::strncmp(version, prefix, 4) == 0) number = std::strtof(version + 4, nullptr);

  std::string runtime;
  lua_State* state = luaL_newstate();
  if (state != nullptr) {
    luaL_openlibs(state);
    lua_getglobal(state, "_VERSION");
    const char* v = lua_tostring(state, -1);
    // The string belongs to the state, so it is copied before lua_close frees it.
    if (v != nullptr) runtime = v;
    lua_close(state);
  }
  if (text != nullptr) {
    if (!runtime.empty()) {
      std::snprintf(text, 128, "%s - Runtime %s", release, runtime.c_str());
    } else {
      std::snprintf(text, 128, "%s - No runtime found.", release);
    }
  }
  return number;
}
