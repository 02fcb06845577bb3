// A small front end driven by the tests: the event loop in the main thread and
// the console reader beside it, with the shell's hooks installed.
//   ui_program console  a runner that prints each script it is given
//   ui_program window   a second thread opens the window and draws a red
//                       50 x 30 element at (100, 100) once
//   ui_program stop     a second thread stops the loop when the program gets
//                       SIGUSR1 (sent once the reader waits for input); main
//                       then flushes every stream and returns
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/ZFile.h"
#include "core/ZSystem.h"
#include "mui/ServerGFX.h"
#include "mui/ServerUI.h"
#include "mui/ShellHooks.h"
#include "mui/UIElement.h"
#include "mui/UIScreen.h"
#include "shell/VRKApp_UIHooks.h"
#include "shell/VornakCore.h"

namespace {

bool PrintScript(ZFile* script) {
  std::printf("--- script of %u bytes ---\n", script->GetLength());
  if (script->GetLength() > 0) std::fwrite(script->GetData(), 1, script->GetLength(), stdout);
  std::printf("--- end of script ---\n");
  return true;
}

// The script file whole, as the shell's runner would read it line by line.
bool PrintScriptFile(const char* path) {
  ZFile script;
  script.ReadFile(path, true);
  return PrintScript(&script);
}

bool FillRed(void* owner) {
  UIElement* element = static_cast<UIElement*>(owner);
  return ServerGFX::PutRectangle(0, 0, element->GetWidth(), element->GetHeight(), 255, 0, 0, true);
}

void* DrawOnce(void* screen) {
  if (!ServerGFX::Init(600, 400, 16, false)) {
    std::printf("no window\n");
    std::fflush(stdout);
    return nullptr;
  }
  UIElement* element = UIElement::CreateBasicElement(FillRed, nullptr);
  element->SetPosition(100, 100);
  element->SetDimension(50, 30);
  static_cast<UIScreen*>(screen)->AddElement(element);
  ServerGFX::Display();
  std::printf("drawn\n");
  std::fflush(stdout);
  return nullptr;
}

// Set by the signal handler, read by the stopping thread: a lock-free atomic,
// which a handler may store.
std::atomic<bool> gStopAsked{false};

void AskStop(int) {
  const int saved = errno;
  gStopAsked = true;
  errno = saved;
}

// Waits until the test asks, then stops the loop as another thread of a host
// would.
void* StopLoop(void*) {
  while (!gStopAsked) ZSystem::Sleep(5);
  ServerUI::RunStop();
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const bool window = argc > 1 && std::strcmp(argv[1], "window") == 0;
  const bool stop = argc > 1 && std::strcmp(argv[1], "stop") == 0;
  ZSystem::Init();
  VornakCore::Init();
  VRKApp_InstallUIHooks();
  tShellHooks hooks = ShellHooks::Get();
  hooks.RunScript = PrintScript;
  hooks.RunScriptFile = PrintScriptFile;
  ShellHooks::Install(hooks);

  UIScreen* screen = UIScreen::CreateScreen_Standard();
  ServerUI::Init();
  ServerUI::SetUIScreen(screen);
  ServerGFX::SetUIScreen(screen);
  // Joined when main returns: both have ended by then.
  std::unique_ptr<ZThread> drawer, stopper;
  if (window) drawer = ZSystem::StartThread(DrawOnce, screen);
  if (stop) {
    std::signal(SIGUSR1, AskStop);
    stopper = ZSystem::StartThread(StopLoop, nullptr);
  }
  ServerUI::RunStart();
  // The loop has ended its reader; no thread of the service outlives main.
  ServerUI::RunStop();
  std::fflush(nullptr);
  return 0;
}
