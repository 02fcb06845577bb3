#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "alibrary/ASound.h"
#include "core/GImage.h"
#include "core/ZFile.h"
#include "core/ZText.h"
#include "export/ExportHooks.h"
#include "export/ExportTestTools.h"
#include "export/HTMLProject.h"
#include "gdat/GDAT.h"
#include "gdat/TXT3.h"
#include "shell/ScriptRunner.h"
#include "support/MediaFiles.h"
#include "support/MemoryFile.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

using vtest::Occurrences;

// A 4 x 2 picture of two colours, read from a BMP.
std::unique_ptr<GImage> SmallPicture() {
  vtest::BmpSpec spec;
  spec.width = 4;
  spec.height = 2;
  auto picture = std::make_unique<GImage>();
  auto file = vtest::FileOf(vtest::MakeBmp(spec, vtest::BmpRows(24, {{0xFF0000, 0, 0xFF0000, 0}, {0, 0xFFFFFF, 0, 0}})));
  EXPECT_TRUE(picture->Load(file.get(), IMGFORMAT_BMP));
  return picture;
}

std::unique_ptr<ASound> SmallSound() {
  auto sound = std::make_unique<ASound>();
  auto file = vtest::FileOf(vtest::MakeWav(6000, 8, std::string(40, '\x90')));
  EXPECT_TRUE(sound->Load(file.get(), SNDFORMAT_WAV));
  return sound;
}

// The links of the site under dir that lead to no file: those of the
// creature pages and of the creature index, and those of the navigation
// list, which the pages paste in. The style directory, which the site
// expects beside it, is no part of it.
std::vector<std::string> MissingLinks(const std::string& dir) {
  namespace fs = std::filesystem;
  std::vector<std::pair<std::string, std::string>> pages;  // file, directory its links start from
  if (fs::is_directory(dir + "/creatures")) {
    for (const auto& e : fs::directory_iterator(dir + "/creatures")) pages.push_back({e.path().string(), dir + "/creatures"});
  }
  for (const char* root : {"creatures.html", "index.html"}) pages.push_back({dir + "/" + root, dir});
  pages.push_back({dir + "/clink.html", dir + "/creatures"});
  std::vector<std::string> missing;
  const std::regex link("(href|src)=\"([^\"]*)\"");
  for (const auto& [page, from] : pages) {
    if (!fs::exists(page)) continue;
    const std::string text = vtest::ReadWholeFile(page);
    for (std::sregex_iterator m(text.begin(), text.end(), link), end; m != end; ++m) {
      std::string target = (*m)[2];
      if (target.rfind("../style", 0) == 0) continue;
      for (char& c : target) {
        if (c == '\\') c = '/';
      }
      if (!fs::exists(from + "/" + target)) missing.push_back(page + " -> " + target);
    }
  }
  return missing;
}

std::string Coded(const char* name) {
  TXT3 text;
  text.SetString(name);
  text.Encode();
  return std::string(reinterpret_cast<const char*>(text.GetData()), text.ReadableSize());
}

// What one creature of a test container holds.
struct Creature {
  Creature(int n, const char* text = nullptr, std::vector<int> p = {}, std::vector<int> s = {})
      : number(n), name(text), pictures(std::move(p)), sounds(std::move(s)) {}
  int number;
  const char* name;                // the name text, none for null
  std::vector<int> pictures;       // picture numbers j
  std::vector<int> sounds;         // sound numbers j
  std::map<int, std::string> raw;  // e1 (0xFB-0xFE) to the file's bytes
};

class HTMLProjectTest : public testing::Test {
 protected:
  HTMLProjectTest() : cwd_(dir_.path()) {}

  // Composes the container with the container writer and writes it as c.dat.
  void Compose(const std::vector<Creature>& creatures) {
    GDAT built;
    vtest::CapturePrinted([&] {
      ASSERT_TRUE(built.Prepare(4096));
      std::unique_ptr<GImage> picture = SmallPicture();
      std::unique_ptr<ASound> sound = SmallSound();
      // An entry of another category is no creature.
      ASSERT_TRUE(built.AddImage(picture.get(), 1, 3, 0, 0, 0));
      for (const Creature& c : creatures) {
        if (c.name != nullptr) {
          std::string coded = Coded(c.name);
          ASSERT_TRUE(built.AddDataNeutral(reinterpret_cast<const uint8_t*>(coded.data()), static_cast<int>(coded.size()),
                                           15, c.number, 5, 0, 0xF0, 0));
        }
        for (int j : c.pictures) ASSERT_TRUE(built.AddImage(picture.get(), 15, c.number, j, 0, 0));
        for (int j : c.sounds) ASSERT_TRUE(built.AddSound(sound.get(), 15, c.number, j, 0, 0));
        for (const auto& [e1, bytes] : c.raw) {
          ASSERT_TRUE(built.AddDataNeutral(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()),
                                           15, c.number, e1 == 0xFB ? 8 : 7, e1, 0, 0));
        }
        if (c.name == nullptr && c.pictures.empty() && c.sounds.empty() && c.raw.empty()) {
          static const uint8_t kByte = 1;
          ASSERT_TRUE(built.AddDataNeutral(&kByte, 1, 15, c.number, 11, 0, 0, 0));
        }
      }
      ASSERT_TRUE(built.Finalize());
      ZFile out;
      ASSERT_TRUE(built.Write(&out));
      out.EndWrite();
      ASSERT_TRUE(out.WriteFile((dir_ / "c.dat").c_str()));
    });
  }

  // Runs the script statement that exports the container's creature pages.
  bool Export(const std::string& directory) {
    vtest::ScriptOutput run = vtest::RunScriptText(dir_, "export gdat2 c.dat " + directory + " html\n");
    printed_ = vtest::Printed{run.out, run.err};
    return run.result;
  }

  // The composed container read back as the script statement reads it.
  void LoadContainer(GDAT& container) {
    ZFile file;
    ASSERT_TRUE(file.ReadFile((dir_ / "c.dat").c_str(), true));
    vtest::CapturePrinted([&] { ASSERT_TRUE(container.BuildFromFile(&file)); });
  }

  std::string Page(int creature) {
    char name[32];
    std::snprintf(name, sizeof(name), "out/creatures/creature%03d.html", creature);
    return vtest::ReadWholeFile(dir_ / name);
  }

  vtest::TempDir dir_;
  vtest::ScopedChdir cwd_;
  vtest::Printed printed_;
};

TEST_F(HTMLProjectTest, NoCreatures) {
  Compose({});
  EXPECT_TRUE(Export("out"));
  for (const char* sub : {"out/images", "out/sounds", "out/creatures"}) {
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / sub)) << sub;
  }
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "out/index.html"), "<html>\n<body>\n</body>\n</html>\n");
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "out/creatures.html"), "<html>\n<body>\n</body>\n</html>\n");
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "out/clink.html"),
            "<div id=\"linksInternal\">\n<div id=\"linksInternal2\">\n"
            "<h3 class=\"creatureslist\"><span>Creatures list</span></h3>\n<ul>\n</ul></div></div>\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "out/creatures"));
}

TEST_F(HTMLProjectTest, WithoutContainerOrTable) {
  HTMLProject none;
  EXPECT_FALSE(none.ExportGDAT("x/"));
  EXPECT_FALSE(vtest::FileExists(dir_ / "x"));
  EXPECT_FALSE(none.ExportDungeon("d.txt"));
  EXPECT_FALSE(none.ExportGDATCreatures());
  EXPECT_FALSE(none.ExportGDATCreature(1, -1, -1));
}

TEST_F(HTMLProjectTest, LinksBetweenNeighbours) {
  Compose({{3, "Alpha"}, {9, "Beta"}});
  EXPECT_TRUE(Export("out"));
  std::string three = Page(3);
  std::string nine = Page(9);
  EXPECT_NE(three.find("<br><br>\n<a href=\"creature009.html\">NEXT</a>\n<br><h2>CREATURE 003 (03h) : Alpha</h2><br>\n"),
            std::string::npos);
  EXPECT_EQ(three.find("PREVIOUS"), std::string::npos);
  EXPECT_NE(nine.find("<br><br>\n<a href=\"creature003.html\">PREVIOUS</a>\n<br><h2>CREATURE 009 (09h) : Beta</h2>"),
            std::string::npos);
  EXPECT_EQ(nine.find("NEXT"), std::string::npos);
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "out/creatures.html"),
            "<html>\n<body>\n<a href=\"creatures\\creature003.html\">Creature 003</a><br>\n"
            "<a href=\"creatures\\creature009.html\">Creature 009</a><br>\n</body>\n</html>\n");
  EXPECT_NE(printed_.out.find("Generating HTML file for creature 003 ...\n"), std::string::npos);
}

TEST_F(HTMLProjectTest, LoneCreatureHasNoLinks) {
  Compose({{7, "Solo"}});
  EXPECT_TRUE(Export("out"));
  std::string page = Page(7);
  EXPECT_EQ(page.find("PREVIOUS"), std::string::npos);
  EXPECT_EQ(page.find("NEXT"), std::string::npos);
}

TEST_F(HTMLProjectTest, NavigationListNames) {
  Compose({{1, "First"}, {2, nullptr}, {5, "A<b>"}, {254, "Something else"}});
  EXPECT_TRUE(Export("out"));
  std::string clink = vtest::ReadWholeFile(dir_ / "out/clink.html");
  EXPECT_NE(clink.find("<li id=\"c001\"><a href=\"creature001.html\">C001 First</a></li>\n"
                       "<li id=\"c002\"><a href=\"creature002.html\">C002 First</a></li>\n"
                       "<li id=\"c005\"><a href=\"creature005.html\">C005 A&lt;b&gt;</a></li>\n"
                       "<li id=\"c254\"><a href=\"creature254.html\">C254 DEFAULT ATTRIBUTES FOR CREATURES/OBJECTS</a></li>\n"),
            std::string::npos)
      << clink;
  EXPECT_NE(Page(2).find("CREATURE 002 (02h) : DEFAULT ATTRIBUTES FOR CREATURES/OBJECTS</h2>"), std::string::npos);
  EXPECT_NE(Page(254).find("CREATURE 254 (FEh) : Something else</h2>"), std::string::npos);
}

TEST_F(HTMLProjectTest, PicturesSoundsAndAPlainPage) {
  Export_SetCoreInfoSource([] { return tExportCoreInfo{1, 5, "x", "Team"}; });
  Compose({{4, "Pics", {0, 18}, {2, 19}}});
  EXPECT_TRUE(Export("out"));
  Export_SetCoreInfoSource(nullptr);
  std::string page = Page(4);
  std::vector<std::string> images;
  for (const auto& entry : std::filesystem::directory_iterator(dir_ / "out/images")) images.push_back(entry.path().filename());
  ASSERT_EQ(images.size(), 2u);
  std::vector<std::string> sounds;
  for (const auto& entry : std::filesystem::directory_iterator(dir_ / "out/sounds")) sounds.push_back(entry.path().filename());
  ASSERT_EQ(sounds.size(), 2u);
  std::string picture18 = page.substr(page.find("</h2><br>\n<img src=\"../images/") + 30, 5);
  EXPECT_TRUE(vtest::FileExists(dir_ / ("out/images/" + picture18 + ".bmp"))) << picture18;
  EXPECT_NE(page.find("<tr><td>SOUND 002 (02h)</td><td><audio src=\"../sounds/"), std::string::npos);
  EXPECT_NE(page.find(".wav\" controls=\"controls\">Sound</audio></td><td>Shoot / Slash ?</td></tr><br>\n"),
            std::string::npos);
  EXPECT_NE(page.find("<tr><td>SOUND 019 (13h)</td>"), std::string::npos);
  EXPECT_NE(page.find(".wav\" controls=\"controls\">Sound</audio></td></tr><br>\n</table><br>\n"), std::string::npos);
  // Without FB, FD and FE files the body ends after the sounds with the navigation list.
  std::string clink = vtest::ReadWholeFile(dir_ / "out/clink.html");
  EXPECT_NE(page.find("</table><br>\n" + clink + "</div>\n<div id=\"footer\">"), std::string::npos) << page;
  EXPECT_NE(page.find("Vornak (v 1.05x)"), std::string::npos);
  EXPECT_NE(page.find(">Team</a>"), std::string::npos);
  EXPECT_NE(page.find("<p class=\"update\">Last update : "), std::string::npos);
  EXPECT_EQ(page.substr(page.size() - 16), "</body>\n</html>\n");
  EXPECT_EQ(page.rfind("<html>\n<head>\n<link rel=\"stylesheet\" type=\"text/css\" media=\"screen\" href=\"../style.css\" >\n", 0),
            0u);
  EXPECT_NE(page.find("alt=\"GDAT2 :: VIEWER\""), std::string::npos);
}

TEST_F(HTMLProjectTest, AnimationTables) {
  Creature c{6, "Anim", {0, 1}, {}};
  c.raw[0xFB] = std::string("\xFF\xFF\x02\x00\x5A\x00\x00\x00\x00\x01\x03", 11);
  // Frame 0: views 0, 1, 0, 1 in scale group 1; frame 1: views FF, 254... in group 9 (no such group).
  c.raw[0xFD] = std::string("\x00\x01\x00\x01\x00\x01\x00\x00" "\xFF\xFE\x00\x00\x00\x09\x00\x00", 16);
  c.raw[0xFC] = std::string("\x82\x0F\x00\x00", 4);
  c.raw[0xFE] = std::string("\x40\x40\x40\x40\x40\x20\x2A\x30", 8);
  Compose({c});
  EXPECT_TRUE(Export("out"));
  std::string page = Page(6);
  EXPECT_NE(page.find("<br>FB 00 00: Size : 11 = 4 * 2 sequence sets<br><br>\n"), std::string::npos);
  EXPECT_NE(page.find("<td style=\"color:#FF0000\">-1 (FFFFFFFF)</td><td>Static Idle</td>"
                      "<td style=\"color:#0066FF\">02 (02)</td></tr>\n"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<td style=\"color:#FF0000\">90 (5A)</td><td>unnamed</td>"), std::string::npos);
  EXPECT_NE(page.find("<br>FE 00 00: Size : 8 = 4 * 2 groups\n"), std::string::npos);
  EXPECT_NE(page.find("<tr><td style=\"color:#CC22CC\">01 (01)</td>\n<td>40 (100%)</td><td>20 (050%)</td>"
                      "<td>2A (065%)</td><td>30 (075%)</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<br>FD 00 00: Size : 16 = 8 * 2 frames\n<br>FC 00 00: Size : 4 = 4 * 1 frames<br>\n"
                      "<br>SEQUENCE : 0<br><br>\n"),
            std::string::npos);
  // Frame 0: scale percentages of group 1, its sound 2, the end of sequence 0.
  EXPECT_NE(page.find("<td><span style=\"color:#0044CC\">01</span> <span style=\"color:#CC22CC\">050%</span></td>\n"),
            std::string::npos);
  EXPECT_NE(page.find("Sound = <span style=\"color:#008800\">02 </span> : Shoot / Slash ?<audio src=\"../sounds/00000.wav\""),
            std::string::npos);
  EXPECT_NE(page.find("<td colspan=\"2\"><span style=\"color:#CC2200\">0F</span> End of sequence</td></tr>\n</table>\n"
                      "<br>SEQUENCE : 1<br><br>\n"),
            std::string::npos);
  // Frame 1: picture numbers past the table show item 0; no scale group, no control record.
  EXPECT_NE(page.find("<td><img src=\"../images/00000.bmp\" alt=\"00000\"></td>\n"
                      "<td><img src=\"../images/00000.bmp\" alt=\"00000\"></td>\n"),
            std::string::npos);
  EXPECT_NE(page.find("<td><span style=\"color:#0044CC\">FF</span> </td>\n"), std::string::npos);
  EXPECT_NE(page.find("<td colspan=\"3\"></td><td colspan=\"2\"></td></tr>\n</table>\n"), std::string::npos);
  EXPECT_EQ(Occurrences(page, "<table align=\"center\" style"), 4u);
  EXPECT_EQ(Occurrences(page, "</table>\n"), 4u);
}

TEST_F(HTMLProjectTest, NameTables) {
  EXPECT_STREQ(Global_GetCreatureSoundName(19), "");
  EXPECT_STREQ(Global_GetCreatureSoundName(-1), "");
  EXPECT_STREQ(Global_GetCreatureSoundName(141), "Get hit");
  EXPECT_STREQ(Global_GetCreatureStandardSequenceName(90), "unnamed");
  EXPECT_STREQ(Global_GetCreatureStandardSequenceName(256), "Static Idle");
  EXPECT_STREQ(Global_GetCreatureStandardSequenceName(-1), "Static Idle");
  EXPECT_STREQ(Global_GetCreatureStandardSequenceName(89), "Cast reflector field");
}

TEST_F(HTMLProjectTest, LongDirectoryIsCut) {
  Compose({});
  GDAT container;
  LoadContainer(container);
  HTMLProject project(&container);
  std::string directory(600, 'd');
  vtest::CapturePrinted([&] { project.ExportGDAT(directory.c_str()); });
  EXPECT_EQ(std::string(project.GetPrefix()), std::string(511, 'd'));
}

// The container is read from out/clink.html, which the export may then not
// write: no creature page is built on it.
TEST_F(HTMLProjectTest, NoPageIsBuiltOnANavigationListThatWasNotWritten) {
  Compose({{3, "Three", {18}, {0}}, {9, "Nine"}});
  std::filesystem::create_directories(dir_ / "out/creatures");
  std::filesystem::copy_file(dir_ / "c.dat", dir_ / "out/clink.html");
  const vtest::ScriptOutput run = vtest::RunScriptText(dir_, "export gdat2 out/clink.html out html\n");
  EXPECT_FALSE(run.result);
  EXPECT_EQ(run.err.rfind("ERROR:out/clink.html is an input of this job (the container of export gdat2): not written\n"
                          "ERROR:Script ",
                          0),
            0u)
      << run.err;
  EXPECT_EQ(Occurrences(run.err, "ERROR:"), 2u) << run.err;
  EXPECT_EQ(run.err.find("export gdat2 failed\n"), run.err.size() - 20) << run.err;
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "out/creatures"));
  EXPECT_FALSE(vtest::FileExists(dir_ / "out/creatures.html"));
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "out/clink.html"), vtest::ReadWholeFile(dir_ / "c.dat"));
  EXPECT_EQ(run.out.find("Generating HTML file"), std::string::npos);
}

// A file that can't be written stops the export with the writer's one line:
// no page is written after it, and the creature pages made before it, which
// link to it through the navigation list, are taken back.
TEST_F(HTMLProjectTest, TheExportStopsAtItsFirstFailedPage) {
  Compose({{3, "Three", {18}, {0}}, {5, "Five", {18}, {0}}, {9, "Nine", {18}, {0}}});
  const struct {
    const char* blocked;        // made a directory before the export
    std::vector<int> pages;     // the creature pages left
    bool linkList;              // clink.html left
  } cases[] = {
      {"creatures/creature003.html", {}, false},
      {"creatures/creature009.html", {}, false},
      {"creatures.html", {3, 5, 9}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blocked);
    std::filesystem::remove_all(dir_ / "out");
    std::filesystem::create_directories(dir_ / ("out/" + std::string(c.blocked)));
    EXPECT_FALSE(Export("out"));
    EXPECT_EQ(printed_.err.rfind("ERROR:Can't write file out/" + std::string(c.blocked) + ": it is a directory\nERROR:Script ", 0),
              0u)
        << printed_.err;
    EXPECT_EQ(Occurrences(printed_.err, "ERROR:"), 2u) << printed_.err;
    std::vector<int> pages;
    for (int creature : {3, 5, 9}) {
      if (std::filesystem::is_regular_file(dir_ / ZFormat("out/creatures/creature%03d.html", creature))) {
        pages.push_back(creature);
      }
    }
    EXPECT_EQ(pages, c.pages);
    EXPECT_EQ(vtest::FileExists(dir_ / "out/clink.html"), c.linkList);
    EXPECT_EQ(MissingLinks(dir_ / "out"), std::vector<std::string>{});
  }
  // Nothing in the way: every link of the site leads to a file.
  std::filesystem::remove_all(dir_ / "out");
  EXPECT_TRUE(Export("out"));
  EXPECT_EQ(MissingLinks(dir_ / "out"), std::vector<std::string>{});
}

// A full disk, at every point of the export in turn: the writer's one line,
// a failed statement, and no page that links to what is missing.
TEST_F(HTMLProjectTest, AFullDiskLeavesNoPageLinkingToAMissingOne) {
  Compose({{3, "Three", {18}, {0}}, {5, "Five", {18}, {0}}, {9, "Nine", {18}, {0}}});
  bool exported = false;
  int failures = 0;
  for (uint64_t pages = 1; pages < 64 && !exported; pages++) {
    SCOPED_TRACE(pages);
    vtest::SmallDisk disk(pages * 4096);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    exported = Export(disk / "site");
    if (exported) {
      EXPECT_EQ(printed_.err, "");
    } else {
      failures++;
      EXPECT_EQ(Occurrences(printed_.err, "ERROR:"), 2u) << printed_.err;
      EXPECT_EQ(printed_.err.rfind("ERROR:Can't write file " + disk / "site/", 0), 0u) << printed_.err;
      EXPECT_NE(printed_.err.find(": No space left on device\nERROR:Script "), std::string::npos) << printed_.err;
    }
    EXPECT_EQ(MissingLinks(disk / "site"), std::vector<std::string>{});
  }
  EXPECT_TRUE(exported);
  // Index, navigation list, and a picture, a sound and a page per creature.
  EXPECT_GE(failures, 8);
}

TEST_F(HTMLProjectTest, UnwritableDirectoryIsAFailure) {
  Compose({{1, "One"}});
  vtest::WriteWholeFile(dir_ / "out", "a file");
  EXPECT_FALSE(Export("out"));
  EXPECT_NE(printed_.err.find("ERROR:"), std::string::npos);
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "out"), "a file");
}

}  // namespace
