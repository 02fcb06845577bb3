#include "shell/VRKApp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include "core/ZConsole.h"
#include "core/ZJob.h"
#include "core/ZMem.h"
#include "core/ZSystem.h"
#include "export/ExportHooks.h"
#include "gdat/GDAT.h"
#include "platform/ZPlatform.h"
#include "shell/VRKProduct.h"

namespace {

// The version and author texts that the exports write.
tExportCoreInfo ExportCoreInfo() {
  tCoreInfo core = VornakCore::GetCoreInfo();
  return tExportCoreInfo{core.iVersionMajor, core.iVersionMinor, core.sRevision, core.sAuthor};
}

const uint32_t kDefaultBackground = 0x87581900;

// Colours of the start-up output, (attribute, foreground, background).
struct tColor {
  int a, f, b;
};
const tColor kBanner = {1, 3, 0};
const tColor kLabel = {1, 6, 0};
const tColor kSystemName = {1, 2, 0};
const tColor kHeading = {1, 7, 0};
const tColor kAvailable = {1, 2, 0};
const tColor kMissing = {1, 1, 0};
const tColor kRefusal = {1, 3, 1};
const int kSupportForeground[4] = {1, 4, 3, 2};

#define CPRINT(c, ...) ZConsole::CPrint((c).a, (c).f, (c).b, __VA_ARGS__)

void ReplaceString(char** field, const char* value) {
  ZMem::FreeSimple(*field);
  *field = ZMem::CopyText(value);
}

void ReleaseString(char** field) {
  if (*field != nullptr) {
    ZMem::FreeSimple(*field);
    *field = nullptr;
  }
}

// The rows of the features check follow the core's own minor version.
int ShownFeatureCount(int coreMinor) {
  if (coreMinor > 96) return 18;
  if (coreMinor == 96) return 17;
  if (coreMinor == 95) return 16;
  if (coreMinor == 94) return 15;
  if (coreMinor == 93) return 13;
  if (coreMinor == 92) return 9;
  if (coreMinor == 91) return 7;
  return 5;
}

// What this product does differently (VRKProduct.h), from the start of an
// entry call to its return.
class ProductScope {
 public:
  ProductScope() : product_(VRKApp_Product()) {
    ZSystem::SetOperatingSystemLabel(product_.sSystemLabel);
    ZPlatform::EnableOpenGLProbe(product_.bOpenGLProbe);
    if (product_.bRaiseTimerResolution) ZPlatform::RaiseTimerResolution();
  }
  ~ProductScope() {
    if (product_.bRaiseTimerResolution) ZPlatform::RestoreTimerResolution();
  }
  ProductScope(const ProductScope&) = delete;
  ProductScope& operator=(const ProductScope&) = delete;

 private:
  const tVRKProduct& product_;
};

std::mutex gEntryLock;

// A call starts: nothing that an earlier call decided holds for it, neither
// the log and whether it failed, nor the count of failed statements. (The
// inputs of its jobs went with them.)
void StartCall() {
  // The log of an earlier call ends: this call makes its own when asked.
  ZConsole::CloseLogFile();
  VornakCore::ResetFailedScripts();
}

bool IsExtraction(const char* mode) {
  return mode != nullptr && (std::strcmp(mode, "dm1x") == 0 || std::strcmp(mode, "dm2x") == 0);
}

// The entry's options: the command line read when the record names no mode
// yet, and the version run as (*runMajor, *runMinor: the core's, or the
// older one that -v asks for). False when an option lacks its value: the
// command line is unread from there, and nothing is run on what was read
// before it.
bool ReadOptions(tApp_Param* param, const tCoreInfo& core, int* runMajor, int* runMinor) {
  if (param->sMode != nullptr) return true;
  param->iVersionMajor = core.iVersionMajor;
  param->iVersionMinor = core.iVersionMinor;
  const bool read = VRKApp_ProcessArgs(param);
  *runMajor = param->iVersionMajor < core.iVersionMajor ? param->iVersionMajor : core.iVersionMajor;
  *runMinor = param->iVersionMinor < core.iVersionMinor ? param->iVersionMinor : core.iVersionMinor;
  return read;
}

// The core's name, build and the system it runs on.
void PrintBanner(const tCoreInfo& core) {
  CPRINT(kBanner, "Application Core %d (%s) Kernel %d.%02d.%s\n", core.iCoreCode, core.sCodeName,
         core.iVersionMajor, core.iVersionMinor, core.sRevision);
  CPRINT(kBanner, "Build %d.%02d.%04d - %s\n", core.iVersionMajor, core.iVersionMinor, core.iBuild,
         core.sCompileDate);
  CPRINT(kLabel, "Operating System : ");
  CPRINT(kSystemName, "%s\n", ZSystem::GetOperatingSystemName());
  ZConsole::ResetColor();
}

// The libraries and features there are, and the version run as.
void PrintChecks(const tCoreInfo& core, int runMajor, int runMinor) {
  CPRINT(kHeading, "\nLibraries check:\n");
  for (int i = 0; i < VornakCore::kLibraryCount; i++) {
    CPRINT(kLabel, "%s\t", VornakCore::GetLibraryName(i));
    const tColor& c = VornakCore::IsLibraryAvailable(i) ? kAvailable : kMissing;
    CPRINT(c, "%s\n", VornakCore::GetLibraryVersionString(i));
  }
  ZConsole::ResetColor();

  CPRINT(kHeading, "\nFeatures check:\n");
  const int shown = ShownFeatureCount(core.iVersionMinor);
  for (int f = 0; f < shown; f++) {
    CPRINT(kLabel, "%-32.32s\t", VornakCore::GetFeatureName(f));
    int state = VornakCore::GetFeatureSupportState(f);
    int fg = state >= 0 && state < 4 ? kSupportForeground[state] : kSupportForeground[0];
    ZConsole::CPrint(1, fg, 0, "%s\n", VornakCore::GetFeatureSupportName(state));
  }
  ZConsole::ResetColor();

  CPRINT(kHeading, "\nRunning VRK as version ");
  CPRINT(kHeading, "%d.%d.%s.\n", runMajor, runMinor, core.sRevision);
  ZConsole::ResetColor();
}

// A mode that needs a feature of the core runs the main loop when the core
// has it.
bool RunLoopMode(tApp_Param* param, int feature, const char* refusal) {
  if (VornakCore::GetFeatureSupportState(feature) > eSupportDisabled) return VRKApp_MainLoop(param);
  CPRINT(kRefusal, "%s", refusal);
  return false;
}

// The entry's mode, dispatched: its job's result.
bool RunMode(tApp_Param* param) {
  const char* mode = param->sMode;
  if (IsExtraction(mode)) return VRKApp_DM2Extractor(param);
  if (std::strcmp(mode, "eobx") == 0 || std::strcmp(mode, "lolx") == 0) {
    ZConsole::Print("%sRunning EOB Extractor ...\n", VornakCore::GetPrompt());
    return true;
  }
  if (std::strcmp(mode, "vrke") == 0) {
    return RunLoopMode(param, eFeatureMapEditor, "Vornak is unable to start VRK Editor.\n");
  }
  if (std::strcmp(mode, "cnsl") == 0) return RunLoopMode(param, eFeatureConsole, "Vornak is unable to start Console.\n");
  ZConsole::Print("The demanded mode is not existing.\n");
  return false;
}

// The entry's clean-up: the strings of the record released, and the result.
// A log asked for and not made, or not written whole, is a job not done,
// whatever the mode did.
bool CleanUp(tApp_Param* param, bool done) {
  ZConsole::ResetColor();
  if (ZConsole::LogFileFailed()) done = false;
  ReleaseString(&param->sOutputDir);
  ReleaseString(&param->sMode);
  ReleaseString(&param->sInputFile);
  ReleaseString(&param->sSpare);
  ReleaseString(&param->sScript);
  return done;
}

}  // namespace

void VRKApp_InitParam(tApp_Param* param, int argc, char** argv) {
  std::memset(param, 0, sizeof(*param));
  param->iArgc = argc > 0 ? static_cast<uint32_t>(argc) : 0;
  param->sArgv = argv;
  param->iImageScale = 1;
  param->uBackgroundColor = kDefaultBackground;
  param->iSizeA = 480;
  param->iSizeB = 640;
}

bool VRKApp_ProcessArgs(tApp_Param* param) {
  if (param == nullptr) return false;
  const uint32_t argc = param->iArgc;
  char** argv = param->sArgv;
  if (argv == nullptr) return true;
  for (uint32_t i = 1; i < argc; i++) {
    const char* arg = argv[i];
    if (arg == nullptr) continue;
    // Options that take the next argument as their value, whatever it looks like.
    char** target = nullptr;
    if (std::strcmp(arg, "-m") == 0) target = &param->sMode;
    else if (std::strcmp(arg, "-dout") == 0) target = &param->sOutputDir;
    else if (std::strcmp(arg, "-fin") == 0) target = &param->sInputFile;
    else if (std::strcmp(arg, "-sin") == 0) target = &param->sScript;
    bool takesValue = target != nullptr || std::strcmp(arg, "-v") == 0 ||
                      std::strcmp(arg, "-bg") == 0;
    if (takesValue) {
      if (i + 1 >= argc || argv[i + 1] == nullptr) return false;
      const char* value = argv[++i];
      if (target != nullptr) {
        ReplaceString(target, value);
      } else if (std::strcmp(arg, "-v") == 0) {
        std::sscanf(value, "%d.%d", &param->iVersionMajor, &param->iVersionMinor);
      } else {
        unsigned int color = 0;
        if (std::sscanf(value, "#%06X", &color) == 1) param->uBackgroundColor = color;
        param->bBackgroundGiven = true;
      }
      continue;
    }
    if (std::strcmp(arg, "-log") == 0) {
      ZConsole::UseLogFile(true);
    } else if (std::strcmp(arg, "-soff") == 0) {
      param->bNoLoop = true;
    } else if (arg[0] == '-' && arg[1] == 'x' && arg[2] >= '1' && arg[2] <= '9' && arg[3] == '\0') {
      param->iImageScale = arg[2] - '0';
    } else if (std::strcmp(arg, "-dsb") == 0) {
      param->bDSB = true;
    }
    // Anything else is skipped without a word.
  }
  return true;
}

bool VRKApp_Entry(tApp_Param* param) {
  // One call at a time: the services, the log and the job's inputs are the
  // process's, so a second caller (another thread of a host) waits for the
  // first to end, and each result is its own call's.
  std::lock_guard<std::mutex> oneCall(gEntryLock);
  const ProductScope product;
  // The call is a job of its own: the log it opens is closed, and all that
  // it read released, before the entry returns.
  ZJob call(ZJob::tKind::kCall);
  StartCall();
  VornakCore::Init();
  const tCoreInfo core = VornakCore::GetCoreInfo();
  // The version text that containers built by this run carry.
  GDAT::SetVersionInfo(core.iVersionMajor, core.iVersionMinor, core.sRevision);
  Export_SetCoreInfoSource(ExportCoreInfo);
  // No record, no job: nothing is printed and nothing was done.
  if (param == nullptr) return false;

  int runMajor = core.iVersionMajor;
  int runMinor = core.iVersionMinor;
  const bool argumentsRead = ReadOptions(param, core, &runMajor, &runMinor);
  // The files named on the command line are inputs before anything is
  // printed: the first message opens the log, which must not be one of them.
  // An extraction is the job of its command line, which keeps them to its
  // end; the console's jobs are its statements, blocks and commands, and the
  // -sin script is an input of the one that reads it.
  std::optional<ZJob> commandLine(std::in_place);
  ZJob::AddInput(param->sInputFile, "the -fin file");
  ZJob::AddInput(param->sScript, "the -sin script");

  PrintBanner(core);
  VornakCore::RestrictVersion(runMajor, runMinor);
  PrintChecks(core, runMajor, runMinor);

  // The result is the dispatched job's: false for no mode, an option without
  // its value, an unknown mode, a mode that can't start, or a job that failed.
  bool done = false;
  if (ZConsole::IsLogFileRefused()) {
    // The log asked for would have been written over an input: the job is
    // not run (the refusal has said why).
  } else if (param->sMode == nullptr || !argumentsRead) {
    CPRINT(kRefusal, "%sWrong parameters. Can't run the application.\n", VornakCore::GetPrompt());
  } else {
    if (!IsExtraction(param->sMode)) commandLine.reset();
    done = RunMode(param);
  }
  return CleanUp(param, done);
}

bool VRKPlugin_Entry() {
  ZConsole::Print(">> This is not a VRK Plugin");
  return true;
}

bool VRKApp_GetCoreInfo(tCoreInfo* info) {
  if (info == nullptr) return false;
  *info = VornakCore::GetCoreInfo();
  return true;
}
