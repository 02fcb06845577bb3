// The window as a user sees it: a test program draws into a real X window
// under a private Xvfb server, and the window is read back with xwd.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/XwdImage.h"

namespace {

std::string FindTool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::string candidate = dir + "/" + name;
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::string();
}

// A private X server. -noreset keeps it from resetting when SDL's display
// probe disconnects; -displayfd lets it pick a free display and tell us.
class XServer {
 public:
  ~XServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 200 && waitpid(pid_, nullptr, WNOHANG) == 0; i++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool Start(const std::string& xvfb, std::string* error) {
    int fds[2];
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
    close(fds[1]);
    std::string number;
    pollfd wait = {fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && poll(&wait, 1, 10000) > 0) {
      char c;
      if (read(fds[0], &c, 1) != 1) break;
      number += c;
    }
    close(fds[0]);
    if (number.empty() || number.find('\n') == std::string::npos) {
      return Fail(error, "Xvfb told no display number");
    }
    display_ = ":" + number.substr(0, number.find('\n'));
    return true;
  }

  const std::string& Display() const { return display_; }

 private:
  static bool Fail(std::string* error, const char* why) {
    *error = why;
    return false;
  }
  pid_t pid_ = -1;
  std::string display_;
};

std::string FindWindow(const std::string& xdotool, const std::string& display) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    vtest::ProgramResult found = vtest::RunProgram(
        xdotool, {"search", "--name", "^Vornak v0\\.90\\.epsilon$"}, "", 10, {"DISPLAY=" + display});
    std::string id = found.out.substr(0, found.out.find('\n'));
    if (found.exitStatus == 0 && !id.empty()) return id;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::string();
}

TEST(WindowUnderXvfb, ShowsTheDrawnElementFrameAndCursorFiveRunsInARow) {
  const std::string xvfb = FindTool("Xvfb"), xwd = FindTool("xwd"), xdotool = FindTool("xdotool");
  if (xvfb.empty() || xwd.empty() || xdotool.empty()) {
    GTEST_SKIP() << "needs Xvfb, xwd and xdotool (packages xvfb, x11-apps, xdotool)";
  }
  XServer server;
  std::string error;
  ASSERT_TRUE(server.Start(xvfb, &error)) << error;
  const std::string display = "DISPLAY=" + server.Display();

  for (int run = 1; run <= 5; run++) {
    SCOPED_TRACE("run " + std::to_string(run));
    vtest::TempDir dir;
    // The console stays open until the window has been taken; closing it
    // then ends the program.
    vtest::ProgramRun program;
    vtest::ProgramRun::Options options;
    options.extraEnv = {display, "SDL_VIDEODRIVER"};
    options.inputPipe = true;
    ASSERT_TRUE(program.Start(UI_PROGRAM, {"window"}, options));
    ASSERT_TRUE(program.WaitForOutput("drawn\n", 30000)) << program.Out() << program.Err();

    std::string window = FindWindow(xdotool, server.Display());
    ASSERT_FALSE(window.empty()) << "no window named Vornak v0.90.epsilon";
    const std::string shot = dir / "window.xwd";
    vtest::ProgramResult taken =
        vtest::RunProgram(xwd, {"-id", window, "-silent", "-out", shot}, "", 10, {display});
    ASSERT_EQ(taken.exitStatus, 0) << taken.err;

    vtest::XwdImage image;
    ASSERT_TRUE(image.Read(vtest::ReadWholeFile(shot), &error)) << error;
    EXPECT_EQ(image.Width(), 600);
    EXPECT_EQ(image.Height(), 400);
    struct Expected {
      int x, y;
      vtest::Rgb colour;
    } expected[] = {{120, 110, {240, 0, 0}},   // inside the red element
                    {99, 99, {240, 224, 0}},   // its yellow frame
                    {8, 8, {64, 252, 64}},     // the map cursor
                    {300, 300, {0, 0, 0}}};
    for (const Expected& e : expected) {
      vtest::Rgb got = image.Pixel(e.x, e.y);
      EXPECT_EQ(got, e.colour) << "(" << e.x << "," << e.y << ") is " << got.r << "," << got.g
                               << "," << got.b;
    }
    program.CloseInput();
    EXPECT_EQ(program.Wait(30000), 0) << program.Err();
    EXPECT_NE(program.Out().find("UI Service stopped."), std::string::npos);
  }
}

}  // namespace
