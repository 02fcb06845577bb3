#ifndef VORNAK_SHELL_VRKSESSION_H
#define VORNAK_SHELL_VRKSESSION_H

// The editing session of one run. It holds nothing yet.
class VRKSession {
 public:
  VRKSession() = default;
  virtual ~VRKSession() = default;
};

#endif
