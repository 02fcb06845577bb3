/*
 * Takes one container from bytes to a decoded merge list: it is built and loaded, read as a pack,
 * mapped by AutoDetect and decoded, and the finished item is then checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZFile.h"
#include "gdat/DataPack.h"
#include "gdat/GdatTestTools.h"
#include "gdat/IMGD.h"
#include "support/ContainerBuilder.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

TEST(IMGD, PackReaderBuildsTheMergeListOfABigEndianContainer) {
  // The built-in map names item 1 of a 4630-item big-endian container the
  // merge list.
  vtest::TempDir dir;
  std::vector<vtest::PackItem> items(4630, vtest::PackItem({1}));
  items[0] = vtest::PackItem(vtest::EntryTableBytes({}));
  // Each pair is target then source, high byte first: (2, 3) and (2, 4), so pair 1 has target 2
  // and source 4.
  items[1] = vtest::PackItem({0x00, 0x02, 0x00, 0x03, 0x00, 0x02, 0x00, 0x04});
  ZFile file;
  vtest::LoadBytes(dir, file, vtest::BuildPack(vtest::PackLayout::D, items));
  DataPack pack;
  CaptureStdout();
  const bool read = pack.Read(&file);
  pack.AutoDetect(true);
  const bool decoded = read && pack.DecodeAll();
  std::string out = vtest::StripAnsi(GetCapturedStdout());
  // Asserted only after the capture has ended, because a fatal failure returns at once and would
  // leave standard output captured.
  ASSERT_TRUE(read);
  EXPECT_TRUE(decoded);
  EXPECT_NE(out.find("Decoding item 00001/04630 as IMGD ... done.\n"), std::string::npos) << out;
  auto* list = dynamic_cast<IMGD*>(pack.GetItem(1));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetDataMap(), pack.GetDataMap());
  ASSERT_EQ(list->GetCount(), 2u);
  EXPECT_EQ(list->GetTarget(1), 2);
  EXPECT_EQ(list->GetSource(1), 4);
}

}  // namespace
