#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

// The program's SDL binding, built here with the name of a library that does
// not exist: every call fails the way SDL does without a device, nothing
// crashes, and the error says which library is missing.

namespace {

TEST(SDLLibrary, WithoutTheLibraryEveryCallFailsAndSaysWhy) {
  EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), -1);
  EXPECT_EQ(SDL_SetVideoMode(800, 600, 16, 0), nullptr);
  EXPECT_NE(std::string(SDL_GetError()).find("libSDL-missing.so.0"), std::string::npos) << SDL_GetError();

  int keys = 0;
  const Uint8* state = SDL_GetKeyState(&keys);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(keys, SDLK_LAST);
  for (int k = 0; k < keys; k++) ASSERT_EQ(state[k], 0) << k;
  int x = 5, y = 5;
  EXPECT_EQ(SDL_GetMouseState(&x, &y), 0);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);

  SDL_Event event{};
  EXPECT_EQ(SDL_PollEvent(&event), 0);
  EXPECT_EQ(SDL_PushEvent(&event), -1);
  EXPECT_EQ(SDL_EventState(SDL_KEYDOWN, SDL_QUERY), 0);
  char bytes[4] = {};
  EXPECT_EQ(SDL_RWFromMem(bytes, 4), nullptr);
  EXPECT_EQ(SDL_LoadBMP_RW(nullptr, 0), nullptr);
  EXPECT_EQ(SDL_FillRect(nullptr, nullptr, 0), -1);
  EXPECT_EQ(SDL_UpperBlit(nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(SDL_LockSurface(nullptr), -1);
  SDL_UnlockSurface(nullptr);
  SDL_FreeSurface(nullptr);
  SDL_UpdateRect(nullptr, 0, 0, 0, 0);
  SDL_WM_SetCaption("Vornak", nullptr);

  SDL_AudioSpec wanted{};
  EXPECT_EQ(SDL_OpenAudio(&wanted, nullptr), -1);
  SDL_PauseAudio(0);
  SDL_LockAudio();
  SDL_UnlockAudio();
  SDL_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_AUDIO);
}

}  // namespace
