// The SDL calls of the editor front end, for the shared library: it links no
// SDL and never opens a window. Setting a video mode gives no screen (so the
// video service reports "SDL ERROR"), drawing and decoding give 0 or nothing,
// the event calls find no event, the key state is a table of zeros, the
// mouse never moves and there is no audio device.

#include <SDL.h>

#include <chrono>
#include <thread>

namespace {

char gError[] = "SDL ERROR";
const auto gStart = std::chrono::steady_clock::now();
Uint8 gKeys[SDLK_LAST] = {};

}  // namespace

extern "C" {

// Start and end.
int SDL_Init(Uint32) { return -1; }
int SDL_InitSubSystem(Uint32) { return -1; }
void SDL_QuitSubSystem(Uint32) {}
Uint32 SDL_WasInit(Uint32) { return 0; }
void SDL_Quit() {}
char* SDL_GetError() { return gError; }
void SDL_ClearError() {}

// Video.
SDL_Surface* SDL_SetVideoMode(int, int, int, Uint32) { return nullptr; }
SDL_Surface* SDL_GetVideoSurface() { return nullptr; }
const SDL_VideoInfo* SDL_GetVideoInfo() { return nullptr; }
void SDL_WM_SetCaption(const char*, const char*) {}
int SDL_FillRect(SDL_Surface*, SDL_Rect*, Uint32) { return 0; }
void SDL_UpdateRect(SDL_Surface*, Sint32, Sint32, Uint32, Uint32) {}
void SDL_UpdateRects(SDL_Surface*, int, SDL_Rect*) {}
int SDL_Flip(SDL_Surface*) { return 0; }
int SDL_UpperBlit(SDL_Surface*, SDL_Rect*, SDL_Surface*, SDL_Rect*) { return 0; }
int SDL_LowerBlit(SDL_Surface*, SDL_Rect*, SDL_Surface*, SDL_Rect*) { return 0; }
SDL_RWops* SDL_RWFromMem(void*, int) { return nullptr; }
SDL_Surface* SDL_LoadBMP_RW(SDL_RWops*, int) { return nullptr; }
SDL_Surface* SDL_CreateRGBSurface(Uint32, int, int, int, Uint32, Uint32, Uint32, Uint32) { return nullptr; }
void SDL_FreeSurface(SDL_Surface*) {}
int SDL_LockSurface(SDL_Surface*) { return 0; }
void SDL_UnlockSurface(SDL_Surface*) {}
Uint32 SDL_MapRGB(const SDL_PixelFormat* const, const Uint8, const Uint8, const Uint8) { return 0; }

// Events and input.
void SDL_PumpEvents() {}
int SDL_PollEvent(SDL_Event*) { return 0; }
int SDL_WaitEvent(SDL_Event*) { return 0; }
int SDL_PeepEvents(SDL_Event*, int, SDL_eventaction, Uint32) { return 0; }
int SDL_PushEvent(SDL_Event*) { return -1; }
Uint8 SDL_EventState(Uint8, int) { return 0; }
Uint8* SDL_GetKeyState(int* numkeys) {
  if (numkeys != nullptr) *numkeys = SDLK_LAST;
  return gKeys;
}
SDLMod SDL_GetModState() { return KMOD_NONE; }
int SDL_EnableUNICODE(int) { return 0; }
int SDL_EnableKeyRepeat(int, int) { return 0; }
Uint8 SDL_GetMouseState(int*, int*) { return 0; }
void SDL_WarpMouse(Uint16, Uint16) {}
int SDL_ShowCursor(int) { return 0; }

// Time passes as it does elsewhere.
Uint32 SDL_GetTicks() {
  return static_cast<Uint32>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - gStart).count());
}
void SDL_Delay(Uint32 ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Audio: there is no device.
int SDL_OpenAudio(SDL_AudioSpec*, SDL_AudioSpec*) { return -1; }
SDL_audiostatus SDL_GetAudioStatus() { return SDL_AUDIO_STOPPED; }
void SDL_PauseAudio(int) {}
void SDL_LockAudio() {}
void SDL_UnlockAudio() {}
void SDL_CloseAudio() {}
void SDL_MixAudio(Uint8*, const Uint8*, Uint32, int) {}

}  // extern "C"
