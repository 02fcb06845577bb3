// The private X server of the window tests, and the tools they run on it.
#include "support/XServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "support/RunProgram.h"

namespace vtest {

namespace {

bool Fail(std::string* error, const char* why) {
  *error = why;
  return false;
}

}  // namespace

// Tries the directories of PATH in order and returns the first match the process may execute, or
// an empty string. Empty entries, as in "/usr/bin::/bin", are skipped.
std::string FindTool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::string candidate = dir + "/" + name;
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::string();
}

XServer::~XServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Gives the server about two seconds, 200 waits of 10 ms, to end by itself.
  for (int i = 0; i < 200 && waitpid(pid_, nullptr, WNOHANG) == 0; i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // If the loop has already reaped the server, this waitpid returns -1 and no SIGKILL is sent; 0
  // means it still runs.
  if (waitpid(pid_, nullptr, WNOHANG) == 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool XServer::Start(const std::string& xvfb, std::string* error) {
  int fds[2];
  // Made without close-on-exec, because the server must inherit the write end, whose number it
  // gets after -displayfd.
  if (pipe(fds) != 0) return Fail(error, "no pipe");
  pid_ = fork();
  if (pid_ < 0) return Fail(error, "no fork");
  if (pid_ == 0) {
    close(fds[0]);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    std::string fd = std::to_string(fds[1]);
    execl(xvfb.c_str(), "Xvfb", "-noreset", "-nolisten", "tcp", "-displayfd", fd.c_str(),
          "-screen", "0", "1024x768x24", static_cast<char*>(nullptr));
    _exit(127);
  }
  // Without this the read end would never report end of file if the server died before writing its
  // number.
  close(fds[1]);
  // A loaded machine can take many seconds to start the server: a minute, as
  // every wait of the tests.
  std::string number;
  pollfd wait = {fds[0], POLLIN, 0};
  // Reads byte by byte up to the line feed; the minute applies to each byte.
  while (number.find('\n') == std::string::npos && poll(&wait, 1, 60000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1) break;
    number += c;
  }
  close(fds[0]);
  if (number.empty() || number.find('\n') == std::string::npos) {
    return Fail(error, "Xvfb told no display number");
  }
  // "99\n" becomes ":99", the form DISPLAY takes.
  display_ = ":" + number.substr(0, number.find('\n'));
  return true;
}

std::string FindVornakWindow(const std::string& xdotool, const std::string& display) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    // Searches again until the window exists. One search may take 10 seconds, so the last can run
    // past the 30-second deadline.
    ProgramResult found = RunProgram(xdotool, {"search", "--name", "^Vornak v0\\.90\\.epsilon$"},
                                     "", 10, {"DISPLAY=" + display});
    // Keeps the first line only, so one id is returned even when several windows match.
    std::string id = found.out.substr(0, found.out.find('\n'));
    if (found.exitStatus == 0 && !id.empty()) return id;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::string();
}

}  // namespace vtest
