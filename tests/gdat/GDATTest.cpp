/*
 * Checks a GDAT container from outside: numbered elements in slots, a table whose entries can
 * point at them by number, and the file written from both. Adding data takes the lowest free
 * number from 3 on, stores the bytes there and puts that number in an entry. Finalize fills
 * element 0 with the table and element 2 with the version text. Slots must exist first, through
 * Prepare or ReallocateData. The tests pin bytes, messages and results, and one runs the container
 * beside a plain model through hundreds of rounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "alibrary/ASound.h"
#include "core/GImage.h"
#include "core/ZFile.h"
#include "dungeon/GDATDM2Music.h"
#include "gdat/DataPack.h"
#include "gdat/ENT1.h"
#include "gdat/GDAT.h"
#include "gdat/GdatContainerTools.h"
#include "gdat/IMG3.h"
#include "gdat/IMG9.h"
#include "support/ComposedContainer.h"
#include "support/ContainerBuilder.h"
#include "support/MediaFiles.h"
#include "support/MemoryFile.h"
#include "support/TempDir.h"

namespace {

using vtest::Contains;
using vtest::ElementOf;
using vtest::Entry;
using vtest::EntriesOf;
using vtest::HexBytes;
using vtest::PrintedBy;
using vtest::StateOf;

const uint8_t kBlock[4] = {0xDE, 0xAD, 0xBE, 0xEF};

TEST(GDAT, NewContainer) {
  GDAT gdat;
  EXPECT_EQ(gdat.GetTargetPlatform(), 3);
  EXPECT_EQ(gdat.GetCapacity(), 0);
  EXPECT_EQ(gdat.GetElementCount(), 0);
  EXPECT_EQ(gdat.GetNextFreeID(), -1);
  EXPECT_EQ(gdat.GetUsageCounts(), nullptr);
  ASSERT_NE(gdat.GetEntryTable(), nullptr);
  EXPECT_EQ(gdat.GetEntryTable()->GetCapacity(), 30000);
  EXPECT_EQ(gdat.GetEntryTable()->GetCount(), 0);
}

TEST(GDAT, VersionTextOfTheProgramsVersion) {
  GDAT::SetVersionInfo(1, 5, "beta");
  EXPECT_EQ(GDAT::GetVersionText(), "Vornak (v 1.05beta)");
  GDAT::SetVersionInfo(0, 90, nullptr);
  EXPECT_EQ(GDAT::GetVersionText(), "Vornak (v 0.90)");
  // SetVersionInfo changes static state, so the program's version is put back here; otherwise 0.90
  // would stay in force for whatever runs next.
  vtest::UseProgramVersion();
  EXPECT_EQ(GDAT::GetVersionText(), vtest::ProgramVersionText());
}

TEST(GDAT, ComposesAndWritesTheSmallContainer) {
  GDAT gdat;
  vtest::Printed printed = PrintedBy([&] { ASSERT_TRUE(vtest::ComposeSmallContainer(gdat)); });
  EXPECT_TRUE(Contains(printed.out, "Encoding image 16 * 8 ... done.\n")) << printed.out;
  EXPECT_TRUE(Contains(printed.out, "Encoding sound (100)... done.\n")) << printed.out;
  EXPECT_EQ(printed.err, "");
  EXPECT_EQ(EntriesOf(gdat), (std::vector<Entry>{{1, 0, 1, 0, 0, 0, 3}, {1, 0, 2, 0, 0, 0, 4},
                                                 {1, 0, 8, 0, 0, 0, 5}}));

  const std::string bytes = vtest::WrittenBytes(gdat);
  ASSERT_EQ(bytes.size(), 345u);
  // The header is low byte first: 05 80, the element count 6, a four-byte size for element 0 (0x2C
  // = 44), then two-byte sizes for elements 1 to 5 (0, 23, 152, 104, 4). That makes 2 + 2 + 4 + 5
  // * 2 = 18 bytes, and with the element sizes 345 in all.
  EXPECT_EQ(bytes.substr(0, 18), HexBytes("05 80 06 00 2C 00 00 00 00 00 17 00 98 00 68 00 04 00"));
  // The table is 4 + 16 + 3 * 8 = 44 bytes. An entry is six key bytes and then its value high byte
  // first, 00 03 for element 3, the reverse of the header's byte order.
  const std::string table = HexBytes("80 01 00 03") + std::string(reinterpret_cast<const char*>(ENT1::vQxigirf), 16) +
                            HexBytes("01 00 01 00 00 00 00 03 01 00 02 00 00 00 00 04 01 00 08 00 00 00 00 05");
  EXPECT_EQ(bytes.substr(18, 44), table);
  EXPECT_EQ(bytes.substr(62, 23), std::string(vtest::ProgramVersionText()) + '\0');
  EXPECT_EQ(bytes.substr(345 - 4), HexBytes("DE AD BE EF"));

  // Finalised and written again: the same bytes.
  ASSERT_TRUE(gdat.Finalize());
  EXPECT_EQ(vtest::WrittenBytes(gdat), bytes);

  // Written to a file, the pack reader reads it back.
  vtest::TempDir dir;
  ZFile out;
  ASSERT_TRUE(gdat.Write(&out));
  ASSERT_TRUE(out.WriteFile((dir / "c.dat").c_str()));
  EXPECT_EQ(vtest::ReadWholeFile(dir / "c.dat"), bytes);
  ZFile in;
  ASSERT_TRUE(in.ReadFile((dir / "c.dat").c_str(), true));
  DataPack pack;
  ASSERT_TRUE(pack.Read(&in));
  EXPECT_EQ(pack.GetPackFormat(), 3u);
  // Element 1 is empty and still counts: items 0 to 5 make 6.
  EXPECT_EQ(pack.GetItemCount(), 6u);
}

TEST(GDAT, SixteenColourPlatformStoresTheColourMappedPicture) {
  vtest::UseProgramVersion();
  GDAT gdat;
  gdat.Prepare(16);
  // The platform has to be set before the picture is added, since AddImage chooses the encoding at
  // that moment.
  gdat.SetTargetPlatform(9);
  std::unique_ptr<GImage> picture = vtest::PaletteColumnsPicture();
  vtest::Printed printed = PrintedBy([&] { ASSERT_TRUE(gdat.AddImage(picture.get(), 1, 0, 0, 0, 0)); });
  EXPECT_TRUE(Contains(printed.out, "Encoding image 16 * 8 (16c)... done.\n")) << printed.out;
  // Header, three local-colour bytes, one byte a pixel, the colour map.
  ASSERT_EQ(gdat.GetElementSize(3), 7u + 128u + 16u);
  DATA raw(gdat.GetElementData(3), gdat.GetElementSize(3));
  IMG3 decoded(&raw);
  ASSERT_TRUE(decoded.Decode());
  EXPECT_EQ(decoded.GetColorMapFlag(), 1u);
  // Column x holds 17 * x, up to 255 at x = 15. Bare 4-bit colour numbers would end at 15, so the
  // full values have to come back from the stored element.
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 16; x++) ASSERT_EQ(decoded.GetPixels()[y * 16 + x], 17 * x) << x << "," << y;
}

TEST(GDAT, FirstNumbersAreThreeFourAndFiveWhateverZeroToTwoHold) {
  GDAT gdat;
  gdat.Prepare(4096);
  for (int id = 0; id < 3; id++) ASSERT_TRUE(gdat.AddElement(id, kBlock, 4));
  for (int expected = 3; expected <= 5; expected++) {
    ASSERT_TRUE(gdat.AddDataNeutral(kBlock, 4, 2, expected, 8, 0, 0, 0));
    // After an add, GetNextFreeID gives the number that add took, not the one to come.
    EXPECT_EQ(gdat.GetNextFreeID(), expected);
    EXPECT_EQ(std::get<6>(EntriesOf(gdat).back()), expected);
  }
}

TEST(GDAT, AddElementSetsTheElementCount) {
  GDAT gdat;
  gdat.Prepare(10);
  ASSERT_TRUE(gdat.AddElement(4, kBlock, 2));
  // The count is the highest stored number plus one, not how many slots are filled: 4 gives 5, 5
  // gives 6, and storing 2 later leaves it at 6.
  EXPECT_EQ(gdat.GetElementCount(), 5);
  ASSERT_TRUE(gdat.AddElement(5, kBlock, 4));
  EXPECT_EQ(gdat.GetElementCount(), 6);
  ASSERT_TRUE(gdat.AddElement(2, kBlock, 4));
  EXPECT_EQ(gdat.GetElementCount(), 6);
  // Replaced in place; the bytes are a copy of the caller's.
  uint8_t mine[3] = {1, 2, 3};
  ASSERT_TRUE(gdat.AddElement(5, mine, 3));
  mine[0] = 9;
  EXPECT_EQ(ElementOf(gdat, 5), HexBytes("01 02 03"));
  // Refused: no data, no size, a number outside the slots.
  const vtest::ContainerState before = StateOf(gdat);
  EXPECT_FALSE(gdat.AddElement(6, nullptr, 4));
  EXPECT_FALSE(gdat.AddElement(6, kBlock, 0));
  EXPECT_FALSE(gdat.AddElement(6, kBlock, -1));
  EXPECT_FALSE(gdat.AddElement(-1, kBlock, 4));
  EXPECT_FALSE(gdat.AddElement(10, kBlock, 4));
  EXPECT_TRUE(StateOf(gdat) == before);
}

TEST(GDAT, ElementsAboveTheSixteenBitSizeAreRefusedButTheTableIsNot) {
  GDAT gdat;
  gdat.Prepare(8);
  // 65536 does not fit the two-byte size that elements from 1 on have in the file header. Element
  // 0 has a four-byte size there, so the same block is accepted for it.
  std::vector<uint8_t> big(65536, 7);
  vtest::Printed printed = PrintedBy([&] { EXPECT_FALSE(gdat.AddElement(1, big.data(), 65536)); });
  EXPECT_EQ(printed.err, "ERROR:GDAT: element 1 is 65536 bytes (max 65535)\n");
  EXPECT_TRUE(gdat.AddElement(1, big.data(), 65535));
  EXPECT_TRUE(gdat.AddElement(0, big.data(), 65536));
  EXPECT_EQ(gdat.GetElementSize(0), 65536u);
}

TEST(GDAT, VersionStringIsKeptUnlessForced) {
  GDAT gdat;
  // Without slots there is no place for element 2, so the text is refused until Prepare has run.
  EXPECT_FALSE(gdat.PutVersionString("X", false));
  gdat.Prepare(8);
  EXPECT_TRUE(gdat.PutVersionString("first", false));
  EXPECT_EQ(ElementOf(gdat, 2), std::string("first") + '\0');
  EXPECT_FALSE(gdat.PutVersionString("second", false));
  EXPECT_EQ(ElementOf(gdat, 2), std::string("first") + '\0');
  EXPECT_TRUE(gdat.PutVersionString("second", true));
  EXPECT_EQ(ElementOf(gdat, 2), std::string("second") + '\0');
  // Finalize keeps a version text that is there.
  gdat.Finalize();
  EXPECT_EQ(ElementOf(gdat, 2), std::string("second") + '\0');
}

TEST(GDAT, AddOrReplaceKeepsTheOldElementAndPointsTheEntryAtANewOne) {
  GDAT gdat;
  gdat.Prepare(16);
  ASSERT_TRUE(gdat.AddOrReplaceDataNeutral(kBlock, 2, 7, 1, 8, 0, 0, 0));
  ASSERT_TRUE(gdat.AddOrReplaceDataNeutral(kBlock + 2, 2, 7, 1, 8, 0, 0, 0));
  // The entry moved from number 3 to 4 while element 3 stays stored with no entry on it, so a
  // replacement uses up a number.
  EXPECT_EQ(EntriesOf(gdat), (std::vector<Entry>{{7, 1, 8, 0, 0, 0, 4}}));
  EXPECT_EQ(ElementOf(gdat, 3), HexBytes("DE AD"));
  EXPECT_EQ(ElementOf(gdat, 4), HexBytes("BE EF"));
  // Null data: nothing happens, and that is no failure.
  EXPECT_TRUE(gdat.AddOrReplaceDataNeutral(nullptr, 2, 7, 2, 8, 0, 0, 0));
  EXPECT_EQ(EntriesOf(gdat).size(), 1u);

  // A plain entry: its value set, or the entry added.
  ASSERT_TRUE(gdat.AddOrReplaceEntry(0x1234, 7, 1, 11, 0, 0, 0));
  ASSERT_TRUE(gdat.AddOrReplaceEntry(0x4321, 7, 1, 11, 0, 0, 0));
  // Category 0x107 is cut to eight bits, 7, and e3 = 1 makes this another key, so a third entry is
  // added instead of a value being replaced. For type 11 the value is kept as given and takes no
  // element.
  ASSERT_TRUE(gdat.AddOrReplaceEntry(0x0102, 0x107, 1, 11, 0, 0, 1));
  EXPECT_EQ(EntriesOf(gdat), (std::vector<Entry>{{7, 1, 8, 0, 0, 0, 4},
                                                 {7, 1, 11, 0, 0, 0, 0x4321},
                                                 {7, 1, 11, 0, 0, 1, 0x0102}}));
}

TEST(GDAT, MusicOfAMusicListUnderItsOwnKey) {
  vtest::TempDir dir;
  std::string midi(3000, '\0');
  for (size_t i = 0; i < midi.size(); i++) midi[i] = static_cast<char>(i * 7);
  vtest::WriteWholeFile(dir / "theme.mid", midi);
  const std::string list = "<music>\n<path>" + dir.path() + "</path>\n<file>theme.mid</file>\n</music>\n";
  std::unique_ptr<ZFile> listFile = vtest::FileOf(list);
  GDATDM2Music music;
  ASSERT_TRUE(music.Load(listFile.get()));

  GDAT gdat;
  gdat.Prepare(16);
  ASSERT_TRUE(gdat.AddData(&music, 7));
  // The 7 passed to AddData comes back as the index; the rest of the key is not the caller's
  // choice.
  EXPECT_EQ(EntriesOf(gdat), (std::vector<Entry>{{4, 7, 3, 0, 2, 0, 3}}));
  EXPECT_EQ(ElementOf(gdat, 3), midi);

  GDATDM2Music none;
  EXPECT_FALSE(gdat.AddData(&none, 8));
  EXPECT_FALSE(gdat.AddData(nullptr, 8));
  EXPECT_EQ(EntriesOf(gdat).size(), 1u);
}

// Every refused add returns false and adds nothing: no entry, no element.
TEST(GDAT, RefusedAddsAddNothing) {
  // One way to get an add refused. setUp brings a fresh container into the state that causes it
  // and is null when none is needed; add makes the call under test and returns its result.
  struct Case {
    const char* name;
    std::function<void(GDAT&)> setUp;
    std::function<bool(GDAT&)> add;
    const char* message;  // on standard error, "" for none
  };
  // Static, so that a lambda without a capture can use it. At 320 * 200 the picture encodes to
  // 72008 bytes, above the 65535 limit, so the refusal comes from storing the element, after the
  // encoding.
  static std::unique_ptr<GImage> wide;
  wide = std::make_unique<GImage>();
  wide->SetDimensions(320, 200);
  auto fill = [](GDAT& g) {
    // Takes numbers 3 to 4095 of the 4096 slots. Index and e1 share i between them, 300 giving
    // index 44 and e1 1, so no two keys are equal.
    for (int i = 3; i < 4096; i++) ASSERT_TRUE(g.AddDataNeutral(kBlock, 1, 9, i & 0xFF, 8, i >> 8, 0, 0));
  };
  const Case cases[] = {
      {"no free number", fill, [](GDAT& g) { return g.AddDataNeutral(kBlock, 4, 1, 2, 8, 0, 0, 0); },
       "ERROR:No free ID? What do I do?\n"},
      {"no free number, replace", fill,
       [](GDAT& g) { return g.AddOrReplaceDataNeutral(kBlock, 4, 9, 0, 8, 0, 0, 0); },
       "ERROR:No free ID? What do I do?\n"},
      {"no free number, picture", fill,
       [](GDAT& g) {
         auto p = vtest::PaletteColumnsPicture();
         return g.AddImage(p.get(), 1, 0, 0, 0, 0);
       },
       "ERROR:No free ID? What do I do?\n"},
      {"size 0", nullptr, [](GDAT& g) { return g.AddDataNeutral(kBlock, 0, 1, 2, 8, 0, 0, 0); }, ""},
      {"null data", nullptr, [](GDAT& g) { return g.AddDataNeutral(nullptr, 4, 1, 2, 8, 0, 0, 0); }, ""},
      {"table full",
       [](GDAT& g) {
         // Room for two entries, both used, leaves free slots but no entry for the third add. Its
         // data must then not stay behind as an element that nothing points at.
         g.GetEntryTable()->Prepare(2);
         ASSERT_TRUE(g.AddDataNeutral(kBlock, 4, 1, 0, 8, 0, 0, 0));
         ASSERT_TRUE(g.AddDataNeutral(kBlock, 4, 1, 1, 8, 0, 0, 0));
       },
       [](GDAT& g) { return g.AddDataNeutral(kBlock, 4, 1, 2, 8, 0, 0, 0); }, "ERROR:GDAT: entry table is full\n"},
      {"table full, plain entry", [](GDAT& g) { g.GetEntryTable()->Prepare(0); },
       [](GDAT& g) { return g.AddOrReplaceEntry(5, 1, 2, 11, 0, 0, 0); }, "ERROR:GDAT: entry table is full\n"},
      {"picture too large for the layout", nullptr,
       [](GDAT& g) { return g.AddImage(wide.get(), 1, 0, 0, 0, 0); },
       "ERROR:GDAT: element 3 is 72008 bytes (max 65535)\n"},
      {"picture too large for 16 colours", [](GDAT& g) { g.SetTargetPlatform(9); },
       [](GDAT& g) {
         GImage huge;
         huge.SetDimensions(321, 2);
         return g.AddImage(&huge, 1, 0, 0, 0, 0);
       },
       "ERROR:IMG3:"},
      {"null picture", nullptr, [](GDAT& g) { return g.AddImage(nullptr, 1, 0, 0, 0, 0); }, ""},
      {"sound at rate 0", nullptr,
       [](GDAT& g) {
         ASound sound;
         const uint8_t samples[3] = {1, 2, 3};
         sound.Set(samples, 3, 0);
         return g.AddSound(&sound, 1, 0, 0, 0, 0);
       },
       "ERROR:SND6:"},
      {"null sound", nullptr, [](GDAT& g) { return g.AddSound(nullptr, 1, 0, 0, 0, 0); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GDAT gdat;
    gdat.Prepare(4096);
    // The number search answers 0 when nothing is free. An add that took this for a number would
    // overwrite element 0, so it gets known bytes that are checked again after the call.
    ASSERT_TRUE(gdat.AddElement(0, kBlock, 4));
    if (c.setUp) c.setUp(gdat);
    const vtest::ContainerState before = StateOf(gdat);
    // Starts as true so that an add that never ran could not pass as refused.
    bool added = true;
    vtest::Printed printed = PrintedBy([&] { added = c.add(gdat); });
    EXPECT_FALSE(added);
    EXPECT_TRUE(StateOf(gdat) == before);
    EXPECT_EQ(ElementOf(gdat, 0), HexBytes("DE AD BE EF"));
    // An empty message needs its own branch: a search for empty text succeeds on any output, so an
    // unexpected error would go unnoticed.
    if (*c.message == '\0') {
      EXPECT_EQ(printed.err, "");
    } else {
      EXPECT_TRUE(Contains(printed.err, c.message)) << printed.err;
    }
  }
  wide.reset();
}

TEST(GDAT, FillingEveryNumberThenRefusing) {
  GDAT gdat;
  gdat.Prepare(4096);
  // 4096 slots less the numbers 0 to 2 leave 4093 adds: i = 0 gets number 3, and i = 4092, with
  // index 252 and e1 15, gets 4095.
  for (int i = 0; i < 4093; i++) ASSERT_TRUE(gdat.AddDataNeutral(kBlock, 1, 9, i & 0xFF, 8, i >> 8, 0, 0));
  EXPECT_EQ(gdat.GetElementCount(), 4096);
  EXPECT_EQ(std::get<6>(EntriesOf(gdat).front()), 3);
  EXPECT_EQ(std::get<6>(EntriesOf(gdat).back()), 4095);
  vtest::Printed printed = PrintedBy([&] { EXPECT_FALSE(gdat.AddDataNeutral(kBlock, 1, 9, 0, 8, 99, 0, 0)); });
  EXPECT_EQ(printed.err, "ERROR:No free ID? What do I do?\n");
  EXPECT_EQ(EntriesOf(gdat).size(), 4093u);
  PrintedBy([&] { EXPECT_EQ(gdat.SearchNextAvailableID(), 0); });
  // More slots make room again.
  ASSERT_TRUE(gdat.ReallocateData(4097));
  // The search had already run to the end and failed, and must still find the one new slot.
  EXPECT_EQ(gdat.SearchNextAvailableID(), 4096);
}

TEST(GDAT, ARefusedNumberGoesToTheNextAdd) {
  GDAT gdat;
  gdat.Prepare(16);
  ASSERT_TRUE(gdat.AddDataNeutral(kBlock, 4, 1, 0, 8, 0, 0, 0));
  EXPECT_FALSE(gdat.AddDataNeutral(kBlock, 0, 1, 1, 8, 0, 0, 0));
  EXPECT_EQ(EntriesOf(gdat).size(), 1u);
  ASSERT_TRUE(gdat.AddDataNeutral(kBlock, 4, 1, 2, 8, 0, 0, 0));
  // 4 and not 5: the add refused for its size of 0 used up no number.
  EXPECT_EQ(std::get<6>(EntriesOf(gdat).back()), 4);
  // A number taken by a direct store is passed over.
  ASSERT_TRUE(gdat.AddElement(5, kBlock, 1));
  ASSERT_TRUE(gdat.AddDataNeutral(kBlock, 4, 1, 3, 8, 0, 0, 0));
  EXPECT_EQ(std::get<6>(EntriesOf(gdat).back()), 6);
}

TEST(GDAT, ReallocateKeepsElementsAndPrepareStartsAgain) {
  GDAT gdat;
  vtest::Printed printed = PrintedBy([&] { EXPECT_EQ(gdat.SearchNextAvailableID(), 0); });
  EXPECT_EQ(printed.err, "ERROR:No free ID? What do I do?\n");
  gdat.ReallocateData(5);
  ASSERT_TRUE(gdat.AddElement(4, kBlock, 4));
  // Asking for fewer slots changes nothing; element 4 would not fit in 3 slots and is kept.
  gdat.ReallocateData(3);
  EXPECT_EQ(gdat.GetCapacity(), 5);
  gdat.ReallocateData(10);
  EXPECT_EQ(gdat.GetCapacity(), 10);
  EXPECT_EQ(ElementOf(gdat, 4), HexBytes("DE AD BE EF"));
  // Searching reserves nothing. The add below fills the gap at 3, under element 4, so the count
  // stays at 4 + 1 = 5.
  EXPECT_EQ(gdat.SearchNextAvailableID(), 3);
  ASSERT_TRUE(gdat.AddDataNeutral(kBlock, 4, 1, 0, 8, 0, 0, 0));
  EXPECT_EQ(gdat.GetElementCount(), 5);
  // Unlike ReallocateData, Prepare drops elements, entries and the search position, so it has to
  // come before the data.
  gdat.Prepare(6);
  EXPECT_EQ(gdat.GetCapacity(), 6);
  EXPECT_EQ(gdat.GetElementCount(), 0);
  EXPECT_EQ(gdat.GetNextFreeID(), -1);
  EXPECT_EQ(ElementOf(gdat, 4), "");
  EXPECT_EQ(EntriesOf(gdat).size(), 0u);
  EXPECT_EQ(gdat.SearchNextAvailableID(), 3);
}

TEST(GDAT, FinalizeDropsTrailingEmptyElements) {
  GDAT gdat;
  gdat.Prepare(10);
  for (int id = 3; id <= 6; id++) ASSERT_TRUE(gdat.AddElement(id, kBlock, 4));
  gdat.Finalize();
  EXPECT_EQ(gdat.GetElementCount(), 7);
  const std::string bytes = vtest::WrittenBytes(gdat);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(0, 4), HexBytes("05 80 07 00"));

  GDAT none;
  none.Prepare(5);
  none.Finalize();
  // Element 0 (the table) and 2 (the version text) are stored.
  EXPECT_EQ(none.GetElementCount(), 3);
}

TEST(GDAT, NothingToWrite) {
  GDAT gdat;
  // Finalize succeeds without slots but stores neither the table nor a version text, so the count
  // stays 0.
  ASSERT_TRUE(gdat.Finalize());
  EXPECT_EQ(gdat.GetElementCount(), 0);
  ZFile out;
  vtest::Printed printed = PrintedBy([&] { EXPECT_FALSE(gdat.Write(&out)); });
  EXPECT_EQ(printed.err, "ERROR:GDAT: no elements to write\n");
  out.EndWrite();
  EXPECT_EQ(out.GetLength(), 0u);
  EXPECT_FALSE(gdat.Write(nullptr));
}

TEST(GDAT, UsageCounts) {
  GDAT gdat;
  gdat.Prepare(8);
  ASSERT_TRUE(gdat.AddElement(3, kBlock, 4));
  ASSERT_TRUE(gdat.AddElement(5, kBlock, 4));
  // The first argument is the value. Types 8 and 1 hold element numbers, so element 3 is counted
  // twice; type 11 holds a plain value, so its 5 does not count for element 5.
  gdat.AddOrReplaceEntry(3, 1, 0, 8, 0, 0, 0);
  gdat.AddOrReplaceEntry(3, 1, 1, 1, 0, 0, 0);
  gdat.AddOrReplaceEntry(5, 1, 2, 11, 0, 0, 0);  // no element number
  gdat.AddOrReplaceEntry(9, 7, 3, 2, 0, 0, 0);   // beyond the elements
  // The entry with 9 is reported and skipped, and the build still returns true. The highest
  // element is 5, so the message shows a count of 6.
  vtest::Printed printed = PrintedBy([&] { EXPECT_TRUE(gdat.BuildUsageStats()); });
  EXPECT_EQ(printed.err, "ERROR: 9 > 6 (cat = 7 | type = 2)\n");
  const uint16_t* usage = gdat.GetUsageCounts();
  ASSERT_NE(usage, nullptr);
  EXPECT_EQ((std::vector<uint16_t>(usage, usage + 6)), (std::vector<uint16_t>{0, 0, 0, 2, 0, 0}));

  // The count stops at 65000.
  GDAT many;
  many.Prepare(8);
  ASSERT_TRUE(many.AddElement(3, kBlock, 4));
  ASSERT_TRUE(many.GetEntryTable()->Extend(65535));
  // Category and index together carry i, so the keys differ and nothing is replaced: i = 65000
  // gives category 232 and index 253. All these entries name element 3, one more than the counter
  // goes up to.
  for (int i = 0; i < 65001; i++) ASSERT_TRUE(many.AddOrReplaceEntry(3, i & 0xFF, i >> 8, 7, 0, 0, 0));
  ASSERT_TRUE(many.BuildUsageStats());
  EXPECT_EQ(many.GetUsageCounts()[3], 65000);
}

// The key index and the resumed number search against the plain scans of
// the table and the slots, through adds, replacements, plain entries, a
// comparison (which sorts the table), a flush and a merge.
TEST(GDAT, KeyIndexAndNumberSearchAgreeWithThePlainScans) {
  GDAT gdat;
  gdat.Prepare(2000);
  // What the table should hold, in table order. A key may occur more than once, as AddDataNeutral
  // appends without looking for an old entry.
  std::vector<tEntryData> model;
  // The number the next add should take, found by a fresh scan; 0 means none is free, as with
  // SearchNextAvailableID.
  auto firstFree = [&gdat] {
    for (int id = 3; id < gdat.GetCapacity(); id++)
      if (gdat.GetElementSize(id) == 0 && gdat.GetElementData(id) == nullptr) return id;
    return 0;
  };
  // Gives the first entry with the key, so a replacement is expected to hit the earliest of
  // several equal keys. The pointer goes into the vector and may be void after a push_back.
  auto modelFind = [&model](const tEntryData& key) -> tEntryData* {
    for (tEntryData& e : model)
      if (e.category == key.category && e.index == key.index && e.type == key.type && e.e1 == key.e1 &&
          e.e2 == key.e2 && e.e3 == key.e3)
        return &e;
    return nullptr;
  };
  auto checkTable = [&] {
    ASSERT_EQ(gdat.GetEntryTable()->GetCount(), model.size());
    for (size_t i = 0; i < model.size(); i++)
      ASSERT_EQ(vtest::EntryOf(*gdat.GetEntryTable()->GetEntry(i)), vtest::EntryOf(model[i])) << i;
  };
  // A fixed seed and its own generator repeat the same rounds on any platform; results run from 0
  // to 32767.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  auto step = [&](int round) {
    // Braces fix the order of the next() calls from left to right. There are 4 * 6 * 2 * 3 = 144
    // possible keys, so hundreds of rounds keep meeting old ones.
    const tEntryData key{static_cast<uint8_t>(next() % 4), static_cast<uint8_t>(next() % 6),
                         static_cast<uint8_t>(next() % 3 == 0 ? 11 : 8), static_cast<uint8_t>(next() % 3), 0, 0,
                         0};
    const uint8_t data[2] = {static_cast<uint8_t>(round), static_cast<uint8_t>(round >> 8)};
    tEntryData* found = modelFind(key);
    if (key.type == 11) {
      const uint16_t value = static_cast<uint16_t>(round);
      ASSERT_TRUE(gdat.AddOrReplaceEntry(value, key.category, key.index, key.type, key.e1, key.e2, key.e3));
      if (found != nullptr) {
        found->value = value;
      } else {
        model.push_back(key);
        model.back().value = value;
      }
      return;
    }
    // Has to be worked out before the add, which fills this slot.
    const int expected = firstFree();
    // Even rounds replace and odd rounds append, even when the key exists; clearing found below
    // makes the model append as well.
    const bool replace = round % 2 == 0;
    if (replace) {
      ASSERT_TRUE(gdat.AddOrReplaceDataNeutral(data, 2, key.category, key.index, key.type, key.e1, 0, 0));
    } else {
      ASSERT_TRUE(gdat.AddDataNeutral(data, 2, key.category, key.index, key.type, key.e1, 0, 0));
      found = nullptr;
    }
    EXPECT_EQ(ElementOf(gdat, expected), std::string(reinterpret_cast<const char*>(data), 2));
    if (found != nullptr) {
      // The entry keeps its place and gets the new number. The old element stays in its slot, so
      // firstFree goes on passing over it.
      found->value = static_cast<uint16_t>(expected);
    } else {
      model.push_back(key);
      model.back().value = static_cast<uint16_t>(expected);
    }
  };
  for (int round = 0; round < 300; round++) {
    step(round);
    // If 10 is the first free number, this fills 11: the next add takes 10, and the one after it
    // must jump over 11.
    if (round % 50 == 0) gdat.AddElement(firstFree() + 1, kBlock, 1);  // a gap the search must skip
  }
  checkTable();

  // Sorted by a comparison: the same entries in the new order (entries of
  // one key in either order), which the index then follows.
  ZFile report;
  gdat.CompareWith(&gdat, &report);
  // Equal keys may end up in either order, so the value breaks the tie. Both lists are sorted this
  // way before they are compared, which shows that no entry was lost or changed.
  auto byKeyAndValue = [](const tEntryData& a, const tEntryData& b) {
    const int order = ENT1_CompareEntries(&a, &b);
    return order != 0 ? order < 0 : a.value < b.value;
  };
  std::vector<tEntryData> sorted(gdat.GetEntryTable()->GetEntries(),
                                 gdat.GetEntryTable()->GetEntries() + gdat.GetEntryTable()->GetCount());
  for (size_t i = 1; i < sorted.size(); i++) ASSERT_LE(ENT1_CompareEntries(&sorted[i - 1], &sorted[i]), 0);
  std::vector<tEntryData> a = model;
  std::vector<tEntryData> b = sorted;
  std::sort(a.begin(), a.end(), byKeyAndValue);
  std::sort(b.begin(), b.end(), byKeyAndValue);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); i++) ASSERT_EQ(vtest::EntryOf(a[i]), vtest::EntryOf(b[i]));
  // The model takes over the table's own order, since a later replacement must hit whichever of
  // several equal keys now comes first.
  model = sorted;
  for (int round = 300; round < 400; round++) step(round);
  checkTable();

  // Flushed: the flushed keys are gone from the index.
  gdat.FlushCategory(2);
  // A flushed entry stays in the table with category 0xFF and its e values and value at 0, index
  // and type unchanged. The count does not shrink, and later rounds that draw category 2 start
  // with new entries.
  for (tEntryData& e : model) {
    if (e.category != 2) continue;
    e.category = 0xFF;
    e.e1 = e.e2 = e.e3 = 0;
    e.value = 0;
  }
  for (int round = 400; round < 500; round++) step(round);
  checkTable();

  // Merged into another container: every entry found again there.
  GDAT other;
  other.Prepare(100);
  // The rounds can draw this key too, so the merge can meet an entry that is already there.
  ASSERT_TRUE(other.AddDataNeutral(kBlock, 4, 0, 0, 8, 0, 0, 0));
  ASSERT_TRUE(other.AddMerge(&gdat, false));
  // A key added twice here: the later entry's element replaced the
  // earlier one's there.
  std::map<uint64_t, tEntryData> last;
  // The six key bytes are packed into one number: category 1, index 2, type 8 and e1 1 give
  // 0x010208010000. Assigning over an earlier entry leaves the last one in table order.
  for (const tEntryData& e : model) {
    last[static_cast<uint64_t>(e.category) << 40 | static_cast<uint64_t>(e.index) << 32 | e.type << 24 | e.e1 << 16 |
         e.e2 << 8 | e.e3] = e;
  }
  for (const auto& [key, e] : last) {
    if (e.category == 0xFF) continue;
    const tEntryData* there = other.GetEntryTable()->SearchEntry(e.category, e.index, e.type, e.e1, e.e2, e.e3);
    ASSERT_NE(there, nullptr);
    // Element numbers may differ between the two containers, so item types are compared by the
    // bytes behind the number and other types by the value itself.
    if (ENT1::IsItemType(e.type)) {
      EXPECT_EQ(ElementOf(other, there->value), ElementOf(gdat, e.value));
    } else {
      EXPECT_EQ(there->value, e.value);
    }
  }
}

TEST(GDAT, CompareWithACopyOfItself) {
  GDAT built;
  PrintedBy([&] { ASSERT_TRUE(vtest::ComposeSmallContainer(built)); });
  const std::string bytes = vtest::WrittenBytes(built);
  GDAT master;
  GDAT copy;
  ASSERT_TRUE(vtest::LoadContainer(master, bytes));
  ASSERT_TRUE(vtest::LoadContainer(copy, bytes));

  ZFile report;
  // The result is false for equal containers as well as for a null argument, so the outcome has to
  // be read from the report.
  EXPECT_FALSE(master.CompareWith(&copy, &report));
  report.EndWrite();
  std::vector<std::string> lines = vtest::SplitLines(vtest::BytesOf(report));
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "GDAT COMPARISON");
  EXPECT_TRUE(Contains(lines[1], " (master)"));
  EXPECT_TRUE(Contains(vtest::BytesOf(report), "#DATA\t00006 | 00006\n"));
  EXPECT_TRUE(Contains(vtest::BytesOf(report), "#ENT 00003 | 00003\n"));
  // No entry points at the version text, hence the count of 000 beside its 23 bytes.
  EXPECT_TRUE(Contains(vtest::BytesOf(report), "#00002 -- CNT: 000 | 000 -- SZ: 00023 | 00023\n"));
  int entryLines = 0;
  for (const std::string& line : lines) {
    if (line.rfind("# C", 0) != 0) continue;
    entryLines++;
    EXPECT_FALSE(Contains(line, "----")) << line;
  }
  EXPECT_EQ(entryLines, 3);
  EXPECT_TRUE(Contains(vtest::BytesOf(report), "# C01 I00 T(img) E00-00-00 V0003 | V0003 || S00000 | S00000\n"));

  // An entry only the master has, and one of a type beyond the names.
  ASSERT_TRUE(master.AddOrReplaceEntry(5, 1, 0, 7, 0, 0, 0));
  // The two entries have different keys, so each gets its own line, with dashes for the side that
  // lacks it. Values print in hexadecimal, 0x10 as V0010.
  ASSERT_TRUE(copy.AddOrReplaceEntry(0x10, 2, 0, 200, 0, 0, 0));
  ZFile second;
  master.CompareWith(&copy, &second);
  second.EndWrite();
  const std::string text = vtest::BytesOf(second);
  EXPECT_TRUE(Contains(text, "# C01 I00 T(rw7) E00-00-00 V0005 | V---- || S00000 | S-----\n")) << text;
  EXPECT_TRUE(Contains(text, "# C02 I00 T(?\?\?) E00-00-00 V---- | V0010 || S----- | S00000\n")) << text;

  // Without another container the report is its header only.
  ZFile alone;
  EXPECT_FALSE(master.CompareWith(nullptr, &alone));
  alone.EndWrite();
  EXPECT_EQ(vtest::SplitLines(vtest::BytesOf(alone)).size(), 4u);
  EXPECT_FALSE(master.CompareWith(&copy, nullptr));
}

TEST(GDAT, CompareListsTheElementsOnlyOneSideHas) {
  GDAT longer;
  longer.Prepare(10);
  // longer ends up with elements 3 and 5 and a gap at 4, count 6; shorter has element 3 alone,
  // count 4. The gap is reported with zeros, while x marks a number beyond the other side's count.
  ASSERT_TRUE(longer.AddDataNeutral(kBlock, 4, 1, 0, 8, 0, 0, 0));
  ASSERT_TRUE(longer.AddElement(5, kBlock, 2));
  GDAT shorter;
  shorter.Prepare(10);
  ASSERT_TRUE(shorter.AddElement(3, kBlock, 3));
  ZFile report;
  longer.CompareWith(&shorter, &report);
  report.EndWrite();
  const std::string text = vtest::BytesOf(report);
  EXPECT_TRUE(Contains(text, "#DATA\t00006 | 00004\n")) << text;
  EXPECT_TRUE(Contains(text, "#00003 -- CNT: 001 | 000 -- SZ: 00004 | 00003\n")) << text;
  EXPECT_TRUE(Contains(text, "#00004 -- CNT: 000 | xxx -- SZ: 00000 | xxxxx\n")) << text;
  EXPECT_TRUE(Contains(text, "#00005 -- CNT: 000 | xxx -- SZ: 00002 | xxxxx\n")) << text;
  ZFile reverse;
  shorter.CompareWith(&longer, &reverse);
  reverse.EndWrite();
  EXPECT_TRUE(Contains(vtest::BytesOf(reverse), "#00005 -- CNT: xxx | 000 -- SZ: xxxxx | 00002\n"));
}

}  // namespace
