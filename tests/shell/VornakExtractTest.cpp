#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/VornakRunner.h"
#include "support/ContainerBuilder.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

using vtest::Bytes;
using vtest::PackItem;
using vtest::PackLayout;
using vtest::Vornak;
using vtest::VornakRun;

// The 20-byte layout-C container of three items (3, 0 and 5 bytes).
std::string SmallContainer() {
  return vtest::BuildPack(PackLayout::C, {PackItem({0xAA, 0xBB, 0xCC}), PackItem(std::string()),
                                          PackItem({1, 2, 3, 4, 5})});
}

TEST(VornakExtract, RefusalsLeaveNoDirectory) {
  struct Case {
    std::vector<std::string> args;
    std::string bytes;  // written as c.dat when not empty
    std::vector<std::string> out;
    std::string err;
  } cases[] = {
      {{"-m", "dm2x", "-dout", "out"},
       "",
       {"DM2 Data Extractor.\n", "Input file = (none)\n", "Output dir = out\n"},
       "ERROR:Bad arguments.\n"},
      {{"-m", "dm1x", "-fin", "c.dat"},
       SmallContainer(),
       {"Input file = c.dat\n", "Output dir = (none)\n"},
       "ERROR:Bad arguments.\n"},
      {{"-m", "dm2x", "-fin", "c.dat", "-dout", ""}, SmallContainer(), {"Output dir = (none)\n"}, "ERROR:Bad arguments.\n"},
      {{"-m", "dm2x", "-fin", "nofile", "-dout", "out"}, "", {"Input file = nofile\n"}, "ERROR:Can't open file nofile\n"},
      {{"-m", "dm2x", "-fin", "c.dat", "-dout", "out"},
       SmallContainer() + Bytes({0}),
       {},
       "ERROR:Graphics pack size mismatch: 20 bytes expected, 21 in file.\n"},
      {{"-m", "dm2x", "-fin", ".", "-dout", "out"}, "", {}, "ERROR:Can't open file .\n"},
  };
  for (const Case& c : cases) {
    std::string label = testing::PrintToString(c.args);
    vtest::TempDir dir;
    if (!c.bytes.empty()) vtest::WriteWholeFile(dir / "c.dat", c.bytes);
    VornakRun run = Vornak(c.args, dir.path());
    EXPECT_EQ(run.result.exitStatus, 0) << label;
    for (const std::string& text : c.out) EXPECT_TRUE(Has(run, text)) << label << "\n" << run.out;
    EXPECT_EQ(run.result.err, c.err) << label;
    EXPECT_FALSE(vtest::FileExists(dir / "out")) << label;
    EXPECT_EQ(run.out.find("Saving"), std::string::npos) << label;
    EXPECT_EQ(run.lines.back(), "Goodbye!") << label;
  }
}

TEST(VornakExtract, AnEmptyFileIsNamed) {
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "c.dat", "");
  VornakRun run = Vornak({"-m", "dm2x", "-fin", "c.dat", "-dout", "out"}, dir.path());
  EXPECT_EQ(run.result.err, "ERROR:Graphics pack c.dat is empty.\n");
  EXPECT_FALSE(vtest::FileExists(dir / "out"));
}

TEST(VornakExtract, AnUnreadablePackKeepsAnEarlierTree) {
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "c.dat", SmallContainer());
  VornakRun first = Vornak({"-m", "dm2x", "-fin", "c.dat", "-dout", "out"}, dir.path());
  ASSERT_EQ(first.result.err, "");
  const std::string header = vtest::ReadWholeFile(dir / "out/_header.csv");
  EXPECT_EQ(header, "00000,0,3\n00001,0,0\n00002,0,5\n");

  vtest::WriteWholeFile(dir / "c.dat", SmallContainer().substr(0, 19));
  VornakRun second = Vornak({"-m", "dm2x", "-fin", "c.dat", "-dout", "out"}, dir.path());
  EXPECT_NE(second.result.err, "");
  EXPECT_EQ(vtest::ReadWholeFile(dir / "out/_header.csv"), header);
}

TEST(VornakExtract, BothModesWriteTheListsDumpsAndItemMap) {
  for (const char* mode : {"dm1x", "dm2x"}) {
    vtest::TempDir dir;
    vtest::WriteWholeFile(dir / "c.dat", SmallContainer());
    VornakRun run = Vornak({"-m", mode, "-fin", "c.dat", "-dout", "out"}, dir.path());
    EXPECT_EQ(run.result.err, "") << mode;
    EXPECT_TRUE(Has(run, "Saving usage item list ... done.\n")) << run.out;
    EXPECT_EQ(vtest::ReadWholeFile(dir / "out/_usage.csv"),
              "ITEM,COUNT,SIZE,CSIZE\n00000,0000,0,3\n00001,0000,0,0\n00002,0000,0,5\n");
    EXPECT_EQ(vtest::ReadWholeFile(dir / "out/data/data00002.data"), Bytes({1, 2, 3, 4, 5}));
    EXPECT_FALSE(vtest::FileExists(dir / "out/data/data00001.data"));
    EXPECT_EQ(vtest::ReadWholeFile(dir / "out/_graphics.map").rfind("0000,ENT1,NULL,???,???,\n0001,", 0), 0u);
    EXPECT_TRUE(vtest::FileExists(dir / "out/PACK"));
  }
}

}  // namespace
