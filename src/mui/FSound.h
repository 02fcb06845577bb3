#ifndef VORNAK_MUI_FSOUND_H
#define VORNAK_MUI_FSOUND_H

// The sound calls the audio service makes. FMOD 3 does not exist on Linux, so
// this is a layer of our own with the same calls, playing through SDL 1.2
// audio: 16-bit stereo at the mix rate, a fixed number of channels mixed in
// SDL's audio callback, and samples read from 8- or 16-bit PCM WAV files.
//
// Life of the layer: FSOUND_Init opens the device once. When no device opens,
// Init is false and every later call does nothing; after FSOUND_Close every
// call does nothing. Nothing enables audio by default.

struct FSOUND_SAMPLE;

// "Any free slot" for FSOUND_Sample_Load, "any free channel" for
// FSOUND_PlaySound.
constexpr int FSOUND_FREE = -1;

extern "C" {
// Opens the device at mixrate with maxsoftwarechannels channels (at least 1,
// at most 256); false when none opens.
signed char FSOUND_Init(int mixrate, int maxsoftwarechannels, unsigned int flags);
// Stops the device and releases every sample.
void FSOUND_Close();
// 0: this layer is not FMOD.
float FSOUND_GetVersion();
// Reads the WAV file into the sample slot index (0 to 65535, or FSOUND_FREE
// for the lowest free slot), releasing a sample the slot held; null when the
// file can't be read or the layer is not open. mode, offset and length are
// not used.
FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* name, unsigned int mode, int offset,
                                  int length);
// Plays the sample from its start on the channel (or on the lowest silent one
// for FSOUND_FREE), replacing what played there; the channel, or -1 when
// nothing plays (a null or unknown sample, a channel out of range).
int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample);
// Sets a channel's volume, 0 to 255 (values outside are held at the ends);
// it stays for every later sound on the channel.
signed char FSOUND_SetVolume(int channel, int volume);
// The channel's volume; -1 for a channel out of range.
int FSOUND_GetVolume(int channel);
// Whether a sound is still playing on the channel.
signed char FSOUND_IsPlaying(int channel);
}

#endif
