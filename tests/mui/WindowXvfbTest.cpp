// The window as a user sees it: a test program draws into a real X window
// under a private Xvfb server, and the window is read back with xwd.
#include <gtest/gtest.h>

#include <string>

#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/XServer.h"
#include "support/XwdImage.h"

namespace {

using vtest::FindTool;
using vtest::XServer;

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

    std::string window = vtest::FindVornakWindow(xdotool, server.Display());
    ASSERT_FALSE(window.empty()) << "no window named Vornak v0.90.epsilon";
    const std::string shot = dir / "window.xwd";
    vtest::ProgramResult taken =
        vtest::RunProgram(xwd, {"-id", window, "-silent", "-out", shot}, "", 60, {display});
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
