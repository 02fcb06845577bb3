#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/GImage.h"
#include "core/ZFile.h"
#include "gdat/DATA.h"
#include "gdat/DMPalettes.h"
#include "gdat/DataMap.h"
#include "gdat/DataPack.h"
#include "gdat/GdatTestTools.h"
#include "gdat/IMG3.h"
#include "gdat/IMGX.h"
#include "support/EncodedItems.h"
#include "support/ContainerBuilder.h"
#include "support/LzwStreamBuilder.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;
using vtest::Bytes;
using vtest::EntrySpec;
using vtest::PackItem;
using vtest::PackLayout;

namespace fs = std::filesystem;

// Every file and directory under root, as paths relative to it, sorted.
std::vector<std::string> Tree(const std::string& root) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(root))
    names.push_back(fs::relative(e.path(), root).generic_string() + (e.is_directory() ? "/" : ""));
  std::sort(names.begin(), names.end());
  return names;
}

class DataPackExtractTest : public testing::Test {
 protected:
  // Reads the bytes into the pack and decodes it with the built-in maps (or
  // with the given map), printing nothing.
  void Load(DataPack& pack, const std::string& bytes, DataMap* map = nullptr) {
    ZFile file;
    vtest::LoadBytes(dir_, file, bytes);
    CaptureStdout();
    CaptureStderr();
    ASSERT_TRUE(pack.Read(&file));
    if (map != nullptr) pack.UseDataMap(map);
    pack.AutoDetect(true);
    pack.DecodeAll();
    GetCapturedStderr();
    GetCapturedStdout();
  }

  // Runs an operation that prints, and keeps what it printed without colour.
  template <typename F>
  std::string Printed(F operation) {
    CaptureStdout();
    operation();
    return vtest::StripAnsi(GetCapturedStdout());
  }

  // The output directory prefix, with its separator, made as the extractor
  // mode makes it.
  std::string Out() {
    fs::create_directories(dir_ / "out/data");
    return dir_ / "out/";
  }

  vtest::TempDir dir_;
};

// A Dungeon Master II container of `n` elements whose element 0 holds the
// entries; the other elements are a few distinct bytes each.
std::string Container(const std::vector<EntrySpec>& entries, uint32_t n) {
  std::vector<PackItem> items = {PackItem(vtest::EntryTableBytes(entries))};
  for (uint32_t i = 1; i < n; i++) items.push_back(PackItem(std::string(3, static_cast<char>('a' + i))));
  return vtest::BuildPack(PackLayout::C, items);
}

TEST_F(DataPackExtractTest, AnalyseCountsTheEntriesThatNameItems) {
  DataPack pack;
  Load(pack, Container({{15, 3, 5, 0, 0, 0, 2},
                        {15, 3, 1, 0, 0, 0, 3},
                        {3, 7, 2, 0, 0, 0, 4},
                        {9, 1, 7, 0, 0, 0, 4},  // the later entry gives the category
                        {1, 0, 4, 0, 0, 0, 1},  // types 4 and 6 hold values, not items
                        {1, 0, 6, 0, 0, 0, 1},
                        {1, 0, 8, 0, 0, 0, 6},
                        {1, 0, 3, 0, 0, 0, 7}},  // 7 is not below the item count
                       7));
  ASSERT_TRUE(pack.Analyse());
  const uint32_t usage[] = {0, 0, 1, 1, 2, 0, 1};
  const int category[] = {-1, -1, 15, 15, 9, -1, 1};
  const int index[] = {-1, -1, 3, 3, 1, -1, 0};
  for (uint32_t i = 0; i < 7; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pack.GetUsageCount(i), usage[i]);
    EXPECT_EQ(pack.GetItemCategory(i), category[i]);
    EXPECT_EQ(pack.GetItemIndex(i), index[i]);
  }
  // A second run replaces the arrays rather than adding to them.
  ASSERT_TRUE(pack.Analyse());
  EXPECT_EQ(pack.GetUsageCount(4), 2u);
}

TEST_F(DataPackExtractTest, AnalyseNeedsItemsAndAnEntryTable) {
  DataPack empty;
  EXPECT_FALSE(empty.Analyse());
  EXPECT_FALSE(empty.BuildStructure(Out().c_str()));
  EXPECT_FALSE(empty.ExtractAll(Out().c_str(), false, false));

  // A first-game pack has no entry table: every item counts as unused.
  DataPack first;
  Load(first, vtest::BuildPack(PackLayout::A, {PackItem({1, 2}), PackItem({3})}));
  EXPECT_FALSE(first.Analyse());
  EXPECT_EQ(first.GetUsageCount(0), 0u);
  EXPECT_EQ(first.GetItemCategory(1), -1);
}

TEST_F(DataPackExtractTest, CategoryDirectoryNames) {
  const std::pair<uint32_t, const char*> cases[] = {
      {0, "Technical_Data"}, {1, "Interface"},   {2, "Category02"},    {14, "Doors"},
      {15, "Creatures"},     {22, "Champions"},  {24, "Teleporters"},  {25, "Category25"},
      {26, "Dialog_Boxes"},  {27, "Category27"}, {28, "Japanese_Fonts"}, {29, "Category29"},
      {255, "Category255"},
  };
  for (const auto& c : cases) EXPECT_EQ(DataPack::CategoryDirectoryName(c.first), c.second);
}

TEST_F(DataPackExtractTest, BuildStructureMakesOneDirectoryPerCategoryAndIndex) {
  DataPack pack;
  Load(pack, Container({{2, 0, 1, 0, 0, 0, 1}, {2, 9, 2, 0, 0, 0, 2}, {27, 255, 3, 0, 0, 0, 3}, {200, 1, 9, 0, 0, 0, 5}},
                       4));
  const std::string out = Out();
  std::string printed = Printed([&] { EXPECT_TRUE(pack.BuildStructure(out.c_str())); });
  EXPECT_EQ(Tree(dir_ / "out/PACK"),
            (std::vector<std::string>{"Category02/", "Category02/000/", "Category02/009/", "Category200/",
                                      "Category200/001/", "Category27/", "Category27/255/"}));
  EXPECT_NE(printed.find("Creating Category02 directory ... done.\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Creating Category27/255 directory ... done.\n"), std::string::npos) << printed;
  EXPECT_EQ(pack.GetCategoryCount(), 256u);
  EXPECT_STREQ(pack.GetCategoryName(2), "Category02");
  EXPECT_STREQ(pack.GetIndexName(2, 9), "009");
  EXPECT_EQ(pack.GetCategoryName(3), nullptr);
  EXPECT_EQ(pack.GetIndexName(2, 1), nullptr);
}

TEST_F(DataPackExtractTest, BuildStructureWithoutADecodedEntryTableMakesOnlyPack) {
  // Item 0 left raw by the attached map is not an entry table.
  DataMap* map = new DataMap(2);
  map->SetDataType(0, "NULL");
  DataPack pack;
  Load(pack, Container({{1, 0, 1, 0, 0, 0, 1}}, 2), map);
  EXPECT_FALSE(pack.BuildStructure(Out().c_str()));
  EXPECT_EQ(Tree(dir_ / "out/PACK"), std::vector<std::string>{});
  EXPECT_EQ(pack.GetCategoryCount(), 0u);
}

TEST_F(DataPackExtractTest, ExtractAllWritesListsDumpsAndTheTree) {
  DataPack pack;
  // Element 2 is empty; element 3 is used twice.
  std::vector<PackItem> items = {PackItem(vtest::EntryTableBytes({{1, 4, 7, 0, 0, 0, 3}, {5, 0, 8, 0, 0, 0, 3}})),
                                 PackItem({1, 2, 3, 4}), PackItem(std::string()), PackItem({9, 8})};
  Load(pack, vtest::BuildPack(PackLayout::C, items));
  const std::string out = Out();
  pack.Analyse();
  Printed([&] { pack.BuildStructure(out.c_str()); });
  std::string printed = Printed([&] { EXPECT_TRUE(pack.ExtractAll(out.c_str(), false, false)); });

  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "out/_header.csv"), "00000,0,36\n00001,0,4\n00002,0,0\n00003,0,2\n");
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "out/_uncategorized.csv"), "ITEM,SIZE,CSIZE\n00000,0,36\n00001,0,4\n");
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "out/_usage.csv"),
            "ITEM,COUNT,SIZE,CSIZE\n00000,0000,0,36\n00001,0000,0,4\n00002,0000,0,0\n00003,0002,0,2\n");
  for (uint32_t i : {0u, 1u, 3u}) {
    char name[32];
    std::snprintf(name, sizeof(name), "out/data/data%05u.data", i);
    EXPECT_EQ(vtest::ReadWholeFile(dir_ / name), items[i].bytes) << name;
  }
  // An empty item is not dumped unless every item is.
  EXPECT_FALSE(vtest::FileExists(dir_ / "out/data/data00002.data"));
  // The entry table keeps type code 0, so it shows as "???".
  EXPECT_NE(printed.find("Extracting item 00000/00004 as ??? ... done.\n"), std::string::npos) << printed;
  EXPECT_TRUE(vtest::FileExists(dir_ / "out/data00000.ent1"));
  EXPECT_NE(printed.find("Saving data pack header ... done.\nSaving uncategorized item list ... done.\n"
                         "Saving usage item list ... done.\n"),
            std::string::npos)
      << printed;
  EXPECT_NE(printed.find("Second pass for merging intermediate images ..."), std::string::npos);
  // Element 1 is no merge list: nothing is merged.
  EXPECT_EQ(printed.find("Merging image"), std::string::npos) << printed;
}

// Every file under root with its bytes, paths relative to it, sorted.
std::vector<std::pair<std::string, std::string>> Files(const std::string& root) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& name : Tree(root))
    if (name.back() != '/') files.emplace_back(name, vtest::ReadWholeFile(root + "/" + name));
  return files;
}

TEST_F(DataPackExtractTest, PicturesAndSoundsFreedAfterDecodingAreDecodedAgainForTheirWrite) {
  // A 256-colour picture, a sound and a text in one directory; item 1 is no
  // merge list.
  GImage picture;
  ASSERT_TRUE(picture.SetDimensions(5, 3));
  for (unsigned p = 0; p < 15; p++) picture.SetPixel(p % 5, p / 5, DM2PaletteColor(static_cast<int>(p * 17)));
  std::vector<PackItem> items = {
      PackItem(vtest::EntryTableBytes({{15, 0, 1, 0, 0, 0, 1}, {15, 0, 2, 0, 0, 0, 2}, {15, 0, 5, 0, 0, 0, 3}})),
      PackItem(vtest::PictureElement(picture)), PackItem(vtest::SoundElement(std::string(40, '\x50'))),
      PackItem(vtest::TextElement("Mummy"))};
  const std::string bytes = vtest::BuildPack(PackLayout::C, items);
  std::vector<std::pair<std::string, std::string>> trees[2];
  std::string printed[2];
  for (int released = 0; released < 2; released++) {
    SCOPED_TRACE(released);
    DataPack pack;
    ZFile file;
    vtest::LoadBytes(dir_, file, bytes);
    ASSERT_TRUE(pack.Read(&file));
    pack.AutoDetect(true);
    pack.ReleaseDecodedUntilExtraction(released == 1);
    printed[released] = Printed([&] { pack.DecodeAll(); });
    auto* image = dynamic_cast<IMGX*>(pack.GetItem(1));
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->IsDecoded());
    EXPECT_EQ(image->GetPixels() == nullptr, released == 1);
    const std::string out = dir_ / (released == 1 ? "released/" : "kept/");
    fs::create_directories(out + "data");
    pack.Analyse();
    printed[released] += Printed([&] {
      pack.BuildStructure(out.c_str());
      EXPECT_TRUE(pack.ExtractAll(out.c_str(), false, false));
    });
    // Freed again once written.
    EXPECT_EQ(image->GetPixels() == nullptr, released == 1);
    trees[released] = Files(out);
  }
  EXPECT_EQ(trees[1], trees[0]);
  EXPECT_EQ(printed[1], printed[0]);
  std::string names;
  for (const auto& file : trees[0]) names += file.first + "\n";
  EXPECT_NE(names.find("PACK/Creatures/000_Mummy/data00001.bmp\n"), std::string::npos) << names;
  EXPECT_NE(names.find("PACK/Creatures/000_Mummy/data00002.wav\n"), std::string::npos) << names;
}

TEST_F(DataPackExtractTest, ListsOnlyAndDumpAll) {
  std::vector<PackItem> items = {PackItem(vtest::EntryTableBytes({})), PackItem(std::string()), PackItem({5})};
  {
    DataPack pack;
    Load(pack, vtest::BuildPack(PackLayout::C, items));
    const std::string out = Out();
    Printed([&] { EXPECT_TRUE(pack.ExtractAll(out.c_str(), false, true)); });
    EXPECT_EQ(Tree(dir_ / "out"),
              (std::vector<std::string>{"_header.csv", "_uncategorized.csv", "_usage.csv", "data/"}));
  }
  fs::remove_all(dir_ / "out");
  {
    DataPack pack;
    Load(pack, vtest::BuildPack(PackLayout::C, items));
    const std::string out = Out();
    Printed([&] { EXPECT_TRUE(pack.ExtractAll(out.c_str(), true, false)); });
    EXPECT_TRUE(vtest::FileExists(dir_ / "out/data/data00001.data"));
    EXPECT_EQ(vtest::ReadWholeFile(dir_ / "out/data/data00001.data"), "");
  }
}

TEST_F(DataPackExtractTest, AnItemLeftRawIsDumpedButNotExtracted) {
  DataMap* map = new DataMap(2);
  map->SetDataType(0, "NULL");
  map->SetDataType(1, "NULL");
  DataPack pack;
  Load(pack, vtest::BuildPack(PackLayout::A, {PackItem({1, 2, 3}), PackItem({4})}), map);
  const std::string out = Out();
  std::string printed = Printed([&] { EXPECT_TRUE(pack.ExtractAll(out.c_str(), false, false)); });
  EXPECT_EQ(printed.find("Extracting item"), std::string::npos) << printed;
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "out/data/data00000.data"), Bytes({1, 2, 3}));
  // Without an entry table every item is uncategorised.
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "out/_uncategorized.csv"), "ITEM,SIZE,CSIZE\n00000,3,3\n00001,1,1\n");
}

// A first-game pack holds its packed items unpacked: the lists give both
// sizes, which differ for a packed item, and the raw dump is the unpacked
// bytes.
TEST_F(DataPackExtractTest, ListsGiveTheUnpackedAndTheStoredSize) {
  const std::string plain = std::string(40, 'a') + "bcbcbcbcbc" + std::string(20, '\x90');
  std::vector<PackItem> items = {PackItem({1, 2, 3}), PackItem(vtest::LzwStreamBuilder::Pack(plain))};
  items[1].unpacked = static_cast<long long>(plain.size());
  ASSERT_LT(items[1].bytes.size(), plain.size());
  DataMap* map = new DataMap(2);
  map->SetDataType(0, "NULL");
  map->SetDataType(1, "NULL");
  DataPack pack;
  Load(pack, vtest::BuildPack(PackLayout::B, items), map);
  const std::string out = Out();
  Printed([&] { EXPECT_TRUE(pack.ExtractAll(out.c_str(), false, false)); });
  const std::string sizes = "00000,3,3\n00001,70," + std::to_string(items[1].bytes.size()) + "\n";
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "out/_header.csv"), sizes);
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "out/_uncategorized.csv"), "ITEM,SIZE,CSIZE\n" + sizes);
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "out/_usage.csv"),
            "ITEM,COUNT,SIZE,CSIZE\n00000,0000,3,3\n00001,0000,70," + std::to_string(items[1].bytes.size()) + "\n");
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "out/data/data00001.data"), plain);
}

TEST_F(DataPackExtractTest, APictureThatFailedToDecodeIsDumpedButNotExtracted) {
  DataMap* map = new DataMap(2);
  map->SetDataType(0, "IMG1");
  map->SetDataType(1, "IMG1");
  // A 2 x 1 picture, and one whose run of three passes its two pixels.
  const std::string good = Bytes({0x00, 0x02, 0x00, 0x01, 0x12, 0x00});
  const std::string overrun = Bytes({0x00, 0x02, 0x00, 0x01, 0x22});
  ZFile file;
  vtest::LoadBytes(dir_, file, vtest::BuildPack(PackLayout::A, {PackItem(good), PackItem(overrun)}));
  DataPack pack;
  ASSERT_TRUE(pack.Read(&file));
  pack.UseDataMap(map);
  CaptureStderr();
  std::string decoding = Printed([&] { pack.DecodeAll(); });
  EXPECT_EQ(GetCapturedStderr(), "ERROR:IMG1: (002*001) M=00002 C=00000 A=00003 : Going through limits (normal)\n");
  EXPECT_NE(decoding.find("Decoding item 00000/00002 as IMG1 ... done.\n"), std::string::npos) << decoding;
  EXPECT_NE(decoding.find("Decoding item 00001/00002 as IMG1 ... failed.\n"), std::string::npos) << decoding;

  const std::string out = Out();
  std::string printed = Printed([&] { EXPECT_TRUE(pack.ExtractAll(out.c_str(), false, false)); });
  EXPECT_EQ(printed.find("Extracting item 00001"), std::string::npos) << printed;
  EXPECT_TRUE(vtest::FileExists(dir_ / "out/data00000.bmp"));
  EXPECT_FALSE(vtest::FileExists(dir_ / "out/data00001.bmp"));
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "out/data/data00001.data"), overrun);
}

// The first write that fails ends the extraction: one line names the file and
// the reason, nothing is written after it, and what was written before stays.
TEST_F(DataPackExtractTest, AFailedWriteEndsTheExtraction) {
  struct Case {
    const char* name;
    void (*prepare)(const vtest::TempDir& dir);  // in the output directory out/
    const char* failed;                          // the file named, under out/
    const char* reason;
    std::vector<const char*> written;  // under out/, files that are there
    std::vector<const char*> absent;   // under out/, files that are not
  };
  const Case cases[] = {
      {"no data directory", [](const vtest::TempDir& dir) { fs::remove_all(dir / "out/data"); },
       "data/data00000.data", "No such file or directory",
       {"_header.csv", "_uncategorized.csv", "_usage.csv"}, {"data00000.ent1"}},
      {"a pipe for the first list",
       [](const vtest::TempDir& dir) { ASSERT_EQ(mkfifo((dir / "out/_header.csv").c_str(), 0600), 0); },
       "_header.csv", "it is a pipe, not a file", {}, {"_uncategorized.csv", "data/data00000.data"}},
      {"a directory for a raw dump",
       [](const vtest::TempDir& dir) { fs::create_directories(dir / "out/data/data00001.data"); },
       "data/data00001.data", "it is a directory", {"_usage.csv", "data/data00000.data", "data00000.ent1"},
       {"data/data00002.data"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_ / "out");
    DataPack pack;
    Load(pack, Container({}, 3));
    const std::string out = Out();
    c.prepare(dir_);
    CaptureStderr();
    const std::string printed = Printed([&] { EXPECT_FALSE(pack.ExtractAll(out.c_str(), false, false)); });
    EXPECT_EQ(vtest::StripAnsi(GetCapturedStderr()),
              "ERROR:Can't write file " + out + c.failed + ": " + c.reason + "\n");
    EXPECT_EQ(printed.find("Second pass"), std::string::npos) << printed;
    for (const char* name : c.written) EXPECT_TRUE(fs::is_regular_file(dir_ / (std::string("out/") + name))) << name;
    for (const char* name : c.absent) EXPECT_FALSE(fs::exists(dir_ / (std::string("out/") + name))) << name;
  }
  // A list whose directory does not exist says "failed." and ends the lists.
  DataPack pack;
  Load(pack, Container({}, 3));
  CaptureStderr();
  const std::string printed = Printed([&] { EXPECT_FALSE(pack.ExtractAll((dir_ / "none/").c_str(), false, true)); });
  GetCapturedStderr();
  EXPECT_NE(printed.find("Saving data pack header ... failed.\n"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("Saving uncategorized"), std::string::npos) << printed;
}

// What a 16-colour picture element extracts to on its own, at scale 1.
std::string ExtractedAlone(const vtest::TempDir& dir, const std::string& element) {
  DATA raw = vtest::RawItem(element);
  IMG3 picture(&raw);
  EXPECT_TRUE(picture.Decode());
  EXPECT_TRUE(picture.Extract((dir / "alone").c_str()));
  return vtest::ReadWholeFile(dir / "alone.bmp");
}

// A second-game container whose item 1 is the merge list of the given
// (target, source) pairs, with three 2 x 2 pictures from item `first` on,
// named by the entry table: two with pixels of colour 13, the marker, and one
// without. The items between the list and the pictures are no pictures.
std::string MergeContainer(const std::vector<std::pair<uint16_t, uint16_t>>& pairs, uint16_t first) {
  std::string list;
  for (const auto& [target, source] : pairs)
    for (uint16_t v : {target, source}) list += {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
  std::vector<EntrySpec> entries;
  for (uint8_t i = 0; i < 3; i++) entries.push_back({1, i, 1, 0, 0, 0, static_cast<uint16_t>(first + i)});
  std::vector<PackItem> items = {PackItem(vtest::EntryTableBytes(entries)), PackItem(list)};
  while (items.size() < first) items.push_back(PackItem({7, 7}));
  const std::vector<uint8_t> pictures[] = {{13, 1, 13, 2}, {13, 13, 6, 6}, {9, 9, 9, 9}};
  for (const std::vector<uint8_t>& colours : pictures)
    items.push_back(PackItem(vtest::SixteenColourElement(2, 2, colours)));
  return vtest::BuildPack(PackLayout::C, items);
}

TEST_F(DataPackExtractTest, TheSecondPassCompletesTheMergedPicturesAndWritesThemAgain) {
  // Pairs (target 3, source 4) and (target 4, source 5): picture 4 is
  // completed from 5 first, then 3 from the completed 4. Colour 13 marks the
  // pixels a picture takes from its source.
  DataPack pack;
  Load(pack, MergeContainer({{3, 4}, {4, 5}}, 3), DataMap::Generate(6, 3, 2));
  const std::string out = Out();
  std::string printed = Printed([&] { EXPECT_TRUE(pack.ExtractAll(out.c_str(), false, false)); });
  EXPECT_NE(printed.find("Second pass for merging intermediate images ...\n"
                         "Merging image (00000/00002) 00004 over 00003 ... merging ... merging ... done.\n"
                         "Merging image (00001/00002) 00005 over 00004 ... already merged ... done.\n"),
            std::string::npos)
      << printed;
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "out/data00003.bmp"),
            ExtractedAlone(dir_, vtest::SixteenColourElement(2, 2, {9, 1, 6, 2})));
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "out/data00004.bmp"),
            ExtractedAlone(dir_, vtest::SixteenColourElement(2, 2, {9, 9, 6, 6})));
}

TEST_F(DataPackExtractTest, APackWithAMergeListKeepsItsPicturesDecoded) {
  DataPack pack;
  ZFile file;
  vtest::LoadBytes(dir_, file, MergeContainer({{3, 4}}, 3));
  ASSERT_TRUE(pack.Read(&file));
  pack.UseDataMap(DataMap::Generate(6, 3, 2));
  pack.ReleaseDecodedUntilExtraction(true);
  Printed([&] { pack.DecodeAll(); });
  for (uint32_t i = 3; i < 6; i++) {
    auto* image = dynamic_cast<IMGX*>(pack.GetItem(i));
    ASSERT_NE(image, nullptr) << i;
    EXPECT_NE(image->GetPixels(), nullptr) << i;
  }
}

TEST_F(DataPackExtractTest, TheSecondPassWritesAMergedTargetOnceHoweverManyPairsNameIt) {
  // Pictures 2, 3 and 4; the pairs are (target, source). The first pair that
  // merges a target writes it; the others naming it tell that write's result.
  struct Case {
    const char* name;
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
    std::vector<std::string> lines;  // the second pass; the last one repeats to the end
    std::vector<uint8_t> picture3;   // the colours that picture 3 is written with
  };
  std::vector<std::pair<uint16_t, uint16_t>> same(16383, {2, 2});
  const Case cases[] = {
      {"target 2 in three pairs",
       {{2, 3}, {2, 4}, {3, 4}, {2, 3}},
       {"(00000/00004) 00003 over 00002 ... merging ... merging ... done.\n",
        "(00001/00004) 00004 over 00002 ... already merged ... done.\n",
        "(00002/00004) 00004 over 00003 ... already merged ... done.\n",
        "(00003/00004) 00003 over 00002 ... already merged ... done.\n"},
       {9, 9, 6, 6}},
      {"16383 pairs (2, 2)",
       same,
       {"(00000/16383) 00002 over 00002 ... merging ... done.\n",
        " 00002 over 00002 ... already merged ... done.\n"},
       {13, 13, 6, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataPack pack;
    Load(pack, MergeContainer(c.pairs, 2), DataMap::Generate(5, 3, 2));
    fs::remove_all(dir_ / "out");
    const std::string out = Out();

    CaptureStderr();
    std::string printed = Printed([&] { EXPECT_TRUE(pack.ExtractAll(out.c_str(), false, false)); });
    EXPECT_EQ(GetCapturedStderr(), "");
    const size_t second = printed.find("Second pass for merging intermediate images ...\n");
    ASSERT_NE(second, std::string::npos);
    std::vector<std::string> lines = vtest::SplitLines(printed.substr(second));
    ASSERT_EQ(lines.size(), c.pairs.size() + 1);
    for (size_t j = 0; j < c.pairs.size(); j++) {
      const std::string& expected = c.lines[std::min(j, c.lines.size() - 1)];
      ASSERT_NE((lines[j + 1] + "\n").find(expected), std::string::npos) << j << ": " << lines[j + 1];
    }
    EXPECT_EQ(vtest::ReadWholeFile(dir_ / "out/data00003.bmp"),
              ExtractedAlone(dir_, vtest::SixteenColourElement(2, 2, c.picture3)));
  }

  // A directory where picture 2 goes: its first write fails and ends the
  // extraction before picture 3 and before the second pass.
  DataPack pack;
  Load(pack, MergeContainer(cases[0].pairs, 2), DataMap::Generate(5, 3, 2));
  fs::remove_all(dir_ / "out");
  const std::string out = Out();
  fs::create_directories(dir_ / "out/data00002.bmp");
  CaptureStderr();
  std::string printed = Printed([&] { EXPECT_FALSE(pack.ExtractAll(out.c_str(), false, false)); });
  EXPECT_EQ(GetCapturedStderr(), "ERROR:Can't write file " + out + "data00002.bmp: it is a directory\n");
  EXPECT_EQ(printed.find("Second pass"), std::string::npos) << printed;
  EXPECT_FALSE(fs::exists(dir_ / "out/data00003.bmp"));
}

TEST_F(DataPackExtractTest, CaptionsComeOnlyFromTextsAndStayInsideTheirCategory) {
  GImage rgb;
  rgb.SetDimensions(2, 2);
  rgb.Fill(DM2PaletteColor(40));
  struct Case {
    const char* label;
    std::vector<EntrySpec> entries;
    std::string text;  // element 1; element 2 holds "First", element 3 a picture
    std::string directory;
  } cases[] = {
      {"creature", {{15, 3, 5, 0, 0, 0, 1}}, "Red Dragon", "Creatures/003_Red_Dragon"},
      {"item key", {{16, 7, 5, 24, 32, 0, 1}}, "Long Sword", "Weapons/007_Long_Sword"},
      {"separators", {{15, 3, 5, 0, 0, 0, 1}}, "../../x y", "Creatures/003_.._.._x_y"},
      {"controls", {{15, 3, 5, 0, 0, 0, 1}}, "a/b\\c\td\x7F", "Creatures/003_a_b_c_d_"},
      {"cut at 63", {{15, 3, 5, 0, 0, 0, 1}}, std::string(70, 'x'), "Creatures/003_" + std::string(59, 'x')},
      {"first key", {{15, 3, 5, 0, 16, 0, 1}, {15, 3, 5, 0, 0, 0, 2}}, "Second", "Creatures/003_First"},
      {"a picture", {{15, 3, 5, 0, 0, 0, 3}}, "unused", "Creatures/003"},
      {"past the end", {{15, 3, 5, 0, 0, 0, 9}}, "unused", "Creatures/003"},
      {"no caption category", {{14, 3, 5, 0, 0, 0, 1}}, "Door", "Doors/003"},
      {"creature key for an item", {{16, 7, 5, 0, 0, 0, 1}}, "Sword", "Weapons/007"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    DataPack pack;
    Load(pack, vtest::BuildPack(PackLayout::C, {PackItem(vtest::EntryTableBytes(c.entries)),
                                                PackItem(vtest::TextElement(c.text)),
                                                PackItem(vtest::TextElement("First")),
                                                PackItem(vtest::PictureElement(rgb))}));
    fs::remove_all(dir_ / "out");
    const std::string out = Out();
    Printed([&] { EXPECT_TRUE(pack.BuildStructure(out.c_str())); });
    const std::string category = c.directory.substr(0, c.directory.find('/'));
    EXPECT_EQ(Tree(dir_ / "out/PACK"), (std::vector<std::string>{category + "/", c.directory + "/"}));
  }
}

TEST_F(DataPackExtractTest, ScaleAndBackgroundGoOnlyToTheSixteenAndManyColourPictures) {
  // Element 1, named IMG7 by the attached map, is an image type but no
  // indexed-colour picture: it is drawn at its own size.
  DataMap* map = new DataMap(3);
  map->SetDataType(0, "ENT1");
  map->SetDataType(1, "IMG7");
  map->SetDataType(2, "RAW1");
  DataPack pack;
  Load(pack,
       vtest::BuildPack(PackLayout::C, {PackItem(vtest::EntryTableBytes({{1, 0, 1, 0, 0, 0, 2}})),
                                        PackItem({0x00, 0x02, 0x00, 0x01, 0x12, 0x34, 0x50, 0x10}),
                                        PackItem(vtest::SixteenColourElement(2, 1, {1, 2}))}),
       map);
  pack.iExtractionScale = 3;
  pack.bForceBackground = true;
  pack.iBackgroundColor = 0x00FF00;
  const std::string out = Out();
  std::string printed = Printed([&] { EXPECT_TRUE(pack.ExtractAll(out.c_str(), false, false)); });
  EXPECT_NE(printed.find("Extracting item 00001/00003 as IMG* ... done.\n"), std::string::npos) << printed;
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "out/data00001.bmp").size(), 54u + 8u);
  // 6 x 3 pixels, rows of 18 bytes padded to 20.
  EXPECT_EQ(vtest::ReadWholeFile(dir_ / "out/data00002.bmp").size(), 54u + 3u * 20u);
  auto* sixteen = dynamic_cast<IMGX*>(pack.GetItem(2));
  ASSERT_NE(sixteen, nullptr);
  EXPECT_EQ(sixteen->GetExtractionScale(), 3u);
  EXPECT_TRUE(sixteen->IsBackgroundForced());
  EXPECT_EQ(std::vector<uint32_t>(sixteen->GetBackgroundColor(), sixteen->GetBackgroundColor() + 3),
            (std::vector<uint32_t>{0, 255, 0}));
}

TEST_F(DataPackExtractTest, AlternateColoursFollowTheMapOfTheFirstGamePack) {
  // Every element is a 2 x 1 first-game picture; the map chosen by the item
  // count fixes the first picture of the colour rows.
  struct Case {
    uint32_t count;
    uint32_t base;
    int colorOfRow259;
  } cases[] = {{563, 0, 2}, {575, 234, 2}, {749, 372, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    DataPack pack;
    Load(pack, vtest::BuildPack(PackLayout::A, std::vector<PackItem>(c.count, PackItem({0, 2, 0, 1, 0x12, 0}))));
    fs::remove_all(dir_ / "out");
    const std::string out = Out();
    Printed([&] { EXPECT_TRUE(pack.ExtractAll(out.c_str(), false, false)); });
    auto colorOf = [&](uint32_t i) {
      auto* picture = dynamic_cast<IMGX*>(pack.GetItem(i));
      return picture != nullptr ? picture->GetAlternateColor() : -1;
    };
    EXPECT_EQ(colorOf(c.base), 7);
    EXPECT_EQ(colorOf(c.base + 1), 0);
    EXPECT_EQ(colorOf(c.base + 262), c.colorOfRow259);
    EXPECT_EQ(colorOf(c.base + 263), 1);
    if (c.base > 0) {
      EXPECT_EQ(colorOf(0), 0);
    }

    // A range stops at the end of the pack; one that starts past it is
    // refused.
    EXPECT_TRUE(pack.SetRangeAlternateDMColors(static_cast<int>(c.count) - 1, 10, 3));
    EXPECT_FALSE(pack.SetRangeAlternateDMColors(static_cast<int>(c.count), 1, 3));
    EXPECT_FALSE(pack.SetRangeAlternateDMColors(-1, 1, 3));
  }
}

}  // namespace
