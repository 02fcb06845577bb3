// The SDL calls of the editor front end, bound to SDL 1.2 (the platform
// layer's SDLLibraryName: libSDL-1.2.so.0, on Windows SDL.dll) at the first
// call.
//
// SDL and the libraries it pulls in (X11, sound servers, terminal graphics:
// forty shared objects) take longer to map and relocate than the program
// spends on most console jobs, and only the window and the audio service need
// them. So the program links no SDL: each call below opens the library once
// (thread-safe), looks its function up and goes on there. When the library
// can't be opened, every call fails the way SDL's own would with no video or
// audio device, and SDL_GetError says why.

#include <SDL.h>

#include "platform/ZBoundLibrary.h"
#include "platform/ZPlatform.h"

namespace {

// The tests build this file once more with a name that does not exist.
#ifdef VORNAK_SDL_LIBRARY
ZPlatform::BoundLibrary gSDL(VORNAK_SDL_LIBRARY);
#else
ZPlatform::BoundLibrary gSDL(ZPlatform::SDLLibraryName);
#endif

}  // namespace

// One forwarding function per SDL call: result type, name, parameters,
// arguments, and the result when the library or the function is missing.
#define VORNAK_SDL_CALL(R, NAME, PARAMS, ARGS, MISSING) VORNAK_BOUND_CALL(gSDL, SDLCALL, R, NAME, PARAMS, ARGS, MISSING)
#define VORNAK_SDL_VOID_CALL(NAME, PARAMS, ARGS) VORNAK_BOUND_VOID_CALL(gSDL, SDLCALL, NAME, PARAMS, ARGS)

namespace {
Uint8 gNoKeys[SDLK_LAST] = {};
}  // namespace

// Start, end and errors.
VORNAK_SDL_CALL(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
VORNAK_SDL_VOID_CALL(SDL_QuitSubSystem, (Uint32 flags), (flags))
VORNAK_SDL_CALL(char*, SDL_GetError, (void), (), gSDL.Error())

// Video.
VORNAK_SDL_CALL(SDL_Surface*, SDL_SetVideoMode, (int width, int height, int bpp, Uint32 flags),
                (width, height, bpp, flags), nullptr)
VORNAK_SDL_VOID_CALL(SDL_WM_SetCaption, (const char* title, const char* icon), (title, icon))
VORNAK_SDL_CALL(int, SDL_FillRect, (SDL_Surface * dst, SDL_Rect* rect, Uint32 color), (dst, rect, color), -1)
VORNAK_SDL_VOID_CALL(SDL_UpdateRect, (SDL_Surface * screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h),
                     (screen, x, y, w, h))
VORNAK_SDL_CALL(int, SDL_UpperBlit, (SDL_Surface * src, SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect),
                (src, srcRect, dst, dstRect), -1)
VORNAK_SDL_CALL(SDL_RWops*, SDL_RWFromMem, (void* mem, int size), (mem, size), nullptr)
VORNAK_SDL_CALL(SDL_Surface*, SDL_LoadBMP_RW, (SDL_RWops * src, int freeSrc), (src, freeSrc), nullptr)
VORNAK_SDL_VOID_CALL(SDL_FreeSurface, (SDL_Surface * surface), (surface))
VORNAK_SDL_CALL(int, SDL_LockSurface, (SDL_Surface * surface), (surface), -1)
VORNAK_SDL_VOID_CALL(SDL_UnlockSurface, (SDL_Surface * surface), (surface))

// Events and input: no event, no key down, the mouse at (0, 0).
VORNAK_SDL_CALL(int, SDL_PollEvent, (SDL_Event * event), (event), 0)
VORNAK_SDL_CALL(int, SDL_PushEvent, (SDL_Event * event), (event), -1)
VORNAK_SDL_CALL(Uint8, SDL_EventState, (Uint8 type, int state), (type, state), 0)
VORNAK_SDL_CALL(Uint8*, SDL_GetKeyState, (int* numkeys), (numkeys), (numkeys != nullptr ? *numkeys = SDLK_LAST : 0, gNoKeys))
VORNAK_SDL_CALL(Uint8, SDL_GetMouseState, (int* x, int* y), (x, y),
                (x != nullptr ? *x = 0 : 0, y != nullptr ? *y = 0 : 0, Uint8{0}))

// Audio.
VORNAK_SDL_CALL(int, SDL_OpenAudio, (SDL_AudioSpec * desired, SDL_AudioSpec* obtained), (desired, obtained), -1)
VORNAK_SDL_VOID_CALL(SDL_PauseAudio, (int pause), (pause))
VORNAK_SDL_VOID_CALL(SDL_LockAudio, (void), ())
VORNAK_SDL_VOID_CALL(SDL_UnlockAudio, (void), ())
VORNAK_SDL_VOID_CALL(SDL_CloseAudio, (void), ())
