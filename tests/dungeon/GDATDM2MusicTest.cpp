/*
 * Feeds small in-memory music lists to GDATDM2Music and checks which file's bytes it ends up
 * holding, or what it reports and how it is left when it refuses. A list gives a directory and a
 * file name; the two are joined with a slash and opened relative to the working directory, which
 * the fixture sets to a temporary one. The music files there have different texts, so the bytes
 * held tell which path was opened.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dungeon/GDATDM2Music.h"
#include "support/MemoryFile.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Music files in a temporary directory that the test runs in.
class GDATDM2MusicTest : public testing::Test {
 protected:
  // title.mid exists in two directories with different text, so a load that ignored the directory
  // would show up.
  void SetUp() override {
    Put("music/title.mid", "MThd title");
    Put("music/intro.mid", "MThd intro");
    Put("music/sub/title.mid", "MThd sub");
  }

  void Put(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(dir_ / name).parent_path());
    vtest::WriteWholeFile(dir_ / name, bytes);
  }

  bool Load(GDATDM2Music& music, const std::string& listText) {
    auto list = vtest::FileOf(listText);
    return music.Load(list.get());
  }

  // Takes the length from GetLength, since the data is not assumed to end in a NUL; no data gives
  // an empty string.
  std::string Held(const GDATDM2Music& music) {
    return music.GetData() == nullptr ? std::string()
                                      : std::string(reinterpret_cast<const char*>(music.GetData()), music.GetLength());
  }

  // The order matters: dir_ is built before here_ enters it, and here_ is destroyed first.
  vtest::TempDir dir_;
  vtest::ScopedChdir here_{dir_.path()};
};

TEST_F(GDATDM2MusicTest, ListNamesTheFileToLoad) {
  struct Case {
    const char* name;
    const char* list;
    const char* directory;
    const char* held;
  };
  // Each of these lists loads. A later file line replaces an earlier one, and a directory written
  // with a backslash is reported as written although music/sub/title.mid is what opens.
  const Case cases[] = {
      {"indented by two tabs", "<music>\n\t\t<path>music</path>\n\t\t<file>title.mid</file>\n", "music",
       "MThd title"},
      {"no indentation", "<music>\n<path>music</path>\n<file>title.mid</file>\n", "music", "MThd title"},
      {"blanks and a last line without end", "<music>\n  <path>music</path>\n <file>title.mid</file>", "music",
       "MThd title"},
      {"Windows line ends", "<music>\r\n\t\t<path>music</path>\r\n\t\t<file>title.mid</file>\r\n", "music",
       "MThd title"},
      {"second file line counts", "<music>\n\t\t<path>music</path>\n\t\t<file>title.mid</file>\n"
                                  "\t\t<file>intro.mid</file>\n",
       "music", "MThd intro"},
      {"blank before the closing tag", "<music>\n\t\t<path>music </path>\n\t\t<file>title.mid</file>\n", "music",
       "MThd title"},
      {"directory with a backslash", "<music>\n\t\t<path>music\\sub</path>\n\t\t<file>title.mid</file>\n",
       "music\\sub", "MThd sub"},
      {"other lines pass", "<music>\n# a comment\n\t\t<path>music</path>\n<other>x</other>\n"
                           "\t\t<file>title.mid</file>\n</music>\n",
       "music", "MThd title"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GDATDM2Music music;
    EXPECT_TRUE(Load(music, c.list));
    EXPECT_EQ(music.GetDirectory(), c.directory);
    EXPECT_EQ(Held(music), c.held);
    EXPECT_EQ(music.GetLength(), std::string(c.held).size());
  }
}

TEST_F(GDATDM2MusicTest, ListWithoutADirectoryOrAFileLoadsNothing) {
  struct Case {
    const char* list;
    const char* error;
  };
  // An empty tag counts as a missing one. The directory is checked first, so the empty list, which
  // lacks both, reports only the directory.
  const Case cases[] = {
      {"<music>\n\t\t<file>title.mid</file>\n", "ERROR:Music list names no directory\n"},
      {"<music>\n\t\t<path>music</path>\n", "ERROR:Music list names no file\n"},
      {"<music>\n\t\t<path></path>\n\t\t<file>title.mid</file>\n", "ERROR:Music list names no directory\n"},
      {"<music>\n\t\t<path>music</path>\n\t\t<file></file>\n", "ERROR:Music list names no file\n"},
      {"", "ERROR:Music list names no directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    GDATDM2Music music;
    CaptureStderr();
    EXPECT_FALSE(Load(music, c.list));
    EXPECT_EQ(vtest::StripAnsi(GetCapturedStderr()), c.error);
    EXPECT_EQ(music.GetLength(), 0u);
    EXPECT_EQ(music.GetData(), nullptr);
  }
  GDATDM2Music music;
  EXPECT_FALSE(music.Load(nullptr));
}

TEST_F(GDATDM2MusicTest, OnlyTheLinesOwnClosingTagIsCut) {
  struct Case {
    const char* list;
    const char* directory;
    const char* file;
  };
  // With another tag's closing mark nothing is cut, so the name keeps it and the joined path
  // doesn't exist. The names can still be read after the failed open; only the data is empty.
  const Case cases[] = {
      {"<path>music</file>\n<file>title.mid</file>\n", "music</file>", "title.mid"},
      {"<path>music</path>\n<file>title.mid</path>\n", "music", "title.mid</path>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    GDATDM2Music music;
    CaptureStderr();
    EXPECT_FALSE(Load(music, c.list));
    std::string err = vtest::StripAnsi(GetCapturedStderr());
    EXPECT_EQ(music.GetDirectory(), c.directory);
    EXPECT_EQ(music.GetFileName(), c.file);
    EXPECT_NE(err.find(std::string("Can't open file ") + c.directory + "/" + c.file), std::string::npos) << err;
    EXPECT_EQ(music.GetLength(), 0u);
    EXPECT_EQ(music.GetData(), nullptr);
  }
}

TEST_F(GDATDM2MusicTest, MusicFileThatCannotBeReadIsAFailure) {
  GDATDM2Music music;
  // Has to succeed, or the empty data checked below would prove nothing about the second load.
  ASSERT_TRUE(Load(music, "<path>music</path>\n<file>title.mid</file>\n"));
  CaptureStderr();
  // A second list replaces what the first loaded.
  EXPECT_FALSE(Load(music, "<path>music</path>\n<file>none.mid</file>\n"));
  std::string err = vtest::StripAnsi(GetCapturedStderr());
  EXPECT_NE(err.find("Can't open file music/none.mid"), std::string::npos) << err;
  EXPECT_EQ(music.GetLength(), 0u);
  EXPECT_EQ(music.GetData(), nullptr);
}

// A line is read whole or refused: a list line over 510 characters, or one
// holding a NUL byte, loads nothing, and no part of it names a file.
TEST_F(GDATDM2MusicTest, ALineTooLongOrNotTextLoadsNothing) {
  const std::string longName(2000, 'a');
  const struct {
    const char* name;
    std::string list;
    std::string error;  // after "ERROR:Music list (in memory): "
  } cases[] = {
      {"a path of 2,000 characters", "\t\t<path>music/" + longName + "</path>\n<file>title.mid</file>\n",
       "line 1 is longer than 510 characters: not read\n"},
      {"a file line that a long line would hide",
       "<path>music</path>\n" + std::string(2000, ' ') + "<file>title.mid</file>\n",
       "line 2 is longer than 510 characters: not read\n"},
      {"a NUL byte", "<path>music</path>\n<file>title.mid" + std::string(1, '\0') + "</file>\n",
       "line 2 holds a NUL byte at column 16: not read\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GDATDM2Music music;
    CaptureStderr();
    EXPECT_FALSE(Load(music, c.list));
    EXPECT_EQ(vtest::StripAnsi(GetCapturedStderr()), "ERROR:Music list (in memory): " + c.error);
    EXPECT_EQ(music.GetDirectory(), "");
    EXPECT_EQ(music.GetFileName(), "");
    EXPECT_EQ(music.GetLength(), 0u);
  }
  // A line of 510 characters, and a byte-order mark before the first line.
  const std::string fileLine = "<file>title.mid</file>";
  GDATDM2Music music;
  // The tag line is 22 characters, so 488 tabs bring it to exactly 510, the longest that is read.
  EXPECT_TRUE(Load(music, "\xEF\xBB\xBF<path>music</path>\n" + std::string(510 - fileLine.size(), '\t') + fileLine));
  EXPECT_EQ(music.GetDirectory(), "music");
  EXPECT_EQ(Held(music), "MThd title");
}

// No fixture here, so no music files are set up; the base class answers false to a list of the
// form that loads above.
TEST(GDATDM2Data, BaseReadsNothing) {
  GDATDM2Data data;
  auto list = vtest::FileOf("<path>music</path>\n<file>title.mid</file>\n");
  EXPECT_FALSE(data.Load(list.get()));
}

}  // namespace
