/*
 * Lists directories through an object that holds the names matching a filter and walks them one by
 * one, and checks which names come, in what order, and what is reported when a directory can't be
 * opened. A walk starts with GetOnFirst, then alternates GetCurrentFilename and GetNext while
 * HasMoreFiles holds; the helper Walk does this for most listings. Without a named directory the
 * current one is listed, so many tests first change into their temporary directory. Wildcard
 * matching and the lookup of a name whatever its case are also tested directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/ZDirEntry.h"
#include "platform/ZPlatform.h"
#include "support/TempDir.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// A file named by 200 'x': listed whole like every other name.
const std::string kLong(200, 'x');

// A directory with a.bmp, B.BMP, c.txt, noext, the subdirectory sub and the
// file kLong.
class ZDirEntryTest : public testing::Test {
 protected:
  // Only the names count, the content is a filler. B.BMP is in capitals so that filters and
  // sorting meet both cases.
  void SetUp() override {
    for (const char* name : {"a.bmp", "B.BMP", "c.txt", "noext"}) vtest::WriteWholeFile(dir_ / name, "1");
    std::filesystem::create_directory(dir_ / "sub");
    vtest::WriteWholeFile(dir_ / kLong, "1");
  }

  // The fixture is built anew for each test, so the directories one test adds don't show up in the
  // listing of another.
  vtest::TempDir dir_;
};

// The names one walk yields, in walk order.
std::vector<std::string> Walk(ZDirEntry& entry) {
  std::vector<std::string> names;
  // False means there is nothing to walk, and the result is empty.
  if (!entry.GetOnFirst()) return names;
  while (entry.HasMoreFiles()) {
    // The name is copied before GetNext moves on, so the result does not depend on how long the
    // returned pointer stays good.
    names.emplace_back(entry.GetCurrentFilename());
    entry.GetNext();
  }
  return names;
}

// Drops order and repeats, for comparisons where the order of the walk is not the point.
std::set<std::string> Set(const std::vector<std::string>& names) {
  return std::set<std::string>(names.begin(), names.end());
}

TEST_F(ZDirEntryTest, FiltersMatchLikeTheNativeSearch) {
  vtest::ScopedChdir here(dir_.path());
  struct Case {
    const char* filter;
    std::set<std::string> names;
  };
  // "*.*" takes names without a dot too, such as noext. "?.*" leaves noext and sub out, since "?"
  // stands for exactly one character and more than one comes before any dot or the end.
  const Case cases[] = {
      {"*.bmp", {"a.bmp", "B.BMP"}},
      {"*.*", {"a.bmp", "B.BMP", "c.txt", "noext", "sub", kLong}},
      {"*", {"a.bmp", "B.BMP", "c.txt", "noext", "sub", kLong}},
      {"x*", {kLong}},
      {"?.txt", {"c.txt"}},
      {"?.*", {"a.bmp", "B.BMP", "c.txt"}},
      {"NO*", {"noext"}},
      {"s?b", {"sub"}},
  };
  for (const Case& c : cases) {
    ZDirEntry entry;
    EXPECT_TRUE(entry.SetFilters(c.filter));
    EXPECT_TRUE(entry.RefreshDirEntries()) << c.filter;
    EXPECT_EQ(entry.GetCount(), static_cast<int>(c.names.size())) << c.filter;
    std::vector<std::string> walked = Walk(entry);
    // A name walked twice would vanish in the set below, so the number is compared first.
    EXPECT_EQ(walked.size(), c.names.size()) << c.filter;
    EXPECT_EQ(Set(walked), c.names) << c.filter;
    EXPECT_FALSE(entry.HasMoreFiles());
    EXPECT_FALSE(entry.GetNext());
  }
}

TEST_F(ZDirEntryTest, TheConstructorFilterListsEverythingAndWalksInOrder) {
  vtest::ScopedChdir here(dir_.path());
  ZDirEntry entry;
  // Nothing has been listed yet, so there is nothing to walk.
  EXPECT_FALSE(entry.HasMoreFiles());
  EXPECT_TRUE(entry.RefreshDirEntries());
  // The order ignores case: by plain byte values B.BMP would come before a.bmp.
  EXPECT_EQ(Walk(entry), (std::vector<std::string>{"a.bmp", "B.BMP", "c.txt", "noext", "sub", kLong}));
  // A second walk over the same snapshot yields the same.
  EXPECT_EQ(Walk(entry).size(), 6u);
}

#ifndef _WIN32
// POSIX file systems take names of 255 bytes, whatever characters they
// encode: each is listed whole.
TEST(ZDirEntryNames, NamesOfTheLongestLengthAreListedWhole) {
  vtest::TempDir dir;
  // Each character takes two bytes, so this stops at 250 bytes or 125 characters; with the
  // extension the name has 254 bytes.
  std::string accented;
  while (accented.size() + 2 <= 250) accented += "\xc3\xa9";  // U+00E9 in UTF-8
  // 251 letters and the four of ".CPS" make exactly 255 bytes.
  const std::vector<std::string> names = {std::string(251, 'L') + ".CPS", accented + ".CPS", "SHORT.CPS"};
  for (const std::string& name : names) vtest::WriteWholeFile(dir / name, "1");
  ZDirEntry entry;
  entry.SetDirectory(dir.path().c_str());
  entry.SetFilters("*.cps");
  ASSERT_TRUE(entry.RefreshDirEntries());
  EXPECT_EQ(entry.GetCount(), 3);
  EXPECT_EQ(Set(Walk(entry)), Set(names));
  EXPECT_EQ(names[0].size(), 255u);
}
#endif

TEST_F(ZDirEntryTest, NoMatch) {
  vtest::ScopedChdir here(dir_.path());
  ZDirEntry entry;
  entry.SetFilters("*.zip");
  EXPECT_FALSE(entry.RefreshDirEntries());
  EXPECT_FALSE(entry.GetOnFirst());
  EXPECT_FALSE(entry.HasMoreFiles());
  // Without a current entry the name is an empty string, not a null pointer.
  EXPECT_STREQ(entry.GetCurrentFilename(), "");
}

TEST_F(ZDirEntryTest, TwoListingsWalkedTogetherKeepTheirOwnNames) {
  vtest::ScopedChdir here(dir_.path());
  ZDirEntry bmp, txt;
  bmp.SetFilters("*.BMP");
  txt.SetFilters("*.txt");
  ASSERT_TRUE(bmp.RefreshDirEntries());
  ASSERT_TRUE(txt.RefreshDirEntries());
  std::vector<std::string> a, b;
  bmp.GetOnFirst();
  txt.GetOnFirst();
  // The walks take turns, so state shared between the two objects would mix their names. There are
  // two bitmaps and one text file, hence a check of its own for each before it is read.
  while (bmp.HasMoreFiles() || txt.HasMoreFiles()) {
    if (bmp.HasMoreFiles()) {
      a.emplace_back(bmp.GetCurrentFilename());
      bmp.GetNext();
    }
    if (txt.HasMoreFiles()) {
      b.emplace_back(txt.GetCurrentFilename());
      txt.GetNext();
    }
  }
  EXPECT_EQ(Set(a), (std::set<std::string>{"a.bmp", "B.BMP"}));
  EXPECT_EQ(b, (std::vector<std::string>{"c.txt"}));
}

TEST_F(ZDirEntryTest, ANamedDirectoryIsListedWithoutChangingTheCurrentOne) {
  std::filesystem::create_directories(dir_ / "data/pc");
  for (const char* name : {"one.dat", "Two.DAT", "notes.txt"}) {
    vtest::WriteWholeFile(dir_ / ("data/pc/" + std::string(name)), "1");
  }
  vtest::ScopedChdir here(dir_.path());
  ZDirEntry entry;
  entry.SetFilters("*.dat");
  // The backslash must work as a separator on POSIX too, where it would otherwise be an ordinary
  // character of a name.
  entry.SetDirectory("data\\pc");
  ASSERT_TRUE(entry.RefreshDirEntries());
  EXPECT_EQ(Walk(entry), (std::vector<std::string>{"one.dat", "Two.DAT"}));
  // Compares the directories themselves, not their spellings, which may differ when a symbolic
  // link is on the way.
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), dir_.path()));

  entry.SetDirectory("missing");
  CaptureStderr();
  EXPECT_FALSE(entry.RefreshDirEntries());
  EXPECT_EQ(GetCapturedStderr(), "ERROR:Impossible to open directory missing\n");
  // The two names of the earlier listing must not be left behind by the failed one.
  EXPECT_FALSE(entry.GetOnFirst());

  // Back to the current directory.
  entry.SetDirectory(nullptr);
  entry.SetFilters("*.txt");
  // RefreshDirEntries is not called after the change of directory and filter, yet the walk has to
  // show the new listing.
  EXPECT_EQ(Walk(entry), (std::vector<std::string>{"c.txt"}));
}

TEST_F(ZDirEntryTest, AnUnreadableDirectoryIsReported) {
#ifdef _WIN32
  GTEST_SKIP() << "Win32: the current directory can't be removed";
#endif
  std::string gone = dir_ / "gone";
  std::filesystem::create_directory(gone);
  // The directory has to be entered before it is removed, so that the listing runs in one that no
  // longer exists.
  vtest::ScopedChdir here(gone);
  std::filesystem::remove(gone);
  ZDirEntry entry;
  CaptureStderr();
  bool found = entry.RefreshDirEntries();
  std::string err = GetCapturedStderr();
  // A removed working directory reads as empty on some systems, as an error on
  // others; either way nothing is listed.
  EXPECT_FALSE(found);
  if (!err.empty()) {
    EXPECT_NE(err.find("ERROR:Impossible to open directory"), std::string::npos);
  }
  EXPECT_FALSE(entry.GetOnFirst());
}

TEST(WildcardMatch, StarsQuestionMarksAndCase) {
  struct Case {
    const char* pattern;
    std::string name;
    bool match;
  };
  // A final ".*" also matches nothing at all, so "a.*" takes "a" but not "ab". "*a*b" fails on
  // "xxaxxbxx" because text follows the last b, and the row of 100 x has no y to go on with.
  const Case cases[] = {
      {"*.bmp", "a.BMP", true},    {"*.bmp", "a.bmpx", false}, {"*.*", "noext", true},
      {"a.*", "a", true},          {"a.*", "ab", false},       {"?", "", false},
      {"?", "a", true},            {"??", "a", false},         {"*a*b*", "xxaxxbxx", true},
      {"*a*b", "xxaxxbxx", false}, {"", "", true},             {"*", "", true},
      {"x*y*z", std::string(100, 'x'), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZPlatform::WildcardMatch(c.pattern, c.name.c_str()), c.match) << c.pattern << " " << c.name;
  }
  EXPECT_FALSE(ZPlatform::WildcardMatch(nullptr, "a"));
}

}  // namespace

TEST(ZDirEntryFindName, FindsANameWhateverItsCase) {
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "LEVEL1.MAZ", "m");
  vtest::WriteWholeFile(dir / "Level2.inf", "i");
  vtest::WriteWholeFile(dir / "level2.INF", "j");
  std::string path;
  // The path given back has the spelling on disk, not the one asked for.
  ASSERT_TRUE(ZDirEntry::FindName(dir.path().c_str(), "level1.maz", &path));
  EXPECT_EQ(path, dir / "LEVEL1.MAZ");
#ifdef _WIN32
  // Win32: names differing only in case are one file, which keeps the
  // spelling it was made with.
  for (const char* name : {"level2.INF", "LEVEL2.INF"}) {
    ASSERT_TRUE(ZDirEntry::FindName(dir.path().c_str(), name, &path));
    EXPECT_EQ(path, dir / "Level2.inf");
  }
#else
  // POSIX: both spellings are files; the exact one first, else the first in
  // byte order.
  ASSERT_TRUE(ZDirEntry::FindName(dir.path().c_str(), "level2.INF", &path));
  EXPECT_EQ(path, dir / "level2.INF");
  // Here no spelling is exact, so byte order decides: "L" (0x4C) comes before "l" (0x6C). Without
  // the rule of the exact name first, the lookup above would have given Level2.inf as well.
  ASSERT_TRUE(ZDirEntry::FindName(dir.path().c_str(), "LEVEL2.INF", &path));
  EXPECT_EQ(path, dir / "Level2.inf");
#endif
  // The whole name must match, the beginning of one is not enough. A missing directory and an
  // empty name also give false.
  EXPECT_FALSE(ZDirEntry::FindName(dir.path().c_str(), "level1.ma", &path));
  EXPECT_FALSE(ZDirEntry::FindName((dir / "none").c_str(), "level1.maz", &path));
  EXPECT_FALSE(ZDirEntry::FindName(dir.path().c_str(), "", &path));
  {
    vtest::ScopedChdir in(dir.path());
    // An empty directory stands for the current one, and the path is then the bare name with no
    // separator before it.
    ASSERT_TRUE(ZDirEntry::FindName("", "Level1.Maz", &path));
    EXPECT_EQ(path, "LEVEL1.MAZ");
  }
}
