#ifndef VORNAK_PLATFORM_FSOUND_H
#define VORNAK_PLATFORM_FSOUND_H

// The sound calls the audio service makes. FMOD 3 does not exist on Linux, so
// this is a layer of our own with the same calls: it has no sound device,
// reports version 0 and plays nothing. Nothing enables audio by default.

struct FSOUND_SAMPLE;

extern "C" {
signed char FSOUND_Init(int mixrate, int maxsoftwarechannels, unsigned int flags);
void FSOUND_Close();
float FSOUND_GetVersion();
FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* name, unsigned int mode, int offset,
                                  int length);
int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample);
signed char FSOUND_SetVolume(int channel, int volume);
}

#endif
