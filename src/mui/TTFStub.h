#ifndef VORNAK_MUI_TTFSTUB_H
#define VORNAK_MUI_TTFSTUB_H

#include <SDL.h>

// The interface of a text-rendering library, without one behind it: no font
// opens and nothing is rendered. Nothing calls these yet.
int TTF_Init();
void** TTF_OpenFont(const char* file, int size);
SDL_Surface* TTF_RenderText_Blended(void** font, const char* text, SDL_Color colour);
void TTF_CloseFont(void** font);
void TTF_Quit();

#endif
