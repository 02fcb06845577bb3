/*
 * Checks the register of files that a job reads: a path added with a role is recognised later by
 * the file it leads to, and an output that would land on it is refused. The register is reached
 * through static calls and outlives a single test, so the fixture empties it before and after each
 * one. The tests work on real files in a temporary directory, because a name counts only if its
 * file exists when it is added.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/ZJobInputs.h"
#include "support/TempDir.h"

namespace {

class ZJobInputsTest : public testing::Test {
 protected:
  void SetUp() override { ZJobInputs::Clear(); }
  void TearDown() override { ZJobInputs::Clear(); }
  vtest::TempDir dir_;
};

TEST_F(ZJobInputsTest, AnInputIsKnownThroughEverySpellingOfItsName) {
  std::filesystem::create_directories(dir_ / "sub");
  vtest::WriteWholeFile(dir_ / "sub/in.dat", "abc");
  ZJobInputs::Add((dir_ / "sub/in.dat").c_str(), "the -fin file");
  EXPECT_EQ(ZJobInputs::RoleOf((dir_ / "sub/in.dat").c_str()), "the -fin file");
  // This spelling reduces to sub/in.dat, so comparing the raw strings would miss it.
  EXPECT_EQ(ZJobInputs::RoleOf((dir_ / "sub/../sub/./in.dat").c_str()), "the -fin file");
#ifndef _WIN32
  // '\' separators and a link to it name the same file.
  EXPECT_EQ(ZJobInputs::RoleOf((dir_ / "sub\\in.dat").c_str()), "the -fin file");
  std::filesystem::create_symlink(dir_ / "sub/in.dat", dir_ / "link.dat");
  EXPECT_EQ(ZJobInputs::RoleOf((dir_ / "link.dat").c_str()), "the -fin file");
#endif
}

TEST_F(ZJobInputsTest, OtherFilesMissingFilesAndAClearedJobAreNoInputs) {
  vtest::WriteWholeFile(dir_ / "in.dat", "abc");
  vtest::WriteWholeFile(dir_ / "other.dat", "abc");
  ZJobInputs::Add((dir_ / "in.dat").c_str(), "a part of parts.script");
  // Must run before missing.dat is written below: adding a name without a file leaves no entry
  // behind.
  ZJobInputs::Add((dir_ / "missing.dat").c_str(), "the -sin script");
  EXPECT_EQ(ZJobInputs::RoleOf((dir_ / "other.dat").c_str()), "");
  EXPECT_EQ(ZJobInputs::RoleOf((dir_ / "missing.dat").c_str()), "");
  EXPECT_EQ(ZJobInputs::RoleOf(""), "");
  EXPECT_EQ(ZJobInputs::RoleOf(nullptr), "");
  // A file made later under the name of a missing input is no input.
  vtest::WriteWholeFile(dir_ / "missing.dat", "x");
  EXPECT_EQ(ZJobInputs::RoleOf((dir_ / "missing.dat").c_str()), "");
  // The first role given is kept.
  ZJobInputs::Add((dir_ / "in.dat").c_str(), "the -fin file");
  EXPECT_EQ(ZJobInputs::RoleOf((dir_ / "in.dat").c_str()), "a part of parts.script");
  ZJobInputs::Clear();
  EXPECT_EQ(ZJobInputs::RoleOf((dir_ / "in.dat").c_str()), "");
}

TEST_F(ZJobInputsTest, AnOutputOverAnInputIsRefusedWithBothRolesNamed) {
  vtest::WriteWholeFile(dir_ / "blob.bin", "abc");
  ZJobInputs::Add((dir_ / "blob.bin").c_str(), "a part of parts.script");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(ZJobInputs::RefuseOutput((dir_ / "blob.bin").c_str()));
  // other.bin was never added, so it is let through without a message; the exact comparison below
  // covers both calls.
  EXPECT_FALSE(ZJobInputs::RefuseOutput((dir_ / "other.bin").c_str()));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "ERROR:" + (dir_ / "blob.bin") + " is an input of this job (a part of parts.script): not written\n");
}

}  // namespace
