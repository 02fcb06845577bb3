#ifndef VORNAK_MUI_SERVERAUDIO_H
#define VORNAK_MUI_SERVERAUDIO_H

// The audio service.
class ServerAudio {
 public:
  // The version the sound library reports (0 when there is none).
  static float QuickTestFMOD();
  // Sets the sound library up when audio is enabled, which nothing does yet.
  static bool Init();
  // Without enabled audio it says the service can't start: false.
  static bool RunStart();
  // Closes the sound library; true.
  static bool RunStop();
  static bool IsRunning();
};

#endif
