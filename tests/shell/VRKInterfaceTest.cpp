/*
 * Drives the shell's static interface: it builds standard file names, loads dungeon files through
 * the class that fits an engine, and keeps a current dungeon, a current screen and a console
 * object. LoadDungeon hands its result to the caller and leaves the current dungeon alone, while
 * LoadMasterDungeon, LoadSkullkeepDungeon and CreateMasterDungeon make theirs current and pass it
 * to the map elements of the current screen. Because that state outlives a test, the tests that
 * change it unload the dungeon, and those that show their own screen to a loader put the earlier
 * one back.
 */
#include "shell/VRKInterface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/ZFile.h"
#include "dungeon/Dm2Fixtures.h"
#include "dungeon/DungeonTestTools.h"
#include "dungeon/MasterDungeon.h"
#include "dungeon/SkullkeepDungeon.h"
#include "eob/BeholderDungeon.h"
#include "eob/EOB_DATA.h"
#include "eob/LoreDungeon.h"
#include "mui/GraphicsDisplayer.h"
#include "mui/UIAux_MapEditor.h"
#include "mui/UIElement.h"
#include "mui/VRKX_Strings.h"
#include "shell/VRKApp_UIHooks.h"
#include "support/EobInfBuilder.h"
#include "mui/UIScreen.h"
#include "shell/VRKConsole.h"
#include "support/Capture.h"
#include "support/DungeonBuilder.h"
#include "support/EobLevelBuilder.h"
#include "support/RtcText.h"
#include "support/TempDir.h"

namespace {

using vtest::Capture;
using vtest::Outcome;

// Lets the case tables hold engine numbers as plain ints, including values such as -1 that get
// neither a file name nor a dungeon.
tGameEngine Engine(int e) { return static_cast<tGameEngine>(e); }

// The name comes from three numbers, and one map number can give different endings: map 16 is
// level1.cmz for engine 7 but level1.maz for engine 4. Names are relative and use backslashes on
// any platform.
TEST(VRKInterface, StandardFilenamesOfTheGameDataTree) {
  struct Case {
    int engine, platform, map;
    const char* name;
  };
  const Case cases[] = {
      {7, 3, 16, "gamedata\\lol1toc\\pc\\level1.cmz"},
      {4, 3, 16, "gamedata\\eob1\\pc\\level1.maz"},
      {3, 3, 4, "gamedata\\dm2sk\\pc\\pcsk_skullkeep.dat"},
      {0, 0, 0, "gamedata\\dm1\\st\\stdm_master.dat"},
      {1, 2, 3, "gamedata\\dm1csb\\am\\amcsb_chaos.dat"},
      {3, 17, 19, "gamedata\\dm2sk\\vrk\\vrksk_level1.dat"},
      {2, 3, 0, ""},   // no reader of its own
      {5, 3, 16, ""},
      {11, 3, 0, ""},
      {0, 18, 0, ""},  // no such platform
      {0, -1, 0, ""},
      {0, 3, 20, ""},  // no such map
      {0, 3, -1, ""},
      {-1, 3, 0, ""},
      {8, 3, 0, ""},
  };
  for (const Case& c : cases) {
    // EXPECT_STREQ treats a null pointer and an empty string as different, so a combination
    // without a name has to return "" and not null.
    EXPECT_STREQ(VRKInterface::BuildStandardFilename(Engine(c.engine),
                                                     static_cast<tSystemPlatform>(c.platform),
                                                     static_cast<tStandardMap>(c.map)),
                 c.name)
        << c.engine << " " << c.platform << " " << c.map;
  }
}

TEST(VRKInterface, StandardDataFilenamesOfTheGameDataTree) {
  struct Case {
    int engine, platform, data;
    const char* suffix;
    const char* name;
  };
  // A null suffix and an empty one differ: null gives pcsk_graphics.dat, while "" still brings its
  // underscore and gives mactq_graphics_.dat. Engine 2 has a data file name here although it has
  // no map file name in the table of the test above.
  const Case cases[] = {
      {3, 3, 0, "x", "gamedata\\dm2sk\\pc\\pcsk_graphics_x.dat"},
      {3, 3, 0, nullptr, "gamedata\\dm2sk\\pc\\pcsk_graphics.dat"},
      {7, 3, 1, nullptr, "gamedata\\lol1toc\\pc\\pclol_songlist.dat"},
      {2, 10, 0, "", "gamedata\\dm1tq\\mac\\mactq_graphics_.dat"},
      // A suffix of any length is kept whole.
      {3, 3, 0, "a-long-suffix-of-more-than-one-hundred-and-twenty-eight-characters-that-a-fixed-buffer-would-have-cut-"
                "before-its-end-long-ago",
       "gamedata\\dm2sk\\pc\\pcsk_graphics_a-long-suffix-of-more-than-one-hundred-and-twenty-eight-characters-that-"
       "a-fixed-buffer-would-have-cut-before-its-end-long-ago.dat"},
      {3, 3, 2, nullptr, ""},
      {3, 3, -1, nullptr, ""},
      {8, 3, 0, nullptr, ""},
      {3, 18, 0, nullptr, ""},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(VRKInterface::BuildStandardDataFilename(
                     Engine(c.engine), static_cast<tSystemPlatform>(c.platform),
                     static_cast<tStandardData>(c.data), c.suffix),
                 c.name)
        << c.engine << " " << c.platform << " " << c.data;
  }
}

// Files written in a directory of the test's own.
class DungeonFiles : public testing::Test {
 protected:
  // Returns the full path as a string; callers keep that string alive, because the loaders are
  // given its c_str().
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = dir_ / name;
    vtest::WriteWholeFile(path, bytes);
    return path;
  }
  vtest::TempDir dir_;
};

TEST_F(DungeonFiles, AMissingFileGivesNoDungeon) {
  // The working directory is the empty test directory, so the bare name can't hit a real file and
  // the message shows it exactly as it was passed.
  vtest::ScopedChdir in(dir_.path());
  Outcome o = Capture([] { return VRKInterface::LoadDungeon("missing.dat", GAMEENGINE_DM1) == nullptr; });
  EXPECT_TRUE(o.result);
  EXPECT_EQ(o.err, "ERROR:Can't open file missing.dat\n");
  EXPECT_EQ(o.out, "");
}

// An engine without a dungeon class opens no file: a missing one is not
// even looked for.
TEST_F(DungeonFiles, AnEngineWithoutADungeonClassReadsNothing) {
  vtest::ScopedChdir in(dir_.path());
  for (int engine : {2, 5, 6, 8, 10, 12, -1}) {
    Outcome o = Capture([engine] { return VRKInterface::LoadDungeon("missing.dat", Engine(engine)) == nullptr; });
    EXPECT_TRUE(o.result) << engine;
    // Silence is the proof here: with GAMEENGINE_DM1 the same missing name gives a "Can't open
    // file" line, so any attempt to open it would show up in the error text.
    EXPECT_EQ(o.err, "") << engine;
  }
}

TEST_F(DungeonFiles, EachEngineGetsItsDungeonClass) {
  const std::string master = Write("master.dat", vtest::SampleDungeonBytes());
  const std::string keep = Write("keep.dat", dm2test::SaveToBytes(*dm2test::MakeLayoutFixture()));
  const std::string rtc = Write("dungeon.rtc", vtest::RtcSampleText());
  struct Case {
    int engine;
    const std::string* path;
    int kind;  // -1: no dungeon
    std::string err;
  };
  // Engines 4 and 7 use only the directory of the path they get: given master.dat, they look for
  // level1.maz or level1.cmz.maz beside it. When that level is missing they report it and still
  // return a dungeon object, so a non-null result alone doesn't mean that a level was read.
  const Case cases[] = {
      {0, &master, Dungeon::KIND_MASTER, ""},
      {1, &master, Dungeon::KIND_MASTER, ""},
      {3, &keep, Dungeon::KIND_SKULLKEEP, ""},
      // No level beside the file.
      {4, &master, Dungeon::KIND_BEHOLDER, "ERROR:Can't open file " + dir_.path() + "/level1.maz\n"},
      {7, &master, Dungeon::KIND_BEHOLDER, "ERROR:Can't open file " + dir_.path() + "/level1.cmz.maz\n"},
      {11, &rtc, Dungeon::KIND_RTC, ""},
      {2, &master, -1, ""},
      {5, &master, -1, ""},
      {6, &master, -1, ""},
      {8, &master, -1, ""},
      {10, &master, -1, ""},
      {12, &master, -1, ""},
      {-1, &master, -1, ""},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Dungeon> dungeon;
    Outcome o = Capture([&] {
      dungeon.reset(VRKInterface::LoadDungeon(c.path->c_str(), Engine(c.engine)));
      return true;
    });
    EXPECT_EQ(o.err, c.err) << c.engine;
    if (c.kind < 0) {
      EXPECT_EQ(dungeon, nullptr) << c.engine;
      continue;
    }
    ASSERT_NE(dungeon, nullptr) << c.engine;
    EXPECT_EQ(static_cast<int>(dungeon->kind), c.kind) << c.engine;
    // A dungeon from LoadDungeon belongs to the caller, here the unique_ptr. Were it also made
    // current, a later unload would destroy it a second time.
    EXPECT_NE(VRKInterface::GetCurrentMasterDungeon(), dungeon.get()) << c.engine;
  }
  // The kind field can't tell the two level games apart, as engines 4 and 7 both give
  // KIND_BEHOLDER. The casts show that engine 7 gets a LoreDungeon and that this class is also a
  // BeholderDungeon.
  std::unique_ptr<Dungeon> lore(VRKInterface::LoadDungeon(master.c_str(), GAMEENGINE_LOL1TOC));
  EXPECT_NE(dynamic_cast<LoreDungeon*>(lore.get()), nullptr);
  EXPECT_NE(dynamic_cast<BeholderDungeon*>(lore.get()), nullptr);
  std::unique_ptr<Dungeon> two(VRKInterface::LoadDungeon(keep.c_str(), GAMEENGINE_DM2SK));
  EXPECT_EQ(two->GetNumberOfMaps(), 2);
}

// Built from the byte range and not from a C string, so zero bytes inside the maze are kept.
std::string MazeText(const vtest::MazeBuilder& maze) {
  const std::vector<uint8_t> bytes = maze.Build();
  return std::string(bytes.begin(), bytes.end());
}

// A first level far larger than its header declares is refused before it
// is read, and the levels are not loaded; a readable first level loads.
TEST_F(DungeonFiles, AFirstLevelLargerThanItDeclaresIsRefusedUnread) {
  // An empty head leaves a file of zero bytes, and it has the same limit of 65537 bytes as a real
  // maze header or the packed header in the last case. That last string is given its length of 10,
  // because a plain literal would end at its first zero byte.
  const struct {
    const char* name;
    tGameEngine engine;
    std::string head;
    const char* most;
  } cases[] = {
      {"LEVEL1.MAZ", GAMEENGINE_EOB1, "", "65537"},
      {"LEVEL1.MAZ", GAMEENGINE_EOB1, MazeText(vtest::MazeBuilder()), "65537"},
      {"LEVEL1.CMZ.MAZ", GAMEENGINE_LOL1TOC, "", "65537"},
      {"LEVEL1.CMZ", GAMEENGINE_LOL1TOC, std::string("\xFF\xFF\x04\x00\xFF\xFF\x00\x00\x00\x00", 10), "65537"},
  };
  for (const auto& c : cases) {
    vtest::TempDir dir;
    const std::string path = dir / c.name;
    vtest::WriteWholeFile(path, c.head);
    // Growing the file fills it with zero bytes without the test having to write them. The ull
    // suffix keeps the shift out of signed int range; its result, 2147483648, is the size that the
    // message must quote.
    std::filesystem::resize_file(path, 1ull << 31);
    // Starts as true so that the false expected below proves that the loader wrote to it. The test
    // of readable levels starts its flag the other way round for the same reason.
    bool loaded = true;
    std::unique_ptr<Dungeon> d;
    Outcome o = Capture([&] {
      d.reset(VRKInterface::LoadDungeon(path.c_str(), c.engine, &loaded));
      return d == nullptr;
    });
    EXPECT_TRUE(o.result) << c.name;
    EXPECT_FALSE(loaded) << c.name;
    EXPECT_EQ(o.err, "ERROR:" + path + " declares at most " + c.most + " bytes, has 2147483648: not read\n")
        << c.name;
  }
}

TEST_F(DungeonFiles, TheLevelGamesHaveLoadedWhenTheirFirstLevelWasRead) {
  vtest::WriteWholeFile(dir_ / "LEVEL1.MAZ", MazeText(vtest::MazeBuilder()));
  vtest::WriteWholeFile(dir_ / "LEVEL1.CMZ.MAZ", MazeText(vtest::MazeBuilder()));
  // The Lore engine also looks for a level file beside its maze, so one is supplied under a
  // lower-case name. Both mazes lie in the same directory, and each engine must pick the one with
  // its own ending.
  const auto ini = vtest::LoreLevelBuilder().Strings({"KEEP"}).Build();
  vtest::WriteWholeFile(dir_ / "level1.ini", std::string(ini.begin(), ini.end()));
  for (const auto& [name, engine] : {std::pair<const char*, tGameEngine>{"LEVEL1.MAZ", GAMEENGINE_EOB1},
                                     std::pair<const char*, tGameEngine>{"LEVEL1.CMZ.MAZ", GAMEENGINE_LOL1TOC}}) {
    bool loaded = false;
    std::unique_ptr<Dungeon> d;
    Outcome o = Capture([&] {
      d.reset(VRKInterface::LoadDungeon((dir_ / name).c_str(), engine, &loaded));
      return d != nullptr;
    });
    ASSERT_TRUE(o.result) << name << o.err;
    EXPECT_TRUE(loaded) << name;
    // Neither game has a second level file here, so the count stops at one and the other game's
    // maze isn't taken for a further level.
    EXPECT_EQ(d->GetNumberOfMaps(), 1) << name;
  }
}

TEST_F(DungeonFiles, LevelFilesAreFoundWhateverTheCaseOfTheirNames) {
  vtest::WriteWholeFile(dir_ / "LEVEL1.MAZ", MazeText(vtest::MazeBuilder()));
  vtest::WriteWholeFile(dir_ / "LEVEL2.MAZ", MazeText(vtest::MazeBuilder()));
  std::unique_ptr<Dungeon> eob;
  Outcome o = Capture([&] {
    // The request is in lower case while the files on disk are in upper case. On a file system
    // that tells them apart, an exact open would fail, so the loader has to search the directory,
    // and it has to do so for level 2 as well.
    eob.reset(VRKInterface::LoadDungeon((dir_ / "level1.maz").c_str(), GAMEENGINE_EOB1));
    return true;
  });
  ASSERT_NE(eob, nullptr) << o.err;
  EXPECT_EQ(eob->GetNumberOfMaps(), 2);
  EXPECT_EQ(o.err.find("level1.maz"), std::string::npos) << o.err;
  // The missing third level ends the levels without a word.
  EXPECT_EQ(o.err.find("level3.maz"), std::string::npos) << o.err;
}

TEST_F(DungeonFiles, TheFirstBeholderLevelNamesTheMapPanelsCreatures) {
  VRKApp_InstallUIHooks();
  // The table of names is global, so known text goes in first. Entry 0 must be overwritten by the
  // load and entry 2 must survive it, which shows that the load replaces the names it has and
  // leaves other entries as they were.
  std::snprintf(VRKX_Strings_sCreaturesName[2], 32, "%s", "earlier");
  std::snprintf(VRKX_Strings_sCreaturesName[0], 32, "%s", "earlier");
  vtest::WriteWholeFile(dir_ / "LEVEL1.MAZ", MazeText(vtest::MazeBuilder()));
  const std::vector<uint8_t> script = vtest::EobInfBuilder().Creature(0, 1, 0, 3, 3, 0, 0).Build();
  vtest::WriteWholeFile(dir_ / "LEVEL1.INF", std::string(script.begin(), script.end()));
  std::unique_ptr<Dungeon> eob;
  Capture([&] {
    eob.reset(VRKInterface::LoadDungeon((dir_ / "LEVEL1.MAZ").c_str(), GAMEENGINE_EOB1));
    return true;
  });
  ASSERT_NE(eob, nullptr);
  EXPECT_STREQ(VRKX_Strings_sCreaturesName[0], "Kobold");
  EXPECT_STREQ(VRKX_Strings_sCreaturesName[23], "Golem");
  EXPECT_STREQ(VRKX_Strings_sCreaturesName[2], "earlier");
  EXPECT_STREQ(VRKX_ObjectName(4, 0, false), "Kobold");
}

TEST_F(DungeonFiles, ALandsOfLoreMazeShippedPackedOnlyLoads) {
  // Doors on both axes in a maze packed as the games ship it.
  std::vector<uint8_t> plain =
      vtest::MazeBuilder().Faces(1, 1, 0x03, 0, 0x03, 0).Faces(3, 1, 0, 0x08, 0, 0x08).Build();
  // Room for the worst case: ten header bytes, the data, and one more byte per 63 data bytes plus
  // one. For 630 bytes that is 10 + 630 + 10 + 1 = 651. The outer resize then cuts the buffer to
  // the length that the packer returned.
  std::vector<uint8_t> packed(10 + plain.size() + plain.size() / 63 + 1);
  packed.resize(EOB_DATA::CompressFrom(packed.data(), plain.data(), static_cast<unsigned>(plain.size()), nullptr));
  vtest::WriteWholeFile(dir_ / "LEVEL1.CMZ", std::string(packed.begin(), packed.end()));
  std::unique_ptr<Dungeon> lore;
  Outcome o = Capture([&] {
    // Asks for the unpacked name although only LEVEL1.CMZ exists, so the loader has to fall back
    // to the packed file and match its name without regard to case.
    lore.reset(VRKInterface::LoadDungeon((dir_ / "level1.cmz.maz").c_str(), GAMEENGINE_LOL1TOC));
    return true;
  });
  ASSERT_NE(lore, nullptr) << o.err;
  EXPECT_EQ(lore->GetNumberOfMaps(), 1);
  // The two doors differ in bit 0x08 alone: 0x98 for the maze cell with its first and third faces
  // set, 0x90 for the one with its second and fourth.
  EXPECT_EQ(lore->GetTile(1, 1, 0), 0x98);
  EXPECT_EQ(lore->GetTile(3, 1, 0), 0x90);
  // The missing level file is a stand-in, said in one plain line; the
  // missing second level ends the levels without a word.
  EXPECT_EQ(o.err, "");
  EXPECT_NE(o.out.find(dir_.path() + "/level1.ini: no level file found: level 1 takes the graphics KEEP\n"),
            std::string::npos)
      << o.out;
  EXPECT_EQ(o.out.find("level2"), std::string::npos) << o.out;
  // Not for a Dungeon Master dungeon: its name is read as given.
  Outcome dm = Capture([&] { return VRKInterface::LoadDungeon((dir_ / "level1.cmz").c_str(), GAMEENGINE_DM1) == nullptr; });
  EXPECT_TRUE(dm.result);
}

TEST_F(DungeonFiles, TheCurrentDungeonIsReplacedOnlyByADungeon) {
  auto first = std::make_unique<MasterDungeon>();
  EXPECT_TRUE(VRKInterface::SetDungeon(first.get()));
  // A null is refused and changes nothing: the dungeon set before it stays current, as the next
  // line checks.
  EXPECT_FALSE(VRKInterface::SetDungeon(nullptr));
  EXPECT_EQ(VRKInterface::GetCurrentMasterDungeon(), first.get());
  // Ownership has to leave the unique_ptr before the unload. Otherwise the dungeon would be
  // destroyed there and once more at the end of the test.
  first.release();  // the unload destroys it
  EXPECT_TRUE(VRKInterface::UnloadCurrentMasterDungeon());
  EXPECT_EQ(VRKInterface::GetCurrentMasterDungeon(), nullptr);
  // Unloading with nothing current is no error, so callers may do it without asking first.
  EXPECT_TRUE(VRKInterface::UnloadCurrentMasterDungeon());
}

TEST_F(DungeonFiles, ASavegamesDungeonStartsAfterItsHeader) {
  const std::string bytes = dm2test::MakeSavegameBytes();
  const std::string path = Write("save.dat", bytes);
  bool read = false;
  Dungeon* loaded = VRKInterface::LoadSkullkeepDungeon(path.c_str(), true, &read);
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(read);
  EXPECT_EQ(VRKInterface::GetCurrentMasterDungeon(), loaded);
  EXPECT_EQ(static_cast<int>(loaded->kind), Dungeon::KIND_SKULLKEEP);

  // The same bytes are loaded by hand from position 42, just behind the savegame header, and the
  // two models must be equal. An interface that started at byte 0 would read the header as dungeon
  // data.
  ZFile direct;
  dm2test::FillFile(&direct, bytes);
  direct.SetPos(42);
  auto expected = std::make_unique<SkullkeepDungeon>();
  ASSERT_TRUE(expected->Load(&direct, true));
  ExpectSameModel(*expected, *loaded);
  EXPECT_TRUE(VRKInterface::UnloadCurrentMasterDungeon());
}

TEST_F(DungeonFiles, TheMapWindowIsToldOfEachNewCurrentDungeon) {
  UIScreen screen;
  UIPanel window;
  window.SetName("MAP");
  // Has the same name as the panel but is a plain UIElement. It must not receive the dungeon, so
  // the name MAP alone doesn't make an element a map window.
  UIElement plain;
  plain.SetName("MAP");
  screen.AddElement(&plain);
  screen.AddElement(&window);
  // The screen and its elements are locals, so the earlier screen is saved here and restored at
  // the end; otherwise the interface would keep a pointer to dead objects.
  UIScreen* before = VRKInterface::GetCurrentScreen();
  EXPECT_TRUE(VRKInterface::SetCurrentScreen(&screen));

  const std::string master = Write("master.dat", vtest::SampleDungeonBytes());
  Dungeon* loaded = VRKInterface::LoadMasterDungeon(master.c_str());
  EXPECT_EQ(window.GetParam("DUNGEON"), loaded);
  EXPECT_EQ(plain.GetParam("DUNGEON"), nullptr);
  EXPECT_EQ(loaded->GetNumberOfMaps(), 2);
  EXPECT_EQ(loaded->GetStartX(), 2);

  // A file that can't be read still gives a current (empty) dungeon.
  Outcome o = Capture([&] {
    return VRKInterface::LoadMasterDungeon((dir_ / "missing.dat").c_str()) != nullptr;
  });
  EXPECT_TRUE(o.result);
  EXPECT_NE(o.err.find("ERROR:Can't open file "), std::string::npos);
  Dungeon* empty = VRKInterface::GetCurrentMasterDungeon();
  EXPECT_NE(empty, loaded);
  EXPECT_EQ(window.GetParam("DUNGEON"), empty);

  Dungeon* created = VRKInterface::CreateMasterDungeon();
  EXPECT_EQ(window.GetParam("DUNGEON"), created);
  EXPECT_TRUE(VRKInterface::UnloadCurrentMasterDungeon());
  // Unloading also sends a null dungeon to the window, which would otherwise keep drawing from a
  // destroyed object.
  EXPECT_EQ(window.GetParam("DUNGEON"), nullptr);

  // With true as the last argument the value reaches the plain element too, unlike the dungeon
  // that the loaders send.
  VRKInterface::SendParameterToScreen("MAP", &screen, true);
  EXPECT_EQ(plain.GetParam("MAP"), &screen);
  // A null screen is stored although the call returns false. That differs from SetDungeon, which
  // refuses a null and keeps what it had.
  EXPECT_FALSE(VRKInterface::SetCurrentScreen(nullptr));
  EXPECT_EQ(VRKInterface::GetCurrentScreen(), nullptr);
  EXPECT_TRUE(VRKInterface::SendParameterToScreen("MAP", nullptr, true));
  VRKInterface::SetCurrentScreen(before);
}

TEST_F(DungeonFiles, TheLoadersHandTheirDungeonToEveryMapElement) {
  UIScreen screen;
  // This element gets no name in the test, so its being a map element, and not the name MAP, has
  // to be what earns it the dungeon.
  std::unique_ptr<UIElement> map(
      UIElement::CreateBasicElement(GraphicsDisplayer::DisplayPanelMap, UIAux_MapEditor));
  UIElement plain;
  screen.AddElement(&plain);
  screen.AddElement(map.get());
  UIScreen* before = VRKInterface::GetCurrentScreen();
  VRKInterface::SetCurrentScreen(&screen);
  Dungeon* created = VRKInterface::CreateMasterDungeon();
  EXPECT_EQ(map->GetParam("DUNGEON"), created);
  // The returned pointer is non-null even for a missing file, because an empty dungeon becomes
  // current. The flag is what tells a caller that nothing was read, and it starts as true so that
  // the change is visible.
  bool read = true;
  Outcome o = Capture([&] {
    return VRKInterface::LoadSkullkeepDungeon((dir_ / "missing.dat").c_str(), false, &read) != nullptr;
  });
  EXPECT_TRUE(o.result);
  EXPECT_FALSE(read);
  Dungeon* loaded = VRKInterface::GetCurrentMasterDungeon();
  EXPECT_NE(loaded, created);
  EXPECT_EQ(map->GetParam("DUNGEON"), loaded);
  EXPECT_EQ(plain.GetParam("DUNGEON"), nullptr);
  EXPECT_TRUE(VRKInterface::UnloadCurrentMasterDungeon());
  EXPECT_EQ(map->GetParam("DUNGEON"), nullptr);
  VRKInterface::SetCurrentScreen(before);
}

TEST(VRKInterface, TheStandardMapScreenHoldsOneMapElement) {
  std::unique_ptr<UIScreen> screen(VRKInterface::CreateStandardMapScreen());
  ASSERT_NE(screen, nullptr);
  UIElement* map = screen->GetElement(0);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->GetX(), 32);
  EXPECT_EQ(map->GetY(), 32);
  EXPECT_EQ(map->GetWidth(), 500);
  EXPECT_EQ(map->GetHeight(), 500);
  EXPECT_EQ(screen->GetElement(1), nullptr);
  EXPECT_NE(VRKInterface::GetCurrentScreen(), screen.get());
  // The test frees the element itself while the screen still exists, so the screen's own
  // destruction must leave its elements alone.
  delete map;
  EXPECT_TRUE(VRKInterface::BuildScreen());
}

TEST(VRKInterface, ASecondInitReplacesTheConsoleObject) {
  ASSERT_TRUE(VRKInterface::Init());
  UIScreen screen;
  // Sets a screen so that the null after the second Init shows that Init clears it.
  VRKInterface::SetCurrentScreen(&screen);
  ASSERT_TRUE(VRKInterface::StartConsole());
  VRKConsole* first = VRKInterface::GetConsole();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsRunning());
  // The first console is still running when it is replaced. Its pointer is not used after this
  // line, since the object behind it is gone, and the new console starts out stopped.
  ASSERT_TRUE(VRKInterface::Init());
  EXPECT_EQ(VRKInterface::GetCurrentScreen(), nullptr);
  VRKConsole* second = VRKInterface::GetConsole();
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->IsRunning());
  EXPECT_TRUE(VRKInterface::StartConsole());
  EXPECT_TRUE(second->IsRunning());
  EXPECT_TRUE(VRKInterface::StopConsole());
  EXPECT_FALSE(second->IsRunning());
}

}  // namespace
