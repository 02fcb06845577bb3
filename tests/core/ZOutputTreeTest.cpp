#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ZFile.h"
#include "core/ZOutputTree.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

namespace fs = std::filesystem;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// A tree that a job writes, "w/out", beside a file of the user's,
// "outside/victim", and a directory that must stay empty, "elsewhere"; the
// test runs in "w".
class ZOutputTreeTest : public testing::Test {
 protected:
  // Made before the test changes into "w".
  static std::string Made(const vtest::TempDir& dir) {
    fs::create_directories(dir / "w/out");
    fs::create_directories(dir / "outside");
    fs::create_directories(dir / "elsewhere");
    vtest::WriteWholeFile(dir / "outside/victim", "victim");
    return dir / "w";
  }

  // Writes through the tree; what it printed goes to err_.
  bool Write(ZOutputTree& tree, const std::string& name, const std::string& bytes) {
    CaptureStderr();
    const bool written = ZFile::WriteBytes(ZOutputPath(&tree, name), bytes.data(), static_cast<uint32_t>(bytes.size()));
    err_ = GetCapturedStderr();
    return written;
  }

  void ExpectNothingOutside() const {
    EXPECT_EQ(vtest::ReadWholeFile(dir_ / "outside/victim"), "victim");
    EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere"));
  }

  vtest::TempDir dir_;
  vtest::ScopedChdir here_{Made(dir_)};
  std::string err_;
};

// A name of a tree as messages show it: with the platform's separator.
std::string Shown(std::string name) {
#ifdef _WIN32
  for (char& c : name) {
    if (c == '/') c = '\\';
  }
#endif
  return name;
}

// The tests that plant symbolic links are POSIX's: Windows makes them only
// with a privilege, and wine makes none (a Linux link shows as a plain file
// there); the reparse tags that the Windows walk refuses are tested on their
// own (PlatformNames).

// The root is opened as the user named it, whatever the spelling: the files
// land in the same directory.
TEST_F(ZOutputTreeTest, TheRootIsWhatTheFileSystemSaysItsNameIs) {
  const std::string spellings[] = {"out", "../w/out", "./out/.", dir_ / "w/out", "out//"};
  int n = 0;
  for (const std::string& spelling : spellings) {
    SCOPED_TRACE(spelling);
    ZOutputTree tree;
    ASSERT_TRUE(tree.Open(spelling.c_str(), false));
    const std::string name = "file" + std::to_string(n++) + ".txt";
    EXPECT_TRUE(Write(tree, name, spelling)) << err_;
    EXPECT_EQ(err_, "");
    EXPECT_TRUE(tree.Close());
    EXPECT_EQ(vtest::ReadWholeFile(dir_ / ("w/out/" + name)), spelling);
  }
  // Made with its parents when asked.
  ZOutputTree made;
  ASSERT_TRUE(made.Open("new/deep", true));
  EXPECT_TRUE(fs::is_directory(dir_ / "w/new/deep"));
  CaptureStderr();
  ZOutputTree missing;
  EXPECT_FALSE(missing.Open("none", false));
  const std::string err = GetCapturedStderr();
  EXPECT_EQ(err.rfind("ERROR:Can't write into none: ", 0), 0u) << err;
  EXPECT_EQ(vtest::Occurrences(err, "ERROR:"), 1u) << err;
}

#ifndef _WIN32
// A root that is a link of the user's is followed.
TEST_F(ZOutputTreeTest, ARootThatIsALinkIsFollowed) {
  fs::create_symlink("out", dir_ / "w/mine");
  ZOutputTree linked;
  ASSERT_TRUE(linked.Open("mine", false));
  EXPECT_TRUE(Write(linked, "through.txt", "mine")) << err_;
  EXPECT_TRUE(linked.Close());
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "w/out/through.txt"), "mine");
}
#endif

#ifndef _WIN32
// A link planted below the root, at a file's name or on its way, to a file,
// a directory or nowhere, inside the tree or out of it, is refused when it
// is met: one "ERROR:" line, nothing made or written through it, a later
// write that meets it again fails without a word more, and the tree ends
// failed. The rest of the tree is written.
TEST_F(ZOutputTreeTest, ALinkBelowTheRootIsRefusedWhenItIsMet) {
  fs::create_directories(dir_ / "w/out/deep");
  vtest::WriteWholeFile(dir_ / "w/out/inside.txt", "inside");
  fs::create_symlink(dir_ / "outside/victim", dir_ / "w/out/absolute.csv");
  fs::create_symlink("../../outside/victim", dir_ / "w/out/relative.csv");
  fs::create_symlink("inside.txt", dir_ / "w/out/same.csv");
  fs::create_symlink(dir_ / "elsewhere/none", dir_ / "w/out/dangling.csv");
  fs::create_symlink(dir_ / "elsewhere", dir_ / "w/out/data");
  fs::create_symlink("../../../elsewhere", dir_ / "w/out/deep/down");
  fs::create_symlink(".", dir_ / "w/out/here");
  const struct {
    const char* name;
    const char* err;
  } cases[] = {
      {"absolute.csv", "ERROR:Can't write file out/absolute.csv: it is a symbolic link\n"},
      {"relative.csv", "ERROR:Can't write file out/relative.csv: it is a symbolic link\n"},
      {"same.csv", "ERROR:Can't write file out/same.csv: it is a symbolic link\n"},
      {"dangling.csv", "ERROR:Can't write file out/dangling.csv: it is a symbolic link\n"},
      {"data/data00001.data", "ERROR:Can't write file out/data/data00001.data: out/data is a symbolic link\n"},
      {"deep/down/x/y.bmp", "ERROR:Can't write file out/deep/down/x/y.bmp: out/deep/down is a symbolic link\n"},
      {"here/new.bmp", "ERROR:Can't write file out/here/new.bmp: out/here is a symbolic link\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZOutputTree tree;
    ASSERT_TRUE(tree.Open("out", false));
    EXPECT_FALSE(Write(tree, c.name, "new"));
    EXPECT_EQ(err_, c.err);
    EXPECT_TRUE(tree.Refused());
    EXPECT_FALSE(Write(tree, c.name, "again"));
    EXPECT_EQ(err_, "");
    EXPECT_TRUE(Write(tree, "later.txt", c.name)) << err_;
    CaptureStderr();
    EXPECT_TRUE(tree.MakeDirectories("more"));
    EXPECT_FALSE(tree.Close());
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(vtest::ReadWholeFile(dir_ / "w/out/later.txt"), c.name);
  }
  ExpectNothingOutside();
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "w/out/inside.txt"), "inside");
  EXPECT_TRUE(fs::is_directory(dir_ / "w/out/more"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "w/out/dangling.csv"));
}
#endif

#ifndef _WIN32
// A directory made through the tree is made one name at a time: a link on
// the way is met before anything is made through it.
TEST_F(ZOutputTreeTest, NoDirectoryIsMadeThroughALink) {
  fs::create_symlink(dir_ / "elsewhere", dir_ / "w/out/PACK");
  ZOutputTree tree;
  ASSERT_TRUE(tree.Open("out", false));
  EXPECT_TRUE(tree.MakeDirectories("data"));
  CaptureStderr();
  EXPECT_FALSE(tree.MakeDirectories("PACK/Creatures/000_Red_Dragon"));
  EXPECT_FALSE(tree.MakeDirectories("PACK"));
  EXPECT_EQ(GetCapturedStderr(), "ERROR:Can't write into out/PACK: it is a symbolic link\n");
  ExpectNothingOutside();
  EXPECT_TRUE(fs::is_directory(dir_ / "w/out/data"));
}
#endif

// A name that would leave the tree is refused as it is.
TEST_F(ZOutputTreeTest, ANameThatLeavesTheTreeIsRefused) {
  ZOutputTree tree;
  ASSERT_TRUE(tree.Open("out", false));
  CaptureStderr();
  EXPECT_FALSE(tree.MakeDirectories("data/../../up"));
  EXPECT_FALSE(ZFile::WriteBytes(ZOutputPath(&tree, "../up.txt"), "up", 2));
  EXPECT_EQ(GetCapturedStderr(), "ERROR:Can't make directory " + Shown("out/data/../../up") + ": it leaves its tree\n" +
                                     "ERROR:Can't write file " + Shown("out/../up.txt") + ": it leaves its tree\n");
  EXPECT_FALSE(fs::exists(dir_ / "up"));
  EXPECT_FALSE(fs::exists(dir_ / "w/up.txt"));
  EXPECT_TRUE(tree.Close());
}

#ifndef _WIN32
// A directory written into, then moved away and replaced by a link while
// the tree is open: the files written after go on into the directory, which
// the link never leads them away from, and the end of the tree says so and
// fails.
TEST_F(ZOutputTreeTest, ADirectoryReplacedByALinkMeanwhileFailsTheTree) {
  ZOutputTree tree;
  ASSERT_TRUE(tree.Open("out", false));
  ASSERT_TRUE(tree.MakeDirectories("data"));
  ASSERT_TRUE(Write(tree, "data/first.data", "1")) << err_;
  fs::rename(dir_ / "w/out/data", dir_ / "w/moved");
  fs::create_symlink(dir_ / "elsewhere", dir_ / "w/out/data");
  EXPECT_TRUE(Write(tree, "data/second.data", "2")) << err_;
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "w/moved/second.data"), "2");
  CaptureStderr();
  EXPECT_FALSE(tree.Close());
  EXPECT_EQ(GetCapturedStderr(),
            "ERROR:Can't write into out/data: a symbolic link was put in its place while the job wrote into it\n");
  ExpectNothingOutside();
}
#endif

// A directory written into and moved away while the tree is open: the end
// of the tree says so and fails. Windows keeps a directory that the tree
// holds where it is (wine lets it go, as POSIX does).
TEST_F(ZOutputTreeTest, ADirectoryMovedAwayMeanwhileFailsTheTree) {
  ZOutputTree tree;
  ASSERT_TRUE(tree.Open("out", false));
  ASSERT_TRUE(tree.MakeDirectories("sub"));
  ASSERT_TRUE(Write(tree, "sub/x", "x")) << err_;
  std::error_code refused;
  fs::rename(dir_ / "w/out/sub", dir_ / "w/gone", refused);
  CaptureStderr();
  const bool closed = tree.Close();
  const std::string err = GetCapturedStderr();
  EXPECT_EQ(closed, static_cast<bool>(refused));
  EXPECT_EQ(err, refused ? "" : "ERROR:Can't write into " + Shown("out/sub") +
                                    ": it was moved away while the job wrote into it\n");
}

// More directories than the tree holds open at once, written in turn and
// again: each is opened again through its parent when it was let go.
TEST_F(ZOutputTreeTest, ManyDirectoriesAreWrittenInTurnAndAgain) {
  ZOutputTree tree;
  ASSERT_TRUE(tree.Open("out", true));
  for (int round = 0; round < 2; round++) {
    for (int i = 0; i < 150; i++) {
      const std::string directory = "PACK/c" + std::to_string(i % 7) + "/i" + std::to_string(i);
      ASSERT_TRUE(tree.MakeDirectories(directory));
      ASSERT_TRUE(Write(tree, directory + "/f" + std::to_string(round), std::to_string(i))) << err_;
    }
  }
  EXPECT_TRUE(tree.Close());
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "w/out/PACK/c3/i10/f1"), "10");
}

#ifndef _WIN32
// A name the user gives is written through its link, as before: only the
// names of a tree are written through the tree.
TEST_F(ZOutputTreeTest, ANameTheUserGivesIsWrittenThroughItsLink) {
  fs::create_symlink(dir_ / "outside/victim", dir_ / "w/named.bmp");
  ZOutputTree tree;
  ASSERT_TRUE(tree.Open("out", false));
  CaptureStderr();
  EXPECT_TRUE(ZFile::WriteBytes("named.bmp", "named", 5));
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "outside/victim"), "named");
  EXPECT_TRUE(fs::is_symlink(dir_ / "w/named.bmp"));
}
#endif

// While the tree holds what it replaces, taking back leaves it as it was:
// the files made go, the files replaced get their old bytes back; keeping
// leaves the new files and no second name.
TEST_F(ZOutputTreeTest, WhatATreeReplacedIsTakenBackOrKept) {
  vtest::WriteWholeFile(dir_ / "w/out/page.html", "old page");
  fs::create_directories(dir_ / "w/out/creatures");
  vtest::WriteWholeFile(dir_ / "w/out/creatures/c1.html", "old c1");
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    ZOutputTree tree;
    ASSERT_TRUE(tree.Open("out", false));
    tree.HoldReplaced();
    ASSERT_TRUE(Write(tree, "page.html", "new page")) << err_;
    ASSERT_TRUE(Write(tree, "page.html", "newer page")) << err_;
    ASSERT_TRUE(Write(tree, "creatures/c1.html", "new c1")) << err_;
    ASSERT_TRUE(Write(tree, "creatures/c2.html", "new c2")) << err_;
    ASSERT_TRUE(Write(tree, "index.html", "index")) << err_;
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir_ / "w/out")) {
      names.push_back(entry.path().filename().string());
    }
    // Five names, and three second names: the old page twice, the old c1.
    EXPECT_EQ(names.size(), 8u);
    if (keep) {
      tree.Keep();
    } else {
      EXPECT_TRUE(tree.TakeBack());
    }
    EXPECT_TRUE(tree.Close());
    EXPECT_EQ(vtest::ReadWholeFile(dir_ / "w/out/page.html"), keep ? "newer page" : "old page");
    EXPECT_EQ(vtest::ReadWholeFile(dir_ / "w/out/creatures/c1.html"), keep ? "new c1" : "old c1");
    EXPECT_EQ(vtest::FileExists(dir_ / "w/out/creatures/c2.html"), keep);
    EXPECT_EQ(vtest::FileExists(dir_ / "w/out/index.html"), keep);
    for (const auto& entry : fs::recursive_directory_iterator(dir_ / "w/out")) {
      EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    }
  }
}

}  // namespace
