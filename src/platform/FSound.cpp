#include "platform/FSound.h"

// No sound device on this build: every call succeeds at doing nothing where
// that is harmless, and fails where the caller would expect a resource.

signed char FSOUND_Init(int, int, unsigned int) { return 0; }
void FSOUND_Close() {}
float FSOUND_GetVersion() { return 0.0f; }
FSOUND_SAMPLE* FSOUND_Sample_Load(int, const char*, unsigned int, int, int) { return nullptr; }
int FSOUND_PlaySound(int, FSOUND_SAMPLE*) { return -1; }
signed char FSOUND_SetVolume(int, int) { return 0; }
