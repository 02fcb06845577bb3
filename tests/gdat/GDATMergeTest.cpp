/*
 * Exercises the merging of one graphics container into another, whole or filtered by category,
 * type or index, along with loading, flushing and the refusal of bad sources. Sources are built
 * through GDAT's own calls or from raw packs, then passed to AddMerge as a file name or an object,
 * and the outcome is read back as lists of entries and element bytes. Element 0 holds the entry
 * table and element 2 the version string; data added by key takes the first free number from 3 up.
 * The refusal tests compare a snapshot of the container taken before the call with one taken after
 * it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ZFile.h"
#include "gdat/DataPack.h"
#include "gdat/ENT1.h"
#include "gdat/GDAT.h"
#include "gdat/GdatContainerTools.h"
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
using vtest::PrintedBy;
using vtest::StateOf;

// Lengths are passed separately by the callers and leave out the literal's closing zero.
const uint8_t* Text(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

// Containers written by our writer:
//   A: (1,0,8) -> 3 "a1", (1,1,8) -> 4 "a2", unnamed 5 "AAAA", version "A";
//   B: unnamed 3 "bx", (1,1,8) -> 4 "b1", (2,0,8) -> 5 "b2", version "B".
std::string ContainerA() {
  GDAT a;
  a.Prepare(64);
  // The arguments after the size are category, index, type, e1, e2 and e3. No number is given: the
  // container picks it, so the order of these calls is what makes them 3 and 4.
  EXPECT_TRUE(a.AddDataNeutral(Text("a1"), 2, 1, 0, 8, 0, 0, 0));
  EXPECT_TRUE(a.AddDataNeutral(Text("a2"), 2, 1, 1, 8, 0, 0, 0));
  EXPECT_TRUE(a.AddElement(5, Text("AAAA"), 4));
  EXPECT_TRUE(a.PutVersionString("A", false));
  a.Finalize();
  return vtest::WrittenBytes(a);
}

std::string ContainerB() {
  GDAT b;
  b.Prepare(64);
  // Added before the named data, so that it takes number 3, the one "a1" has in the other
  // container, and pushes "b1" and "b2" to 4 and 5.
  EXPECT_TRUE(b.AddElement(3, Text("bx"), 2));
  EXPECT_TRUE(b.AddDataNeutral(Text("b1"), 2, 1, 1, 8, 0, 0, 0));
  EXPECT_TRUE(b.AddDataNeutral(Text("b2"), 2, 2, 0, 8, 0, 0, 0));
  EXPECT_TRUE(b.PutVersionString("B", false));
  b.Finalize();
  // Pins the numbers that the merge tests count on.
  EXPECT_EQ(EntriesOf(b), (std::vector<Entry>{{1, 1, 8, 0, 0, 0, 4}, {2, 0, 8, 0, 0, 0, 5}}));
  return vtest::WrittenBytes(b);
}

class GDATMerge : public testing::Test {
 protected:
  // Runs before each test of the fixture, so that each one starts from freshly written files.
  void SetUp() override {
    vtest::WriteWholeFile(dir / "a.dat", ContainerA());
    vtest::WriteWholeFile(dir / "b.dat", ContainerB());
  }
  std::string PathOf(const char* name) const { return dir / name; }

  vtest::TempDir dir;
};

TEST_F(GDATMerge, MergesOfTwoFiles) {
  GDAT gdat;
  vtest::Printed printed = PrintedBy([&] {
    // The container was never prepared: the merge makes its own room.
    EXPECT_TRUE(gdat.AddMerge(PathOf("a.dat").c_str(), false));
    EXPECT_TRUE(gdat.AddMerge(PathOf("b.dat").c_str(), false));
  });
  EXPECT_TRUE(Contains(printed.out, "Merging " + PathOf("a.dat") + " ... done.\n")) << printed.out;
  EXPECT_TRUE(Contains(printed.out, "Merging " + PathOf("b.dat") + " ... done.\n")) << printed.out;
  gdat.Finalize();
  // (1,1,8) was in A already: B's element comes under a new number, A's
  // stays. B's unnamed "bx" would have taken the place of "a1".
  EXPECT_EQ(EntriesOf(gdat), (std::vector<Entry>{{1, 0, 8, 0, 0, 0, 3}, {1, 1, 8, 0, 0, 0, 6}, {2, 0, 8, 0, 0, 0, 7}}));
  // A's elements keep 3, 4 and 5, and B's named ones take the next free numbers, 6 and 7. "a2"
  // stays in place although its entry now points to 6.
  EXPECT_EQ(ElementOf(gdat, 3), "a1");
  EXPECT_EQ(ElementOf(gdat, 4), "a2");
  EXPECT_EQ(ElementOf(gdat, 5), "AAAA");
  EXPECT_EQ(ElementOf(gdat, 6), "b1");
  EXPECT_EQ(ElementOf(gdat, 7), "b2");
  // The version string is the one of the file merged last, stored with its closing zero.
  EXPECT_EQ(ElementOf(gdat, 2), std::string("B") + '\0');
  for (int i = 0; i < gdat.GetCapacity(); i++) EXPECT_NE(ElementOf(gdat, i), "bx") << i;
  // Numbers 0 to 7, the last being "b2".
  EXPECT_EQ(gdat.GetElementCount(), 8);

  // Written and read again, it says the same.
  GDAT back;
  // Checks that the renumbered entries still match their elements after a trip through the file
  // format.
  ASSERT_TRUE(vtest::LoadContainer(back, vtest::WrittenBytes(gdat)));
  EXPECT_EQ(EntriesOf(back), EntriesOf(gdat));
  for (int i = 0; i < 8; i++) EXPECT_EQ(ElementOf(back, i), ElementOf(gdat, i)) << i;
}

TEST_F(GDATMerge, StaticMergeTakesTheOthersNumbering) {
  GDAT b;
  ASSERT_TRUE(vtest::LoadContainer(b, ContainerB()));
  GDAT gdat;
  gdat.Prepare(16);
  // An entry and an element that must both be gone afterwards: with the last argument of AddMerge
  // set to true, the result is the other container's content and not a mix.
  ASSERT_TRUE(gdat.AddDataNeutral(Text("mine"), 4, 9, 9, 8, 0, 0, 0));
  vtest::Printed printed = PrintedBy([&] { EXPECT_TRUE(gdat.AddMerge(PathOf("b.dat").c_str(), true)); });
  EXPECT_TRUE(Contains(printed.out, " ... done.\n"));
  EXPECT_EQ(EntriesOf(gdat), EntriesOf(b));
  for (int i = 0; i <= 5; i++) EXPECT_EQ(ElementOf(gdat, i), ElementOf(b, i)) << i;
  // Unlike in the ordinary merge above, the unnamed element comes along, since the numbers are
  // taken over as they are.
  EXPECT_EQ(ElementOf(gdat, 3), "bx");
  // A loaded container's table is kept open for more entries.
  EXPECT_GE(gdat.GetEntryTable()->GetCapacity(), GDAT::kMergeCapacity);
  EXPECT_TRUE(gdat.AddDataNeutral(Text("more"), 4, 9, 9, 8, 0, 0, 0));
  // The last field of an entry is its value, here the element number. B fills the numbers up to 5,
  // so the new data gets 6.
  EXPECT_EQ(std::get<6>(EntriesOf(gdat).back()), 6);
}

// The source of the unmerges: entries of types 2 and 8 in categories 5 and
// 6, a plain entry, and one unnamed element.
std::unique_ptr<GDAT> UnmergeSource() {
  auto source = std::make_unique<GDAT>();
  source->Prepare(32);
  EXPECT_TRUE(source->AddDataNeutral(Text("s5"), 2, 5, 0, 2, 0, 0, 0));   // 3
  EXPECT_TRUE(source->AddDataNeutral(Text("r5"), 2, 5, 0, 8, 0, 0, 0));   // 4
  EXPECT_TRUE(source->AddDataNeutral(Text("s6"), 2, 6, 1, 2, 0, 0, 0));   // 5
  EXPECT_TRUE(source->AddDataNeutral(Text("r6"), 2, 6, 1, 8, 0, 0, 0));   // 6
  // The value comes first in this call, then category, index and type: category 5, index 2, type
  // 11. Its 0x55 is plain data and no element number, so a merge has to copy it unchanged.
  EXPECT_TRUE(source->AddOrReplaceEntry(0x55, 5, 2, 11, 0, 0, 0));
  // The number is chosen by hand, right after the four that were given out, and no entry names it.
  EXPECT_TRUE(source->AddElement(7, Text("loose"), 5));
  EXPECT_TRUE(source->PutVersionString("S", false));
  source->Finalize();
  return source;
}

TEST(GDATUnmerge, ByCategoryOrType) {
  // A value of -1 leaves that filter out. Chosen elements are renumbered from 3 without gaps: for
  // type 2, "s5" keeps 3 while "s6" moves from 5 to 4.
  struct Case {
    int category, type;
    std::vector<Entry> entries;
    std::vector<std::string> elements;  // 3, 4, ... in order
  } cases[] = {
      // A type: of every category, not only of the one given.
      {5, 2, {{5, 0, 2, 0, 0, 0, 3}, {6, 1, 2, 0, 0, 0, 4}}, {"s5", "s6"}},
      {-1, 8, {{5, 0, 8, 0, 0, 0, 3}, {6, 1, 8, 0, 0, 0, 4}}, {"r5", "r6"}},
      // No type: the category's entries, plain ones among them.
      {5, -1, {{5, 0, 2, 0, 0, 0, 3}, {5, 0, 8, 0, 0, 0, 4}, {5, 2, 11, 0, 0, 0, 0x55}}, {"s5", "r5"}},
      {6, -1, {{6, 1, 2, 0, 0, 0, 3}, {6, 1, 8, 0, 0, 0, 4}}, {"s6", "r6"}},
      {9, -1, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.category << "," << c.type);
    // Built anew for each case, so that no case sees what an earlier one did.
    std::unique_ptr<GDAT> source = UnmergeSource();
    GDAT gdat;
    EXPECT_TRUE(gdat.AddMerge(source.get(), c.category, c.type, false));
    EXPECT_EQ(EntriesOf(gdat), c.entries);
    for (size_t i = 0; i < c.elements.size(); i++) EXPECT_EQ(ElementOf(gdat, 3 + static_cast<int>(i)), c.elements[i]);
    // Also shows that the unnamed "loose" stays behind: at its number 7 it would make the count 8,
    // whereas two chosen elements give 3 + 2 = 5. When nothing is chosen, the count stays 0.
    EXPECT_EQ(gdat.GetElementCount(), c.elements.empty() ? 0 : 3 + static_cast<int>(c.elements.size()));
  }
}

TEST(GDATUnmerge, BothMinusOneCopiesOnlyTheUnnamedElements) {
  std::unique_ptr<GDAT> source = UnmergeSource();
  GDAT gdat;
  EXPECT_TRUE(gdat.AddMerge(source.get(), -1, -1, false));
  EXPECT_TRUE(EntriesOf(gdat).empty());
  // Elements 0 and 2 are named by no entry either, so the entry table's bytes and the version
  // string travel with "loose", each under its old number.
  EXPECT_EQ(ElementOf(gdat, 0), ElementOf(*source, 0));
  EXPECT_EQ(ElementOf(gdat, 2), std::string("S") + '\0');
  EXPECT_EQ(ElementOf(gdat, 7), "loose");
  // The numbers that entries name in the source.
  for (int i = 3; i <= 6; i++) EXPECT_EQ(ElementOf(gdat, i), "") << i;
}

TEST(GDATUnmerge, ByCategoryOrIndex) {
  std::unique_ptr<GDAT> source = UnmergeSource();
  GDAT gdat;
  // Category 6 or index 0, of any type.
  EXPECT_TRUE(gdat.AddMerge(source.get(), 6, -1, 0, false));
  EXPECT_EQ(EntriesOf(gdat), (std::vector<Entry>{{5, 0, 2, 0, 0, 0, 3},
                                                 {5, 0, 8, 0, 0, 0, 4},
                                                 {6, 1, 2, 0, 0, 0, 5},
                                                 {6, 1, 8, 0, 0, 0, 6}}));
  // Category 5 or index 1, of type 8 only.
  GDAT typed;
  // The order is category, type, index. Here the type narrows the choice, whereas in the form
  // without an index it takes the place of the category.
  EXPECT_TRUE(typed.AddMerge(source.get(), 5, 8, 1, false));
  EXPECT_EQ(EntriesOf(typed), (std::vector<Entry>{{5, 0, 8, 0, 0, 0, 3}, {6, 1, 8, 0, 0, 0, 4}}));
  EXPECT_EQ(ElementOf(typed, 4), "r6");
}

TEST(GDATMergeRules, EntriesBeyondTheOthersSlotsBringNothing) {
  GDAT other;
  // Eight slots, numbered 0 to 7.
  other.Prepare(8);
  ASSERT_TRUE(other.AddDataNeutral(Text("ok"), 2, 1, 0, 8, 0, 0, 0));
  ASSERT_TRUE(other.AddOrReplaceEntry(8, 1, 1, 8, 0, 0, 0));    // the first number past the slots
  ASSERT_TRUE(other.AddOrReplaceEntry(6, 1, 2, 8, 0, 0, 0));    // an empty slot
  // 900 is far past the slots as well, but type 9 does not name an element, so the entry is copied
  // with its value.
  ASSERT_TRUE(other.AddOrReplaceEntry(900, 1, 3, 9, 0, 0, 0));  // a plain value
  GDAT gdat;
  // The merge still succeeds: entries that lead to no element are left out and reported, without
  // ending it.
  vtest::Printed printed = PrintedBy([&] { EXPECT_TRUE(gdat.AddMerge(&other, false)); });
  EXPECT_EQ(EntriesOf(gdat), (std::vector<Entry>{{1, 0, 8, 0, 0, 0, 3}, {1, 3, 9, 0, 0, 0, 900}}));
  // The usage counts of the other container said which entries name no
  // element of it.
  EXPECT_TRUE(Contains(printed.err, "ERROR: 8 > 4 (cat = 1 | type = 8)\n")) << printed.err;
  EXPECT_TRUE(Contains(printed.err, "ERROR: 6 > 4 (cat = 1 | type = 8)\n")) << printed.err;

  // The cast picks the overload, since a bare nullptr would fit the file name version equally
  // well.
  EXPECT_FALSE(gdat.AddMerge(static_cast<GDAT*>(nullptr), false));
  EXPECT_FALSE(gdat.AddMerge(static_cast<GDAT*>(nullptr), 1, -1, false));
  EXPECT_FALSE(gdat.AddMerge(static_cast<GDAT*>(nullptr), 1, -1, 0, false));
}

TEST(GDATMergeRules, AContainerMergedIntoItself) {
  GDAT gdat;
  gdat.Prepare(16);
  ASSERT_TRUE(gdat.AddDataNeutral(Text("one"), 3, 1, 0, 8, 0, 0, 0));
  ASSERT_TRUE(gdat.AddElement(9, Text("loose"), 5));
  // Source and target are the same object, so its only key is always already present. As with
  // other known keys, the data comes in under a new number: "one" is copied to 4, the entry moves
  // there, and 3 keeps its bytes.
  EXPECT_TRUE(gdat.AddMerge(&gdat, false));
  EXPECT_EQ(EntriesOf(gdat), (std::vector<Entry>{{1, 0, 8, 0, 0, 0, 4}}));
  EXPECT_EQ(ElementOf(gdat, 3), "one");
  EXPECT_EQ(ElementOf(gdat, 4), "one");
  EXPECT_EQ(ElementOf(gdat, 9), "loose");
}

TEST(GDATMergeRules, FlushThenFinalize) {
  GDAT gdat;
  gdat.Prepare(16);
  ASSERT_TRUE(gdat.AddDataNeutral(Text("x"), 1, 3, 1, 8, 4, 5, 6));
  ASSERT_TRUE(gdat.AddDataNeutral(Text("y"), 1, 2, 0, 8, 0, 0, 0));
  ASSERT_TRUE(gdat.AddOrReplaceEntry(7, 3, 0, 11, 1, 1, 1));
  ASSERT_TRUE(gdat.AddDataNeutral(Text("z"), 1, 1, 9, 8, 0, 0, 0));
  // Flushing marks entries in place: the category becomes 0xFF and e1 to e3 and the value become
  // 0, while index, type and position stay. Sorting and dropping them is left to Finalize.
  ASSERT_TRUE(gdat.FlushCategory(3));
  EXPECT_EQ(EntriesOf(gdat), (std::vector<Entry>{{0xFF, 1, 8, 0, 0, 0, 0},
                                                 {2, 0, 8, 0, 0, 0, 4},
                                                 {0xFF, 0, 11, 0, 0, 0, 0},
                                                 {1, 9, 8, 0, 0, 0, 5}}));
  gdat.Finalize();
  // Sorted, the removed entries last and cleared; the table stops before
  // them. The elements stay.
  EXPECT_EQ(EntriesOf(gdat), (std::vector<Entry>{{1, 9, 8, 0, 0, 0, 5}, {2, 0, 8, 0, 0, 0, 4}}));
  // Looks past the count of 2 on purpose: the table still has these slots, and they must not hold
  // old keys.
  const tEntryData* cleared = gdat.GetEntryTable()->GetEntries() + 2;
  EXPECT_EQ(vtest::EntryOf(cleared[0]), (Entry{0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(vtest::EntryOf(cleared[1]), (Entry{0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ElementOf(gdat, 3), "x");
  // 20 leading bytes and two entries of 8: element 0 was rebuilt without the flushed entries.
  EXPECT_EQ(gdat.GetElementSize(0), 20u + 16u);
  // The flushed key can be added again.
  ASSERT_TRUE(gdat.AddDataNeutral(Text("w"), 1, 3, 1, 8, 4, 5, 6));
  // Not 3, since "x" still occupies that number although no entry names it.
  EXPECT_EQ(std::get<6>(EntriesOf(gdat).back()), 6);
}

// Sources that are no Dungeon Master II container, or no whole one: the
// merge says so and fails, the container stays as it was.
TEST(GDATMergeRefusals, SourcesThatAreNoContainer) {
  GDAT built;
  PrintedBy([&] { ASSERT_TRUE(vtest::ComposeSmallContainer(built)); });
  const std::string c = vtest::WrittenBytes(built);
  // The messages below quote 345, so a change in the composed container should fail here first,
  // where the cause is plain.
  ASSERT_EQ(c.size(), 345u);
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"cut by one byte", c.substr(0, 344), "graphics pack size mismatch: 345 bytes expected, 344 in file.\n"},
      {"one byte too many", c + '\0', "graphics pack size mismatch: 345 bytes expected, 346 in file.\n"},
      {"first-game pack",
       vtest::BuildPack(vtest::PackLayout::A, {vtest::PackItem({1, 2, 3}), vtest::PackItem({4, 5})}),
       "ERROR:GDAT: not a Dungeon Master II container\n"},
      {"CSBWin file", vtest::BuildPack(vtest::PackLayout::E, {vtest::PackItem({1, 2, 3})}),
       "ERROR:GDAT: not a Dungeon Master II container\n"},
      {"entry table of two bytes", vtest::BuildPack(vtest::PackLayout::C, {vtest::PackItem({0x80, 0x01})}),
       "ERROR:ENT1: element of 2 bytes holds no entry count.\n"},
      {"no items", vtest::HexBytes("05 80 00 00"), ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    vtest::TempDir dir;
    vtest::WriteWholeFile(dir / "c.dat", k.bytes);
    GDAT gdat;
    // Filled with something of its own, so that a merge which cleared or partly loaded the
    // container would show in the comparison.
    gdat.Prepare(8);
    ASSERT_TRUE(gdat.AddDataNeutral(Text("keep"), 4, 1, 0, 8, 0, 0, 0));
    const vtest::ContainerState before = StateOf(gdat);

    // Starts as true, so that the check below can only pass if the call itself returned false.
    bool merged = true;
    vtest::Printed printed = PrintedBy([&] { merged = gdat.AddMerge((dir / "c.dat").c_str(), false); });
    EXPECT_FALSE(merged);
    // (The reader of a CSBWin file lists its items in between.)
    const std::string opening = "Merging " + (dir / "c.dat") + " ... ";
    EXPECT_EQ(printed.out.substr(0, opening.size()), opening);
    // Guards the substr below, whose start would wrap around to a huge position on shorter output.
    // "failed.\n" is eight characters.
    ASSERT_GE(printed.out.size(), 8u);
    EXPECT_EQ(printed.out.substr(printed.out.size() - 8), "failed.\n");
    if (*k.message != '\0') {
      EXPECT_TRUE(Contains(printed.err, k.message)) << printed.err;
    }
    EXPECT_TRUE(StateOf(gdat) == before);

    // The same bytes once more through the direct loading path, which must leave the container
    // alone too.
    std::unique_ptr<ZFile> file = vtest::FileOf(k.bytes);
    PrintedBy([&] { EXPECT_FALSE(gdat.BuildFromFile(file.get())); });
    EXPECT_TRUE(StateOf(gdat) == before);
  }
}

// A container of n value entries, keys (i / 256, i % 256, 11, 0, 0, 0).
std::string ManyValueEntries(int n) {
  std::vector<vtest::EntrySpec> entries;
  // The cast keeps the low eight bits, so i = 300 gives category 1 and index 44. Keys stay
  // distinct for i up to 65535, and no entry replaces another.
  for (int i = 0; i < n; i++) entries.push_back({static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i), 11, 0, 0, 0, 1});
  return vtest::BuildPack(vtest::PackLayout::C, {vtest::PackItem(vtest::EntryTableBytes(entries))});
}

// A merge that can't add an entry or find an element number stops at the
// first, says so once, and fails.
TEST(GDATMergeRefusals, AMergeThatRunsOutOfRoomStopsAndFails) {
  vtest::TempDir dir;
  // One entry more than a table can hold.
  vtest::WriteWholeFile(dir / "many.dat", ManyValueEntries(GDAT::kEntryCapacity + 1));
  GDAT full;
  bool merged = true;
  vtest::Printed printed = PrintedBy([&] { merged = full.AddMerge((dir / "many.dat").c_str(), false); });
  EXPECT_FALSE(merged);
  EXPECT_TRUE(Contains(printed.out, " ... failed.\n")) << printed.out;
  // Compares the whole output, so a second message for a later entry would fail the test.
  EXPECT_EQ(printed.err, "ERROR:GDAT: entry table is full\n");

  // The source's 20000 elements from 3 on fill every number a merge makes
  // room for, once one is taken here.
  GDAT source;
  // Three more than the elements added, because numbers 0 to 2 are not given out.
  source.Prepare(GDAT::kMergeCapacity + 3);
  for (int i = 0; i < GDAT::kMergeCapacity; i++) {
    ASSERT_TRUE(source.AddDataNeutral(Text("e"), 1, i >> 8, i & 0xFF, 8, 0, 0, 0));
  }
  GDAT target;
  target.Prepare(8);
  // Takes number 3, which leaves the last source element without a number. Category 250 keeps its
  // key apart from the source's, whose categories end at 19999 >> 8 = 78.
  ASSERT_TRUE(target.AddDataNeutral(Text("mine"), 4, 250, 0, 8, 0, 0, 0));
  printed = PrintedBy([&] { merged = target.AddMerge(&source, false); });
  EXPECT_FALSE(merged);
  EXPECT_EQ(printed.err, "ERROR:No free ID? What do I do?\n");
  // The unmerge stops the same way.
  GDAT cut;
  cut.Prepare(8);
  ASSERT_TRUE(cut.AddDataNeutral(Text("mine"), 4, 250, 0, 8, 0, 0, 0));
  // No category and type 8, which every entry of the source has, so the filtered path has to place
  // all of the elements as well.
  printed = PrintedBy([&] { merged = cut.AddMerge(&source, -1, 8, false); });
  EXPECT_FALSE(merged);
  EXPECT_EQ(printed.err, "ERROR:No free ID? What do I do?\n");
}

TEST(GDATMergeRefusals, AFileThatCannotBeRead) {
  vtest::TempDir dir;
  // Relative names keep the expected messages free of the temporary path. Declared after the
  // directory, this object is destroyed before it.
  vtest::ScopedChdir here(dir.path());
  GDAT gdat;
  gdat.Prepare(8);
  const vtest::ContainerState before = StateOf(gdat);
  bool merged = true;
  vtest::Printed printed = PrintedBy([&] { merged = gdat.AddMerge("nofile", false); });
  EXPECT_FALSE(merged);
  EXPECT_EQ(printed.err, "ERROR:Can't open file nofile\n");
  // The line is left open: a file that can't be read gets no "failed.", unlike one that is read
  // and then refused.
  EXPECT_EQ(printed.out, "Merging nofile ... ");
  EXPECT_TRUE(StateOf(gdat) == before);
  vtest::WriteWholeFile(dir / "empty.dat", "");
  printed = PrintedBy([&] { merged = gdat.AddMerge("empty.dat", false); });
  EXPECT_FALSE(merged);
  EXPECT_EQ(printed.err, "ERROR:GDAT: empty.dat is empty\n");
  EXPECT_EQ(printed.out, "Merging empty.dat ... ");
  EXPECT_TRUE(StateOf(gdat) == before);
  // Named with the '\' separator, as scripts may name it.
  std::filesystem::create_directory(dir / "sub");
  vtest::WriteWholeFile(dir / "sub/empty.dat", "");
  printed = PrintedBy([&] { merged = gdat.AddMerge("sub\\empty.dat", false); });
  EXPECT_FALSE(merged);
  // The message shows the name with '/', so the separator was converted before the file was
  // opened.
  EXPECT_EQ(printed.err, "ERROR:GDAT: sub/empty.dat is empty\n");
  EXPECT_TRUE(StateOf(gdat) == before);
  EXPECT_FALSE(gdat.BuildFromFile(nullptr));
  EXPECT_FALSE(gdat.BuildFromPack(nullptr));
  DataPack empty;
  // A pack that exists but was never filled is refused like a null one.
  EXPECT_FALSE(gdat.BuildFromPack(&empty));
  EXPECT_TRUE(StateOf(gdat) == before);
}

TEST(GDATBuild, FromAContainerFile) {
  GDAT built;
  PrintedBy([&] { ASSERT_TRUE(vtest::ComposeSmallContainer(built)); });
  const std::string c = vtest::WrittenBytes(built);
  // Loaded into a container that held more elements: only the file's stay.
  GDAT gdat;
  gdat.Prepare(40);
  // Number 30 lies well above the file's six elements, so loading would not overwrite it by
  // chance.
  ASSERT_TRUE(gdat.AddElement(30, Text("old"), 3));
  ASSERT_TRUE(vtest::LoadContainer(gdat, c));
  EXPECT_EQ(ElementOf(gdat, 30), "");
  // Loading raises the 40 slots prepared above to the capacity a merge uses, which leaves room for
  // the data added at the end.
  EXPECT_EQ(gdat.GetCapacity(), GDAT::kMergeCapacity);
  EXPECT_EQ(gdat.GetElementCount(), 6);
  EXPECT_EQ(gdat.GetEntryTable()->GetCapacity(), GDAT::kEntryCapacity);
  EXPECT_EQ(EntriesOf(gdat), EntriesOf(built));
  for (int i = 0; i < 6; i++) EXPECT_EQ(ElementOf(gdat, i), ElementOf(built, i)) << i;
  // Finalised and written again: the very same file.
  gdat.Finalize();
  // Loading and finalising must not change the order, numbering or padding, or the bytes would
  // differ.
  EXPECT_EQ(vtest::WrittenBytes(gdat), c);
  // New data after the loaded elements.
  ASSERT_TRUE(gdat.AddDataNeutral(Text("n"), 1, 2, 0, 8, 0, 0, 0));
  EXPECT_EQ(std::get<6>(EntriesOf(gdat).back()), 6);
}

}  // namespace
