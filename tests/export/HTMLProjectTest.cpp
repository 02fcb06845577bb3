#include <gtest/gtest.h>

#include <string>

#include "export/HTMLProject.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

TEST(HTMLProject, SaysItIsNotInThisBuildYet) {
  HTMLProject project(nullptr);
  CaptureStderr();
  EXPECT_FALSE(project.ExportGDAT("pages/"));
  const std::string err = GetCapturedStderr();
  EXPECT_NE(err.find("ERROR:HTMLProject is not available in this build yet.\n"), std::string::npos) << err;
}
