#ifndef VORNAK_MUI_UIAUX_MAPEDITOR_H
#define VORNAK_MUI_UIAUX_MAPEDITOR_H

#include "mui/UIElement.h"

// The input callback of the map element, called by the event loop for every
// event while the mouse is over it. Page up and down and the mouse wheel
// change "MAP"; the digits 1 to 4 choose a mark and 0 goes back to painting
// ("MARKER"); the mouse moves the cursor cell ("CURSORX", "CURSORY", the
// nearest cell of the grid); the left button paints floor and the right one
// walls, or the left one puts the chosen mark on the cell and those of its
// four neighbours that lie on the map. Buttons change only a cell of the
// map's own width and height under the pointer. Without a refresh thread
// the screen is redrawn after an event that changed what the panel shows.
// True.
bool UIAux_MapEditor(void* element, int* keys, tMouseState mouse);

#endif
