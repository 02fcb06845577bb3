/*
 * Calls the application's entry points as a host program would and checks what they print, return
 * and leave behind. Standard output is captured around the calls that print. The core information
 * is read twice, directly and through the exports, which get it when the application entry runs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "export/ExportHooks.h"
#include "shell/VRKApp.h"
#include "support/TextTools.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// The strings must be on the heap because the entry releases them, which a literal wouldn't allow.
// The extra zeroed byte is the terminator that memcpy leaves out: "in" takes three bytes.
char* ZeroFilledCopy(const char* text) {
  char* copy = static_cast<char*>(calloc(std::strlen(text) + 1, 1));
  std::memcpy(copy, text, std::strlen(text));
  return copy;
}

// A host fills the record itself with the mode already set: nothing is parsed
// and the entry releases every string it was handed.
TEST(VRKAppEntry, HostRecordWithModeSet) {
  tApp_Param param;
  VRKApp_InitParam(&param, 0, nullptr);
  param.sMode = ZeroFilledCopy("eobx");
  param.sInputFile = ZeroFilledCopy("in");
  param.sOutputDir = ZeroFilledCopy("out");
  param.sSpare = ZeroFilledCopy("spare");
  param.sScript = ZeroFilledCopy("script");

  CaptureStdout();
  EXPECT_TRUE(VRKApp_Entry(&param));
  std::string out = vtest::StripAnsi(GetCapturedStdout());

  EXPECT_NE(out.find("Application Core 9 (Shade) Kernel 0.90.epsilon\n"), std::string::npos);
  EXPECT_NE(out.find("Running VRK as version 0.90.epsilon.\n"), std::string::npos);
  EXPECT_NE(out.find("VRK:>Running EOB Extractor ...\n"), std::string::npos);
  EXPECT_EQ(out.find("Starting"), std::string::npos);
  EXPECT_EQ(out.find("Goodbye!"), std::string::npos);
  // The entry also clears the pointers, so the test has nothing left to free.
  EXPECT_EQ(param.sMode, nullptr);
  EXPECT_EQ(param.sInputFile, nullptr);
  EXPECT_EQ(param.sOutputDir, nullptr);
  EXPECT_EQ(param.sSpare, nullptr);
  EXPECT_EQ(param.sScript, nullptr);
}

TEST(VRKAppEntry, PluginEntryAndCoreInfo) {
  CaptureStdout();
  EXPECT_TRUE(VRKPlugin_Entry());
  EXPECT_EQ(GetCapturedStdout(), ">> This is not a VRK Plugin");

  EXPECT_FALSE(VRKApp_GetCoreInfo(nullptr));
  tCoreInfo info;
  // The filler makes a field that the call leaves unwritten differ from the expected value.
  std::memset(&info, 0xAB, sizeof(info));
  EXPECT_TRUE(VRKApp_GetCoreInfo(&info));
  EXPECT_EQ(info.iCoreCode, 9);
  EXPECT_STREQ(info.sCodeName, "Shade");
  EXPECT_EQ(info.iVersionMinor, 90);
  EXPECT_STREQ(info.sRevision, "epsilon");
}

TEST(VRKAppEntry, TheExportsTakeTheCoreInformation) {
  // The source is shared by the whole process and an earlier test may have set it. Clearing it
  // first makes the minor version 0, so the 90 below must come from this entry call.
  Export_SetCoreInfoSource(nullptr);
  EXPECT_EQ(Export_GetCoreInfo().iVersionMinor, 0);
  // A null record runs no job, but the core is set up all the same.
  EXPECT_FALSE(VRKApp_Entry(nullptr));
  tExportCoreInfo info = Export_GetCoreInfo();
  EXPECT_EQ(info.iVersionMajor, 0);
  EXPECT_EQ(info.iVersionMinor, 90);
  EXPECT_STREQ(info.sRevision, "epsilon");
  EXPECT_STREQ(info.sAuthor, "The Vornak developers");
}

}  // namespace
