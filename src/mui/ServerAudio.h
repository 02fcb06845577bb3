#ifndef VORNAK_MUI_SERVERAUDIO_H
#define VORNAK_MUI_SERVERAUDIO_H

// The audio service: a table of loaded sounds, played on a channel at once or
// after a delay by the audio thread. It does anything only once Enable(true)
// has switched it on, which nothing in the program does.
class ServerAudio {
 public:
  static constexpr int kSampleSlots = 8192;
  static constexpr int kQueueSlots = 64;

  // Sets the enabled flag, then Init; the initialised flag.
  static bool Enable(bool enabled);
  // When enabled and not yet done: opens the sound library at 44,100 Hz with
  // 32 channels and makes the loop period 50 ms. True.
  static bool Init();
  // The enabled flag.
  static bool Test();
  // Without enabled audio it says the service can't start: false. Otherwise
  // starts the audio thread.
  static bool RunStart();
  // Stops the audio thread, joins it and closes the sound library; true.
  static bool RunStop();
  static bool IsRunning();

  // Loads a WAV file into sample slot 0 to 8191 (a failed load leaves the
  // slot empty and is still true); false when not enabled or for another slot.
  static bool LoadSound(int slot, const char* file);
  // Plays the slot's sound on the channel; false when not enabled or for a
  // slot outside 0 to 8191.
  static bool PlaySound(int slot, int channel);
  // Queues the sound for the audio thread, to play once delay milliseconds
  // have passed and then set the channel's volume. True, also when the queue
  // had no room and the request was dropped; a negative slot is not queued.
  static bool PlaySoundDelayed(int slot, int channel, int delay, int volume);
  // The channel's volume, 0 to 255; true.
  static bool ChangeChannelVolume(int channel, int volume);

  static float QuickTestFMOD();
  static float QuickTestOpenAL();

  // The audio thread's loop: sleeps the loop period, then RunPass, while the
  // service runs.
  static bool RunLoop();
  // One pass over the queue: every queued sound's delay shrinks by the loop
  // period, and those at 0 or below play.
  static void RunPass();
  // The loop period in milliseconds: 100, and 50 once the library is set up.
  static int GetLoopPeriod();
};

#endif
