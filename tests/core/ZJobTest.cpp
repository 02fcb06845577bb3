#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <thread>

#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "core/ZJob.h"
#include "platform/ZPlatform.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

class ZJobTest : public testing::Test {
 protected:
  vtest::TempDir dir_;
};

TEST_F(ZJobTest, AnInputIsKnownThroughEverySpellingOfItsName) {
  ZJob job;
  std::filesystem::create_directories(dir_ / "sub");
  vtest::WriteWholeFile(dir_ / "sub/in.dat", "abc");
  ZJob::AddInput((dir_ / "sub/in.dat").c_str(), "the -fin file");
  EXPECT_EQ(ZJob::RoleOf((dir_ / "sub/in.dat").c_str()), "the -fin file");
  EXPECT_EQ(ZJob::RoleOf((dir_ / "sub/../sub/./in.dat").c_str()), "the -fin file");
#ifndef _WIN32
  // '\' separators and a link to it name the same file.
  EXPECT_EQ(ZJob::RoleOf((dir_ / "sub\\in.dat").c_str()), "the -fin file");
  std::filesystem::create_symlink(dir_ / "sub/in.dat", dir_ / "link.dat");
  EXPECT_EQ(ZJob::RoleOf((dir_ / "link.dat").c_str()), "the -fin file");
#endif
}

TEST_F(ZJobTest, OtherFilesMissingFilesAndAnEndedJobAreNoInputs) {
  vtest::WriteWholeFile(dir_ / "in.dat", "abc");
  vtest::WriteWholeFile(dir_ / "other.dat", "abc");
  {
    ZJob job;
    ZJob::AddInput((dir_ / "in.dat").c_str(), "a part of parts.script");
    ZJob::AddInput((dir_ / "missing.dat").c_str(), "the -sin script");
    EXPECT_EQ(ZJob::RoleOf((dir_ / "other.dat").c_str()), "");
    EXPECT_EQ(ZJob::RoleOf((dir_ / "missing.dat").c_str()), "");
    EXPECT_EQ(ZJob::RoleOf(""), "");
    EXPECT_EQ(ZJob::RoleOf(nullptr), "");
    // A file made later under the name of a missing input is no input.
    vtest::WriteWholeFile(dir_ / "missing.dat", "x");
    EXPECT_EQ(ZJob::RoleOf((dir_ / "missing.dat").c_str()), "");
    // The first role given is kept.
    ZJob::AddInput((dir_ / "in.dat").c_str(), "the -fin file");
    EXPECT_EQ(ZJob::RoleOf((dir_ / "in.dat").c_str()), "a part of parts.script");
  }
  EXPECT_EQ(ZJob::RoleOf((dir_ / "in.dat").c_str()), "");
  // With no job open, nothing is remembered.
  ZJob::AddInput((dir_ / "in.dat").c_str(), "the -fin file");
  EXPECT_EQ(ZJob::RoleOf((dir_ / "in.dat").c_str()), "");
}

TEST_F(ZJobTest, AnOutputOverAnInputIsRefusedWithItsRoleNamed) {
  ZJob job;
  vtest::WriteWholeFile(dir_ / "blob.bin", "abc");
  ZJob::AddInput((dir_ / "blob.bin").c_str(), "a part of parts.script");
  CaptureStderr();
  EXPECT_TRUE(ZJob::RefuseOutput((dir_ / "blob.bin").c_str()));
  EXPECT_FALSE(ZJob::RefuseOutput((dir_ / "other.bin").c_str()));
  const std::string err = GetCapturedStderr();
  EXPECT_EQ(err, "ERROR:" + ZPlatform::ShownPath(dir_ / "blob.bin") +
                     " is an input of this job (a part of parts.script): not written\n");
}

// A job opened inside another adds its inputs to itself, and releases them
// when it ends, while the outer job keeps its own; an input of a job open in
// another thread is refused as well.
TEST_F(ZJobTest, NestedJobsReleaseTheirOwnInputsAndEveryOpenJobCounts) {
  vtest::WriteWholeFile(dir_ / "script.txt", "s");
  vtest::WriteWholeFile(dir_ / "read.dat", "r");
  ZJob outer;
  ZJob::AddInput((dir_ / "script.txt").c_str(), "the script of run script");
  {
    ZJob statement;
    ZJob::AddInput((dir_ / "read.dat").c_str(), "the dungeon of convert dungeon");
    EXPECT_EQ(ZJob::RoleOf((dir_ / "read.dat").c_str()), "the dungeon of convert dungeon");
    EXPECT_EQ(ZJob::RoleOf((dir_ / "script.txt").c_str()), "the script of run script");
  }
  EXPECT_EQ(ZJob::RoleOf((dir_ / "read.dat").c_str()), "");
  EXPECT_EQ(ZJob::RoleOf((dir_ / "script.txt").c_str()), "the script of run script");
  // The other thread has no job of its own: it sees this one's inputs, and
  // what it registers is nobody's.
  std::string seen;
  std::string registered;
  std::thread other([&] {
    seen = ZJob::RoleOf((dir_ / "script.txt").c_str());
    ZJob::AddInput((dir_ / "read.dat").c_str(), "a table of this job");
    registered = ZJob::RoleOf((dir_ / "read.dat").c_str());
  });
  other.join();
  EXPECT_EQ(seen, "the script of run script");
  EXPECT_EQ(registered, "");
}

#ifndef _WIN32
// A file deleted after the job that read it ended can give its identity to
// a new file: a later job writes that file.
TEST_F(ZJobTest, ANewFileWithTheIdentityOfAReleasedInputIsWritten) {
  // The file system hands a freed inode out again, to the lowest free
  // number first; on a busy disk another process may take it first, so the
  // round is tried again with a new input, a bounded number of times. The
  // new files are kept until the round ends, so that each takes the next
  // free inode.
  std::string reused;
  ino_t wanted = 0;
  for (int round = 0; round < 20 && reused.empty(); round++) {
    const std::filesystem::path here = dir_ / ("round" + std::to_string(round));
    std::filesystem::create_directory(here);
    const std::string input = (here / "input.dat").string();
    vtest::WriteWholeFile(input, "read by the first job");
    struct stat first {};
    ASSERT_EQ(stat(input.c_str(), &first), 0);
    wanted = first.st_ino;
    {
      ZJob job;
      ZJob::AddInput(input.c_str(), "the dungeon of convert dungeon");
      ASSERT_EQ(ZJob::RoleOf(input.c_str()), "the dungeon of convert dungeon");
    }
    ASSERT_EQ(unlink(input.c_str()), 0);
    for (int i = 0; i < 100 && reused.empty(); i++) {
      const std::string name = (here / ("new" + std::to_string(i) + ".dat")).string();
      vtest::WriteWholeFile(name, "new");
      struct stat made {};
      ASSERT_EQ(stat(name.c_str(), &made), 0);
      if (made.st_dev == first.st_dev && made.st_ino == first.st_ino) reused = name;
    }
  }
  if (reused.empty()) GTEST_SKIP() << "the file system gave inode " << wanted << " to no new file in 20 rounds";
  ZJob later;
  CaptureStderr();
  EXPECT_TRUE(ZFile::WriteBytes(reused.c_str(), "later", 5));
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(vtest::ReadWholeFile(reused), "later");
}
#endif

// The log is the call's: the job of a call closes it when it ends, so that
// the file is free (no descriptor of the process open on it) and nobody's
// log any more.
TEST_F(ZJobTest, TheJobOfACallClosesItsLog) {
  vtest::ScopedChdir in(dir_.path());
  ZConsole::CloseLogFile();
  CaptureStdout();
  {
    ZJob call(ZJob::tKind::kCall);
    ZConsole::UseLogFile(true);
    ZConsole::Print("in the call\n");
    {
      // An inner job does not end the log.
      ZJob statement;
    }
    EXPECT_TRUE(ZJob::IsLog("logfile.txt"));
    ZConsole::Print("still logged\n");
  }
  ZConsole::Print("after the call\n");
  GetCapturedStdout();
  EXPECT_FALSE(ZJob::IsLog("logfile.txt"));
  EXPECT_FALSE(ZConsole::LogFileFailed());
  EXPECT_EQ(vtest::ReadWholeFile("logfile.txt"), vtest::NativeText("in the call\nstill logged\n"));
#ifndef _WIN32
  const std::string log = std::filesystem::canonical("logfile.txt").string();
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    EXPECT_NE(std::filesystem::read_symlink(fd.path(), error).string(), log) << fd.path();
  }
#endif
  // The file can be renamed and deleted (on Windows, only once it is closed).
  std::filesystem::rename("logfile.txt", "renamed.txt");
  EXPECT_TRUE(std::filesystem::remove("renamed.txt"));
}

}  // namespace
