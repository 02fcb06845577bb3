#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/ZFile.h"
#include "core/ZOutputDirectory.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// A tree that a job writes, "tree", beside a file of the user's,
// "outside/secret.txt", with links planted in the tree beforehand.
class ZOutputDirectoryTest : public testing::Test {
 protected:
  ZOutputDirectoryTest() : here_(dir_.path()) {
    fs::create_directories(dir_ / "tree");
    fs::create_directories(dir_ / "outside");
    vtest::WriteWholeFile(dir_ / "outside/secret.txt", "secret");
    vtest::WriteWholeFile(dir_ / "tree/inside.txt", "inside");
  }

  // The writer's line for a write that a link takes out of the tree.
  std::string Refusal(const std::string& path, const std::string& landing) const {
    return "ERROR:Can't write file " + path + ": a symbolic link leads it to " +
           fs::weakly_canonical(dir_ / landing).generic_string() + ", outside " +
           (fs::current_path() / "tree").generic_string() + "\n";
  }

  vtest::TempDir dir_;
  vtest::ScopedChdir here_;
};

TEST_F(ZOutputDirectoryTest, ALinkInTheTreeNeverLeadsAWriteOutOfIt) {
  fs::create_symlink("../outside/secret.txt", dir_ / "tree/relative.bmp");
  fs::create_symlink(dir_ / "outside/secret.txt", dir_ / "tree/absolute.bmp");
  fs::create_symlink("../outside", dir_ / "tree/sub");
  fs::create_directories(dir_ / "tree/deep");
  fs::create_symlink("../../outside", dir_ / "tree/deep/down");
  const ZOutputDirectory tree("tree");
  const struct {
    std::string path;
    std::string landing;  // under the test's directory
  } cases[] = {
      {"tree/relative.bmp", "outside/secret.txt"},
      {"tree/absolute.bmp", "outside/secret.txt"},
      // A directory of the tree that is a link: the file would be new.
      {"tree/sub/new.bmp", "outside/new.bmp"},
      {"tree\\deep\\down\\new.bmp", "outside/new.bmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Named as written, with '/' for each '\'.
    std::string expectedPath = c.path;
    for (char& ch : expectedPath) {
      if (ch == '\\') ch = '/';
    }
    CaptureStderr();
    EXPECT_FALSE(ZFile::WriteBytes(c.path.c_str(), "new", 3));
    EXPECT_EQ(GetCapturedStderr(), Refusal(expectedPath, c.landing));
    // The same refusal, asked before a write.
    CaptureStderr();
    EXPECT_TRUE(ZFile::RefusesOutput(c.path.c_str()));
    EXPECT_EQ(GetCapturedStderr(), Refusal(expectedPath, c.landing));
  }
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "outside/secret.txt"), "secret");
  EXPECT_FALSE(fs::exists(dir_ / "outside/new.bmp"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "tree/relative.bmp"));
}

TEST_F(ZOutputDirectoryTest, ALinkThatStaysInTheTreeIsFollowed) {
  fs::create_symlink("inside.txt", dir_ / "tree/same.bmp");
  fs::create_symlink(".", dir_ / "tree/here");
  // A link that leads nowhere is replaced by the file: nothing is made where
  // it points.
  fs::create_symlink("../outside/none.txt", dir_ / "tree/dangling.bmp");
  const ZOutputDirectory tree("tree");
  CaptureStderr();
  EXPECT_TRUE(ZFile::WriteBytes("tree/same.bmp", "same", 4));
  EXPECT_TRUE(ZFile::WriteBytes("tree/here/new.bmp", "new", 3));
  EXPECT_TRUE(ZFile::WriteBytes("tree/dangling.bmp", "dangling", 8));
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "tree/inside.txt"), "same");
  EXPECT_TRUE(fs::is_symlink(dir_ / "tree/same.bmp"));
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "tree/new.bmp"), "new");
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "tree/dangling.bmp"), "dangling");
  EXPECT_FALSE(fs::exists(dir_ / "outside/none.txt"));
}

// A file that the user names as the output is followed through its link,
// and so is a link in the tree once the job no longer writes it.
TEST_F(ZOutputDirectoryTest, OnlyTheTreesOfTheRunningJobAreLookedAt) {
  fs::create_symlink("outside/secret.txt", dir_ / "named.bmp");
  fs::create_symlink("../outside/secret.txt", dir_ / "tree/planted.bmp");
  {
    const ZOutputDirectory tree("tree");
    CaptureStderr();
    EXPECT_TRUE(ZFile::WriteBytes("named.bmp", "named", 5));
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(vtest::ReadWholeFile(dir_ / "outside/secret.txt"), "named");
  }
  CaptureStderr();
  EXPECT_TRUE(ZFile::WriteBytes("tree/planted.bmp", "later", 5));
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "outside/secret.txt"), "later");
}

// Trees inside trees (an archive unpacked inside an extraction): a write
// stays inside each of them.
TEST_F(ZOutputDirectoryTest, AWriteStaysInsideEachTreeItLiesIn) {
  fs::create_directories(dir_ / "tree/PAK/A");
  fs::create_symlink("../../inside.txt", dir_ / "tree/PAK/A/up.bmp");
  const ZOutputDirectory outer("tree");
  CaptureStderr();
  EXPECT_TRUE(ZFile::WriteBytes("tree/PAK/A/up.bmp", "up", 2));
  EXPECT_EQ(GetCapturedStderr(), "");
  {
    const ZOutputDirectory inner("tree/PAK/A");
    CaptureStderr();
    EXPECT_FALSE(ZFile::WriteBytes("tree/PAK/A/up.bmp", "again", 5));
    EXPECT_EQ(GetCapturedStderr(), "ERROR:Can't write file tree/PAK/A/up.bmp: a symbolic link leads it to " +
                                       fs::weakly_canonical(dir_ / "tree/inside.txt").generic_string() +
                                       ", outside " + (fs::current_path() / "tree/PAK/A").generic_string() + "\n");
  }
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "tree/inside.txt"), "up");
}

}  // namespace
