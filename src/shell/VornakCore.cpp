/*
 * Keeps the program's core state in file-level variables: the library versions found by probing,
 * the support state of each feature and the user name. Init has to run first, since until then the
 * versions are zero and no library object exists. Feature states start as none, are raised by
 * SetFeatureSupportState and are then cut down by RestrictVersion to fit an older version or a
 * missing library. The getters that build text return a static buffer, which the next call of the
 * same getter overwrites, so a caller must copy what it wants to keep.
 */
#include "shell/VornakCore.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "mui/ServerAudio.h"
#include "mui/ServerGFX.h"
#include "shell/VRKLua.h"

namespace {

const char* const kAuthor = "The Vornak developers";

bool bInitialised = false;
char sUserName[64];
const char* const sPrompt = "VRK:>";

// These values index both fLibVersion and __VRKCore_sLibnames, so the order of all three must
// agree.
enum { eLibFMOD = 0, eLibOpenAL = 1, eLibOpenGL = 2, eLibSDL = 3, eLibLua = 4 };
float fLibVersion[VornakCore::kLibraryCount];
char sVersionTextOpenGL[128];
char sVersionTextLua[128];

int iFeatureState[eFeatureCount];
std::unique_ptr<VRKLibrary> pStandardLibrary;

const char* const __VRKCore_sLibnames[VornakCore::kLibraryCount] = {"FMOD", "OpenAL", "OpenGL",
                                                                    "SDL", "Lua"};

// Indexed by feature number, and RestrictVersion also uses plain numbers for these rows, so a row
// can't be moved or inserted without changing both. A tab parts the group from the name.
const char* const __VRKCore_sFeatures[eFeatureCount] = {
    "SYS\tScript",
    "SYS\tExtractor",
    "SYS\tConsole",
    "SYS\tMap Editor",
    "SYS\tNetwork",
    "DM\tDungeon Master format",
    "DM/CSB\tChaos Strikes Back",
    "DM/TQ\tTheron Quest",
    "DM/SK\tSkullkeep",
    "EOB\tEye of the Beholder",
    "EOB\tLegend of Darkmoon",
    "EOB\tMyth Drannor",
    "EOB\tThrone of Chaos",
    "RTC\tReturn to Chaos",
    "DSB\tDungeon Strikes Back",
    "KTN\tGame Engine",
    "KTN\tMulti Player",
    "KTN\tTVC Mode",
};

const char* const __VRKCore_sFeatSupport[4] = {"not supported", "disabled", "partial support",
                                               "supported"};

// Standard file names of the Dungeon Master dungeons.
const char* const kDataDirectory = "gamedata";
const char* const kPlatforms[] = {"st", "am", "tgfx", "pc", "cw", "rtc"};
const char* const kPrefixes[] = {"dm", "csb", "tq", "sk", "eob", "lol"};
const char* const kEngines[] = {"dm1", "dm1csb", "dm1tq", "dm2sk", "eob1", "eob2ldm", "eob3amd",
                                "lol1toc"};
const char* const kExtension = "dat";
const char* const kMapNames[] = {"master", "prison", "chaos", "skullkeep", "kid"};

// Each field is a position in kEngines, kPlatforms, kPrefixes or kMapNames, so reordering one of
// those tables changes the paths.
struct tStandardFile {
  int engine, platform, prefix, map;
};
const tStandardFile kStandardFiles[] = {
    {0, 3, 0, 0},  // 1: Dungeon Master
    {1, 3, 0, 1},  // 2: Chaos Strikes Back, prison
    {1, 3, 0, 2},  // 3: Chaos Strikes Back, chaos (the prefix stays "dm")
    {3, 3, 3, 3},  // 4: Skullkeep
};

char sLibraryName[32];
char sLibraryVersion[80];  // probe texts longer than this are cut
char sFeatureName[32];
char sSupportName[32];
char sFilepath[1024];

bool IsFeature(int f) { return f >= 0 && f < eFeatureCount; }

}  // namespace

bool VornakCore::Init() {
  if (bInitialised) return true;
  std::snprintf(sUserName, sizeof(sUserName), "%s", "Anonymous");
  for (int& state : iFeatureState) state = eSupportNone;
  // The probes run by the core's own minor version.
  if (kVersionMinor > 94) fLibVersion[eLibFMOD] = ServerAudio::QuickTestFMOD();
  // A probe skipped by its condition leaves the version at zero, which IsLibraryAvailable reports
  // as not available.
  if (kVersionMinor > 94) fLibVersion[eLibOpenGL] = ServerGFX::GetLibVersion_OpenGL(sVersionTextOpenGL);
  if (kVersionMinor > 90) fLibVersion[eLibSDL] = ServerGFX::QuickTestSDL();
  if (kVersionMinor > 89) fLibVersion[eLibLua] = VRKLua_GetLibVersion_Lua(sVersionTextLua);
  pStandardLibrary = std::make_unique<VRKLibrary>();
  bInitialised = true;
  return true;
}

tCoreInfo VornakCore::GetCoreInfo() {
  tCoreInfo info;
  info.iCoreCode = kCoreCode;
  info.sCodeName = "Shade";
  info.iVersionMajor = kVersionMajor;
  info.iVersionMinor = kVersionMinor;
  info.sRevision = "epsilon";
  info.iBuild = kBuild;
  // The compiler fills this in when it compiles this source file, so a build that recompiles only
  // other files keeps the old time.
  info.sCompileDate = __DATE__ " " __TIME__;
  info.sAuthor = kAuthor;
  info.fVersionFMOD = fLibVersion[eLibFMOD];
  info.fVersionOpenAL = fLibVersion[eLibOpenAL];
  info.fVersionSDL = fLibVersion[eLibSDL];
  info.fVersionOpenGL = fLibVersion[eLibOpenGL];
  info.fVersionLua = fLibVersion[eLibLua];
  return info;
}

char* VornakCore::GetLibraryName(int i) {
  sLibraryName[0] = '\0';
  if (i >= 0 && i < kLibraryCount) {
    std::snprintf(sLibraryName, sizeof(sLibraryName), "%s", __VRKCore_sLibnames[i]);
  }
  return sLibraryName;
}

bool VornakCore::IsLibraryAvailable(int i) {
  return i >= 0 && i < kLibraryCount && fLibVersion[i] > 0;
}

char* VornakCore::GetLibraryVersionString(int i) {
  // The asterisks remain for an index out of range or a library that is not available; the cases
  // below overwrite them.
  std::snprintf(sLibraryVersion, sizeof(sLibraryVersion), "%s", "****");
  if (!IsLibraryAvailable(i)) return sLibraryVersion;
  switch (i) {
    case eLibFMOD:
    case eLibSDL:
      std::snprintf(sLibraryVersion, sizeof(sLibraryVersion), "%2.2f", fLibVersion[i]);
      break;
    case eLibOpenGL:
      std::snprintf(sLibraryVersion, sizeof(sLibraryVersion), "%.79s", sVersionTextOpenGL);
      break;
    case eLibLua:
      std::snprintf(sLibraryVersion, sizeof(sLibraryVersion), "%.79s", sVersionTextLua);
      break;
    default:
      break;
  }
  return sLibraryVersion;
}

char* VornakCore::GetFeatureName(int f) {
  sFeatureName[0] = '\0';
  if (IsFeature(f)) std::snprintf(sFeatureName, sizeof(sFeatureName), "%s", __VRKCore_sFeatures[f]);
  return sFeatureName;
}

int VornakCore::GetFeatureSupportState(int f) { return IsFeature(f) ? iFeatureState[f] : 0; }

bool VornakCore::SetFeatureSupportState(int f, int state) {
  if (IsFeature(f)) iFeatureState[f] = state;
  return true;
}

bool VornakCore::DisableFeature(int f) {
  // A feature that is not supported stays so and does not turn into a disabled one.
  if (IsFeature(f) && iFeatureState[f] != eSupportNone) iFeatureState[f] = eSupportDisabled;
  return true;
}

char* VornakCore::GetFeatureSupportName(int state) {
  sSupportName[0] = '\0';
  if (state >= 0 && state < 4) {
    std::snprintf(sSupportName, sizeof(sSupportName), "%s", __VRKCore_sFeatSupport[state]);
  }
  return sSupportName;
}

// The version is folded into one number and capped at the core's own. With major 0, minor 93 and
// no lower cap, the steps for 96, 95, 94 and 93 apply, which disables features 13 to 17.
bool VornakCore::RestrictVersion(int major, int minor) {
  int v = 100 * major + minor;
  if (v > 100 * kVersionMajor + kVersionMinor) v = 100 * kVersionMajor + kVersionMinor;
  // This must come before the steps, as the one for 89 disables these features again. Other
  // features disabled by an earlier call are not raised here.
  for (int f = eFeatureScript; f <= eFeatureConsole; f++) iFeatureState[f] = eSupportFull;
  if (iFeatureState[eFeatureNetwork] <= eSupportDisabled) {
    iFeatureState[16] = iFeatureState[eFeatureNetwork];
    iFeatureState[17] = iFeatureState[eFeatureNetwork];
  }
  // Set before the steps run, because DisableFeature leaves none alone and the missing library
  // therefore still shows as "not supported".
  if (!(fLibVersion[eLibOpenGL] > 0)) {
    iFeatureState[15] = iFeatureState[16] = iFeatureState[17] = eSupportNone;
  }
  if (!(fLibVersion[eLibSDL] > 0)) iFeatureState[eFeatureMapEditor] = eSupportNone;

  // Each older run version loses the features that came with the versions above it.
  struct tStep {
    int upTo;
    int features[4];
    // Tells how many entries of features are in use; the unused ones are zero, which is itself a
    // valid feature number.
    int count;
  };
  const tStep steps[] = {
      {96, {17}, 1},          {95, {16}, 1},        {94, {15}, 1},       {93, {13, 14}, 2},
      {92, {12, 11, 10, 9}, 4}, {91, {7, 8}, 2},    {90, {3, 5, 6}, 3},  {89, {0, 1, 2}, 3},
  };
  for (const tStep& step : steps) {
    // There is no break, so an old version collects the losses of all the steps at or above it.
    if (v > step.upTo) continue;
    for (int i = 0; i < step.count; i++) DisableFeature(step.features[i]);
  }
  return true;
}

const char* VornakCore::GetPrompt() { return sPrompt; }

char* VornakCore::GetUserName() { return sUserName; }

bool VornakCore::IsLibraryInit() {
  // Before VornakCore::Init there is no object and the answer is false; after it, each call runs
  // the library's own Init.
  return pStandardLibrary != nullptr && pStandardLibrary->Init();
}

// Takes 1 to 4 and gives an empty string for other numbers. For 4 the row {3, 3, 3, 3} gives
// gamedata\dm2sk\pc\pcsk_skullkeep.dat, with the platform used both as directory and as start of
// the file name.
char* VornakCore::BuildFilepath(int which) {
  sFilepath[0] = '\0';
  if (which >= 1 && which <= 4) {
    const tStandardFile& f = kStandardFiles[which - 1];
    std::snprintf(sFilepath, sizeof(sFilepath), "%s\\%s\\%s\\%s%s_%s.%s", kDataDirectory,
                  kEngines[f.engine], kPlatforms[f.platform], kPlatforms[f.platform],
                  kPrefixes[f.prefix], kMapNames[f.map], kExtension);
  }
  return sFilepath;
}
