/*
 * Checks the feature, library, path and identity tables that VornakCore serves through static
 * calls. The feature states outlive each test, so the tests either set the states they need or put
 * them back before ending. States() takes a snapshot of the whole table, which is compared as one
 * vector, so an unexpected change in any feature fails the check.
 */
#include <gtest/gtest.h>

#include <vector>

#include "shell/VornakCore.h"

namespace {

std::vector<int> States() {
  std::vector<int> states;
  for (int f = 0; f < eFeatureCount; f++) states.push_back(VornakCore::GetFeatureSupportState(f));
  return states;
}

// Features 0-2 share one value and the rest stay 0; eFeatureCount must be at least 3 for these
// writes.
std::vector<int> Expected(int first3) {
  std::vector<int> states(eFeatureCount, 0);
  states[0] = states[1] = states[2] = first3;
  return states;
}

TEST(VornakCore, RestrictVersionTable) {
  VornakCore::Init();
  struct Case {
    int major, minor;
    int first3;
  } cases[] = {
      {0, 90, 3},  // the core's own version
      {0, 89, 1},
      {1, 0, 3},   // cut to 0.90
      {0, 50, 1},
      {0, 95, 3},
  };
  // The cases run in order with no reset between them: 0.89 leaves features 0-2 at 1, and the next
  // case, 1.0, must bring them back to 3.
  for (const Case& c : cases) {
    VornakCore::RestrictVersion(c.major, c.minor);
    EXPECT_EQ(States(), Expected(c.first3)) << c.major << "." << c.minor;
  }
}

// With every feature switched on beforehand, a run at the core's own version
// keeps what the core has and loses what its missing libraries carry; an older
// run also loses Script, Extractor and Console. Nothing comes back above
// "disabled" once lowered, and a feature at 0 stays 0.
TEST(VornakCore, RestrictVersionLowersFeaturesSwitchedOn) {
  VornakCore::Init();
  const int kAllOn = eSupportFull;
  struct Case {
    int major, minor;
    std::vector<int> states;
  } cases[] = {
      // 0-2 on; 3 off without SDL; 4 is not tied to a version; 5-14 came
      // after 0.90; 15-17 off without OpenGL.
      {0, 90, {3, 3, 3, 0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0}},
      {0, 89, {1, 1, 1, 0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Refilled for each case, because the states lowered by the previous version would otherwise
    // carry over into this one.
    for (int f = 0; f < eFeatureCount; f++) VornakCore::SetFeatureSupportState(f, kAllOn);
    VornakCore::RestrictVersion(c.major, c.minor);
    EXPECT_EQ(States(), c.states) << c.major << "." << c.minor;
  }
  // Starting from all zeros, 0.90 raises only features 0-2 to 3, which also leaves the table as
  // Expected(3) describes it.
  for (int f = 0; f < eFeatureCount; f++) VornakCore::SetFeatureSupportState(f, 0);
  VornakCore::RestrictVersion(0, 90);
  EXPECT_EQ(States(), Expected(3));
}

TEST(VornakCore, SecondInitKeepsTheStates) {
  VornakCore::Init();
  VornakCore::RestrictVersion(0, 89);
  // Had this call rebuilt the table, features 0-2 would not still show the 1 set by 0.89.
  VornakCore::Init();
  EXPECT_EQ(States(), Expected(1));
  // Brings features 0-2 back to 3 for whatever runs next in this process.
  VornakCore::RestrictVersion(0, 90);
}

TEST(VornakCore, BuildFilepath) {
  const char* expected[] = {
      "",
      "gamedata\\dm1\\pc\\pcdm_master.dat",
      "gamedata\\dm1csb\\pc\\pcdm_prison.dat",
      "gamedata\\dm1csb\\pc\\pcdm_chaos.dat",
      "gamedata\\dm2sk\\pc\\pcsk_skullkeep.dat",
      "",
  };
  // Only 1 to 4 have a path; 0 and 5 sit just outside and must give an empty string, not null,
  // which EXPECT_STREQ tells apart.
  for (int which = 0; which <= 5; which++) {
    EXPECT_STREQ(VornakCore::BuildFilepath(which), expected[which]) << which;
  }
  EXPECT_STREQ(VornakCore::BuildFilepath(-3), "");
}

TEST(VornakCore, LibrariesTable) {
  VornakCore::Init();
  EXPECT_STREQ(VornakCore::GetLibraryName(0), "FMOD");
  EXPECT_STREQ(VornakCore::GetLibraryName(4), "Lua");
  EXPECT_STREQ(VornakCore::GetLibraryName(7), "");
  EXPECT_STREQ(VornakCore::GetLibraryName(-1), "");
  EXPECT_FALSE(VornakCore::IsLibraryAvailable(-1));
  EXPECT_FALSE(VornakCore::IsLibraryAvailable(5));
  // At core 0.90 only the Lua probe runs.
  for (int i = 0; i < 4; i++) {
    EXPECT_FALSE(VornakCore::IsLibraryAvailable(i)) << i;
    EXPECT_STREQ(VornakCore::GetLibraryVersionString(i), "****") << i;
  }
  EXPECT_TRUE(VornakCore::IsLibraryAvailable(4));
  std::string lua = VornakCore::GetLibraryVersionString(4);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // leaves the patch number open.
  EXPECT_EQ(lua.rfind("5.1.", 0), 0u) << lua;
  EXPECT_NE(lua.find(" - Runtime Lua 5.1"), std::string::npos) << lua;
}

TEST(VornakCore, FeatureNamesAndStates) {
  EXPECT_STREQ(VornakCore::GetFeatureName(0), "SYS\tScript");
  EXPECT_STREQ(VornakCore::GetFeatureName(17), "KTN\tTVC Mode");
  EXPECT_STREQ(VornakCore::GetFeatureSupportName(0), "not supported");
  EXPECT_STREQ(VornakCore::GetFeatureSupportName(3), "supported");
  // Disabling lowers 2 to 1 but must not lift 0 to 1.
  VornakCore::SetFeatureSupportState(9, 2);
  VornakCore::DisableFeature(9);
  EXPECT_EQ(VornakCore::GetFeatureSupportState(9), 1);
  VornakCore::SetFeatureSupportState(9, 0);
  VornakCore::DisableFeature(9);
  EXPECT_EQ(VornakCore::GetFeatureSupportState(9), 0);
}

TEST(VornakCore, CoreInformation) {
  VornakCore::Init();
  tCoreInfo info = VornakCore::GetCoreInfo();
  EXPECT_EQ(info.iCoreCode, 9);
  EXPECT_STREQ(info.sCodeName, "Shade");
  EXPECT_EQ(info.iVersionMajor, 0);
  EXPECT_EQ(info.iVersionMinor, 90);
  EXPECT_STREQ(info.sRevision, "epsilon");
  EXPECT_EQ(info.iBuild, 5);
  EXPECT_FLOAT_EQ(info.fVersionLua, 5.1f);
  EXPECT_EQ(info.fVersionSDL, 0.0f);
  EXPECT_STREQ(VornakCore::GetPrompt(), "VRK:>");
  EXPECT_STREQ(VornakCore::GetUserName(), "Anonymous");
  EXPECT_FALSE(VornakCore::IsLibraryInit());
}

}  // namespace
