#include <gtest/gtest.h>

#include <algorithm>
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
#include "support/RunProgram.h"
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
  // The creature has no sound 2: the frame names it, and links to no file.
  EXPECT_NE(page.find("Sound = <span style=\"color:#008800\">02 </span> : Shoot / Slash ?</td>"), std::string::npos);
  EXPECT_NE(page.find("<td colspan=\"2\"><span style=\"color:#CC2200\">0F</span> End of sequence</td></tr>\n</table>\n"
                      "<br>SEQUENCE : 1<br><br>\n"),
            std::string::npos);
  // Frame 1: picture numbers past the table have no picture, and their
  // cells stay empty; no scale group, no control record.
  EXPECT_NE(page.find("</td><td></td>\n<td></td>\n<td><img src=\"../images/"), std::string::npos) << page;
  // Frame 0: views 0 and 1, the creature's pictures.
  EXPECT_EQ(Occurrences(page, "<td><img src=\"../images/"), 6u);
  EXPECT_EQ(page.find("00000"), std::string::npos);
  EXPECT_EQ(MissingLinks(dir_ / "out"), std::vector<std::string>{});
  EXPECT_NE(page.find("<td><span style=\"color:#0044CC\">FF</span> </td>\n"), std::string::npos);
  EXPECT_NE(page.find("<td colspan=\"3\"></td><td colspan=\"2\"></td></tr>\n</table>\n"), std::string::npos);
  EXPECT_EQ(Occurrences(page, "<table align=\"center\" style"), 4u);
  EXPECT_EQ(Occurrences(page, "</table>\n"), 4u);
}

// A creature without picture 18 has no picture on its page; a page links
// to no picture or sound that the export did not write.
TEST_F(HTMLProjectTest, PagesLinkOnlyToWhatWasWritten) {
  Compose({{2, "Bare"}, {3, "Sounds", {0}, {1}}, {4, "Picture", {18}, {}}});
  EXPECT_TRUE(Export("out"));
  for (int creature : {2, 3}) {
    const std::string page = Page(creature);
    EXPECT_EQ(page.find("<img src=\"../images/"), std::string::npos) << creature;
    EXPECT_NE(page.find("</h2><br>\n<br><br><img src=\"../style/bar_512.jpg\""), std::string::npos) << page;
  }
  EXPECT_NE(Page(3).find("<audio src=\"../sounds/"), std::string::npos);
  EXPECT_NE(Page(4).find("</h2><br>\n<img src=\"../images/"), std::string::npos);
  EXPECT_EQ(MissingLinks(dir_ / "out"), std::vector<std::string>{});
}

// The container of the demo (the generator's), exported as a user does:
// every link of every page, read with '\' as '/', names a file of the site.
TEST_F(HTMLProjectTest, TheDemoContainersPagesLinkToFilesOfTheSite) {
  ASSERT_EQ(vtest::RunProgram(MAKE_CONTAINER, {"demo", "c.dat"}, dir_.path()).exitStatus, 0);
  EXPECT_TRUE(Export("hd"));
  EXPECT_EQ(printed_.err, "");
  size_t pages = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_ / "hd/creatures")) pages += e.is_regular_file();
  EXPECT_GT(pages, 0u);
  EXPECT_EQ(MissingLinks(dir_ / "hd"), std::vector<std::string>{});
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

// A directory named by more than 511 characters is held whole: the site is
// written there, and nothing under the first 511 of them.
TEST_F(HTMLProjectTest, LongDirectoryIsHeldWhole) {
  Compose({});
  GDAT container;
  LoadContainer(container);
  HTMLProject project(&container);
  std::string directory = dir_.path();
  while (directory.size() < 600) directory += "/" + std::string(100, 'd');
  directory += "/";
  bool exported = false;
  vtest::CapturePrinted([&] { exported = project.ExportGDAT(directory.c_str()); });
  EXPECT_TRUE(exported);
  EXPECT_EQ(std::string(project.GetPrefix()), directory);
  EXPECT_TRUE(vtest::FileExists(directory + "index.html"));
  EXPECT_FALSE(std::filesystem::exists(directory.substr(0, 511)));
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
// no page is written after it, and what the export made before it is taken
// back, so that no page links to it.
TEST_F(HTMLProjectTest, TheExportStopsAtItsFirstFailedPage) {
  Compose({{3, "Three", {18}, {0}}, {5, "Five", {18}, {0}}, {9, "Nine", {18}, {0}}});
  // Made a directory before the export, in the way of a page.
  for (const char* blocked : {"creatures/creature003.html", "creatures/creature009.html", "creatures.html"}) {
    SCOPED_TRACE(blocked);
    const std::string name = blocked;
    std::filesystem::remove_all(dir_ / "out");
    std::filesystem::create_directories(dir_ / ("out/" + name));
    EXPECT_FALSE(Export("out"));
    EXPECT_EQ(printed_.err.rfind("ERROR:Can't write file out/" + name + ": it is a directory\nERROR:Script ", 0), 0u)
        << printed_.err;
    EXPECT_EQ(Occurrences(printed_.err, "ERROR:"), 2u) << printed_.err;
    // Only what was there before: the directory in the way, and those it is in.
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_ / "out")) {
      if (!e.is_directory()) left.push_back(e.path().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{});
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

// The files of a site under dir, by their names below it, with their bytes.
std::map<std::string, std::string> SiteFiles(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    if (e.is_regular_file()) files[std::filesystem::relative(e.path(), dir).string()] = vtest::ReadWholeFile(e.path());
  }
  return files;
}

// The site of a 6-creature container, then that of a 20-creature container
// written over it onto a disk that holds every 4 KiB more, in turn, until it
// is whole: every page is whole, old or new, no page links to a missing page
// or picture, and a page that was there before is there after. The folder
// named with '\' too, which the export takes as '/'.
TEST_F(HTMLProjectTest, AnExportOntoAFullDiskLeavesTheEarlierSiteWhole) {
  std::vector<Creature> creatures;
  for (int c = 0; c < 20; c++) creatures.push_back(Creature(c, "Creature", {18}, {0}));
  Compose(std::vector<Creature>(creatures.begin(), creatures.begin() + 6));
  std::filesystem::rename(dir_ / "c.dat", dir_ / "c6.dat");
  Compose(creatures);
  std::filesystem::rename(dir_ / "c.dat", dir_ / "c20.dat");
  auto exported = [&](const char* container, const std::string& directory) {
    const vtest::ScriptOutput run = vtest::RunScriptText(dir_, "export gdat2 " + std::string(container) + " " +
                                                                   directory + " html\n");
    printed_ = vtest::Printed{run.out, run.err};
    return run.result;
  };
  ASSERT_TRUE(exported("c6.dat", "six"));
  ASSERT_TRUE(exported("c20.dat", "twenty"));
  const std::map<std::string, std::string> six = SiteFiles(dir_ / "six"), twenty = SiteFiles(dir_ / "twenty");
  ASSERT_EQ(twenty.size(), 63u);
  for (const std::string spelling : {"site", "out\\site"}) {
    SCOPED_TRACE(spelling);
    bool whole = false;
    int failures = 0;
    for (uint64_t free = 0; !whole && free < 512 * 1024; free += 4096) {
      SCOPED_TRACE(free);
      vtest::SmallDisk disk(2 * 1024 * 1024);
      if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
      const std::string site = disk / (spelling == "site" ? "site" : "out/site");
      ASSERT_TRUE(exported("c6.dat", disk / spelling)) << printed_.err;
      ASSERT_EQ(SiteFiles(site), six);
      disk.Fill();
      const std::string filler = disk / "filler";
      std::filesystem::resize_file(filler, std::filesystem::file_size(filler) - std::min(free, std::filesystem::file_size(filler)));
      whole = exported("c20.dat", disk / spelling);
      if (!whole) {
        failures++;
        EXPECT_NE(printed_.err.find(": No space left on device\n"), std::string::npos) << printed_.err;
      }
      const std::map<std::string, std::string> left = SiteFiles(site);
      for (const auto& [name, bytes] : left) {
        const bool old = six.count(name) != 0 && six.at(name) == bytes;
        const bool fresh = twenty.count(name) != 0 && twenty.at(name) == bytes;
        EXPECT_TRUE(old || fresh) << name;
      }
      for (const auto& page : six) EXPECT_EQ(left.count(page.first), 1u) << page.first;
      EXPECT_EQ(MissingLinks(site), std::vector<std::string>{});
    }
    EXPECT_TRUE(whole);
    EXPECT_GE(failures, 8);
  }
}

TEST_F(HTMLProjectTest, UnwritableDirectoryIsAFailure) {
  Compose({{1, "One"}});
  vtest::WriteWholeFile(dir_ / "out", "a file");
  EXPECT_FALSE(Export("out"));
  EXPECT_NE(printed_.err.find("ERROR:"), std::string::npos);
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "out"), "a file");
}

}  // namespace
