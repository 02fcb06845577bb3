#ifndef VORNAK_MUI_SERVERAUDIO_H
#define VORNAK_MUI_SERVERAUDIO_H

// The audio service.
class ServerAudio {
 public:
  // The version the sound library reports (0 when there is none).
  static float QuickTestFMOD();
};

#endif
