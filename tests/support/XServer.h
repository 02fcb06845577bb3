#ifndef VORNAK_TESTS_SUPPORT_XSERVER_H
#define VORNAK_TESTS_SUPPORT_XSERVER_H

#include <sys/types.h>

#include <string>

namespace vtest {

// The path of a program on PATH; "" when there is none.
std::string FindTool(const std::string& name);

// A private X server. -noreset keeps it from resetting when SDL's display
// probe disconnects; -displayfd lets it pick a free display and tell us.
class XServer {
 public:
  XServer() = default;
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool Start(const std::string& xvfb, std::string* error);
  // ":<number>".
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The id of the window named "Vornak v0.90.epsilon" on the display, as
// xdotool finds it within 30 s; "" when none shows.
std::string FindVornakWindow(const std::string& xdotool, const std::string& display);

}  // namespace vtest

#endif
