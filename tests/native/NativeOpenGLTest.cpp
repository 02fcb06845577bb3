// The OpenGL probe of the native program under a private Xvfb server.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

#include "mui/ServerGFX.h"
#include "platform/ZPlatform.h"
#include "support/RunProgram.h"
#include "support/XServer.h"

// Mesa's driver keeps blocks to the end of the process, which the leak check
// of a sanitizer build would count; they are not ours.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

void ExpectVersionText(const char* text, float version) {
  const std::string t = text;
  EXPECT_LT(t.size(), static_cast<size_t>(ZPlatform::kOpenGLTextSize));
  EXPECT_TRUE(std::regex_search(t, std::regex("^[0-9]+\\.[0-9]+"))) << t;
  EXPECT_FLOAT_EQ(std::strtof(text, nullptr), version) << t;
  EXPECT_NE(t.find(" ("), std::string::npos) << t;
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.back(), ')') << t;
}

TEST(NativeOpenGLUnderXvfb, TheProbeReadsTheContextOfAWindowThatIsGoneAfterwards) {
  const std::string xvfb = vtest::FindTool("Xvfb"), xdotool = vtest::FindTool("xdotool");
  if (xvfb.empty() || xdotool.empty()) GTEST_SKIP() << "needs Xvfb and xdotool (packages xvfb, xdotool)";
  vtest::XServer server;
  std::string error;
  ASSERT_TRUE(server.Start(xvfb, &error)) << error;
  setenv("DISPLAY", server.Display().c_str(), 1);

  char text[ZPlatform::kOpenGLTextSize];
  std::memset(text, 0, sizeof(text));
  const float version = ServerGFX::GetLibVersion_OpenGL(text);
  EXPECT_GE(version, 1.0f) << text;
  std::printf("OpenGL %.2f: %s\n", version, text);
  ExpectVersionText(text, version);

  vtest::ProgramResult search =
      vtest::RunProgram(xdotool, {"search", "--name", "Context Test"}, "", 10, {"DISPLAY=" + server.Display()});
  EXPECT_EQ(search.out, "") << "the test window is still there";

  // A second probe in the same process.
  char again[ZPlatform::kOpenGLTextSize];
  std::memset(again, 0, sizeof(again));
  EXPECT_EQ(ServerGFX::GetLibVersion_OpenGL(again), version);
  EXPECT_STREQ(again, text);
  // GLUT lets the display go before the server does.
  glutExit();
}

}  // namespace
