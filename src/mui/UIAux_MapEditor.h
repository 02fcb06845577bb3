#ifndef VORNAK_MUI_UIAUX_MAPEDITOR_H
#define VORNAK_MUI_UIAUX_MAPEDITOR_H

#include "mui/UIElement.h"

// The input callback of a map element. Map editing is not part of this build
// yet: it changes nothing.
bool UIAux_MapEditor(void* element, int* keys, tMouseState mouse);

#endif
