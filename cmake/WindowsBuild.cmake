# The Windows configuration (cmake/mingw-w64-posix.cmake): what the build
# needs that Debian has no Windows package of.
#
# SDL 1.2, Lua 5.1 and freeglut are bound at their first call (SDL.dll,
# lua51.dll, freeglut.dll): the programs compile against Debian's headers and
# link none of them. The headers are set up here, in the build tree:
# - SDL: a copy of Debian's headers whose SDL_config.h drops what MinGW's C
#   library lacks (iconv, alloca.h, bcopy, unsetenv); DECLSPEC is empty, so
#   that functions of ours under SDL's names (the binding, the shared
#   library's substitutes) are not made exports;
# - freeglut: a copy of its headers alone, so that <GL/gl.h> stays MinGW's;
# - Lua: Debian's directory as it is.
# pkg-config answers from .pc files written here, so that the subsystem
# directories ask for "sdl" and "lua5.1" on either platform.

set(VORNAK_HOST_INCLUDE /usr/include CACHE PATH "Where the Debian headers of SDL 1.2, Lua 5.1 and freeglut are")
set(headers ${CMAKE_BINARY_DIR}/include)

foreach(required SDL/SDL.h SDL/SDL_config.h lua5.1/lua.h GL/freeglut.h)
  if(NOT EXISTS ${VORNAK_HOST_INCLUDE}/${required})
    message(FATAL_ERROR "${VORNAK_HOST_INCLUDE}/${required} is missing (scripts/setup installs libsdl1.2-dev, "
                        "liblua5.1-0-dev and freeglut3-dev)")
  endif()
endforeach()

file(GLOB sdl_headers ${VORNAK_HOST_INCLUDE}/SDL/*.h)
file(COPY ${sdl_headers} DESTINATION ${headers}/SDL)
file(READ ${VORNAK_HOST_INCLUDE}/SDL/SDL_config.h sdl_config)
string(REGEX REPLACE "#define (HAVE_ICONV_H|HAVE_ICONV|HAVE_ALLOCA_H|HAVE_BCOPY|HAVE_UNSETENV) 1"
       "/* #undef \\1: not in MinGW's C library */" sdl_config "${sdl_config}")
file(WRITE ${headers}/SDL/SDL_config.h "${sdl_config}")

file(GLOB glut_headers ${VORNAK_HOST_INCLUDE}/GL/freeglut*.h)
file(COPY ${glut_headers} DESTINATION ${headers}/GL)

set(pc ${CMAKE_BINARY_DIR}/pkgconfig)
file(WRITE ${pc}/sdl.pc "Name: sdl\nDescription: SDL 1.2 headers, bound to SDL.dll at the first call\nVersion: 1.2\n"
                        "Cflags: -I${headers}/SDL -DDECLSPEC=\nLibs:\n")
file(WRITE ${pc}/lua5.1.pc "Name: lua5.1\nDescription: Lua 5.1 headers, bound to lua51.dll at the first call\n"
                           "Version: 5.1\nCflags: -I${VORNAK_HOST_INCLUDE}/lua5.1\nLibs:\n")
set(ENV{PKG_CONFIG_LIBDIR} ${pc})
set(ENV{PKG_CONFIG_PATH} "")

# The headers of the libraries bound by the platform layer (Lua, GLUT).
add_library(vornak_windows_headers INTERFACE)
target_include_directories(vornak_windows_headers INTERFACE ${headers} ${VORNAK_HOST_INCLUDE}/lua5.1)

# printf and its kin as C99 gives them (%zu, %lld) on every Windows, not as
# the system's msvcrt.dll reads them.
add_compile_definitions(__USE_MINGW_ANSI_STDIO=1)
