#include "mui/TTFStub.h"

int TTF_Init() { return -1; }

void** TTF_OpenFont(const char* /*file*/, int /*size*/) { return nullptr; }

SDL_Surface* TTF_RenderText_Blended(void** /*font*/, const char* /*text*/, SDL_Color /*colour*/) {
  return nullptr;
}

void TTF_CloseFont(void** /*font*/) {}

void TTF_Quit() {}
