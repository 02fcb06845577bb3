#include "mui/ServerAudio.h"

#include "platform/FSound.h"

float ServerAudio::QuickTestFMOD() { return FSOUND_GetVersion(); }
