// The core editor start-up in this process, without the event loop: a
// quick-load comes first, then the start-up runs a script through the shell's
// runner.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/ZFile.h"
#include "core/ZSystem.h"
#include "mui/ShellHooks.h"
#include "shell/QuickLoadTools.h"
#include "shell/VRKApp.h"
#include "shell/VRKConsole.h"
#include "shell/VRKInterface.h"
#include "support/DungeonBuilder.h"
#include "support/RefusedThreads.h"

namespace {

std::vector<std::string> gScripts;
std::thread::id gScriptThread;

// The start-up script's file, as the runner is handed it: read whole here.
bool RecordScriptFile(const char* path) {
  ZFile script;
  script.ReadFile(path, true);
  gScripts.emplace_back(reinterpret_cast<const char*>(script.GetData()),
                        script.GetData() != nullptr ? script.GetLength() : 0);
  gScriptThread = std::this_thread::get_id();
  return true;
}

// A start-up record as main fills it; the test holds its strings.
struct Param {
  tApp_Param p{};
  std::string mode, script;
  Param(const char* m, const char* s, bool noLoop) : mode(m), script(s != nullptr ? s : "") {
    VRKApp_InitParam(&p, 0, nullptr);
    p.sMode = &mode[0];
    p.sScript = s != nullptr ? &script[0] : nullptr;
    p.bNoLoop = noLoop;
  }
};

TEST(StartCoreEditor, AQuickLoadFirstThenTheStartUpScriptWithoutTheLoop) {
  ZSystem::Init();  // as the main loop does: informational messages off
  vtest::PackagesDirectory run;
  vtest::WriteWholeFile(run.dir / "d.dat", vtest::SampleDungeonBytes());
  vtest::WriteWholeFile(run.dir / "start.script", "use vornak\nend vornak\n");
  vtest::ScopedChdir in(run.dir.path());
  vtest::QuickLoad q = vtest::RunQuickLoad("d.dat", GAMEENGINE_DM1);
  ASSERT_NE(q.element, nullptr);
  UIScreen* screen = VornakCore::GetStartupScreen();

  tShellHooks hooks = ShellHooks::Get();
  hooks.RunScriptFile = RecordScriptFile;
  ShellHooks::Install(hooks);
  Param scripted("cnsl", "start.script", true);
  vtest::Outcome o = vtest::Capture([&] { return VornakCore::StartCoreEditor(&scripted.p); });
  EXPECT_TRUE(o.result);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out,
            "GFX Service can't start.\nAudio Service can't start.\nVRK:>Cleaning up ... \n"
            "GFX Service stopped.\nAudio Service stopped.\ndone.\n");
  ASSERT_EQ(gScripts.size(), 1u);
  EXPECT_EQ(gScripts[0], "use vornak\nend vornak\n");
  EXPECT_EQ(gScriptThread, std::this_thread::get_id());
  // The start-up screen is made once and stays current, with the element.
  EXPECT_EQ(VornakCore::GetStartupScreen(), screen);
  EXPECT_EQ(VRKInterface::GetCurrentScreen(), screen);
  EXPECT_EQ(screen->GetElement(q.slot), q.element);
  ASSERT_NE(VRKInterface::GetConsole(), nullptr);
  EXPECT_FALSE(VRKInterface::GetConsole()->IsRunning());

  // A script that can't be read is reported, and the runner gets its name.
  Param missing("cnsl", "missing.script", true);
  o = vtest::Capture([&] { return VornakCore::StartCoreEditor(&missing.p); });
  EXPECT_EQ(o.err, "ERROR:Can't open file missing.script\n");
  ASSERT_EQ(gScripts.size(), 2u);
  EXPECT_EQ(gScripts[1], "");
}

// A session whose threads the system refuses is a failed job: the console's
// idle thread, and with the loop its console reader, each told in one
// "ERROR:" line; the session still cleans up and ends.
TEST(StartCoreEditor, ASessionWhoseThreadsTheSystemRefusesFails) {
  ZSystem::Init();
  vtest::TempDir dir;
  vtest::ScopedChdir in(dir.path());
  const std::string why = std::string(": ") + vtest::RefusedThreads::kReason + "\n";
  const std::string console = "ERROR:Can't start the thread of the console" + why;
  struct Case {
    bool noLoop;
    std::string err;
  } cases[] = {{true, console}, {false, console + "ERROR:Can't start the console reader" + why}};
  for (const Case& c : cases) {
    Param session("cnsl", nullptr, c.noLoop);
    vtest::Outcome o;
    {
      vtest::RefusedThreads refused;
      o = vtest::Capture([&] { return VornakCore::StartCoreEditor(&session.p); });
    }
    EXPECT_FALSE(o.result) << c.noLoop;
    EXPECT_EQ(o.err, c.err) << c.noLoop;
    EXPECT_NE(o.out.find("Cleaning up ... \n"), std::string::npos) << o.out;
    ASSERT_NE(VRKInterface::GetConsole(), nullptr);
    EXPECT_FALSE(VRKInterface::GetConsole()->IsRunning());
  }
}

}  // namespace
