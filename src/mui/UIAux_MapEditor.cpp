#include "mui/UIAux_MapEditor.h"

bool UIAux_MapEditor(void*, int*, tMouseState) { return true; }
