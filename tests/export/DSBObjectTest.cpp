/*
 * Checks the Lua text that DSBObject and DSBObjectCreature write about themselves, and the helper
 * that recognises Lua identifiers. An object takes its number from the global counter
 * iDSBObjectCountID when it is constructed, so tests that compare numbers set the counter before
 * creating anything. ExportSpawn writes the spawn, disable and hit point lines, while ExportExvar
 * writes the table of extra variables, and the helpers run each into its own ZFile.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ZFile.h"
#include "export/DSBExVar.h"
#include "export/DSBObject.h"
#include "export/DSBObjectCreature.h"
#include "support/MemoryFile.h"

namespace {

// What the object's two writers put into a file.
std::string Spawn(DSBObject& object) {
  ZFile out;
  EXPECT_TRUE(object.ExportSpawn(&out));
  out.EndWrite();
  return vtest::BytesOf(out);
}

std::string Exvar(DSBObject& object) {
  ZFile out;
  EXPECT_TRUE(object.ExportExvar(&out));
  out.EndWrite();
  return vtest::BytesOf(out);
}

TEST(DSBObjectTest, NumbersStartAtOneAfterTheCounterIsReset) {
  // Plain objects and creatures draw from the same counter, so mixing the two kinds leaves no gap.
  iDSBObjectCountID = 0;
  DSBObject first;
  DSBObjectCreature second;
  DSBObject third;
  EXPECT_EQ(first.GetID(), 1);
  EXPECT_EQ(second.GetID(), 2);
  EXPECT_EQ(third.GetID(), 3);
  // Resetting the counter does not renumber living objects: first and again now both carry 1.
  iDSBObjectCountID = 0;
  DSBObject again;
  EXPECT_EQ(again.GetID(), 1);
}

TEST(DSBObjectTest, NewObjectSpawnsAsUnknownAtTheOrigin) {
  iDSBObjectCountID = 6;
  DSBObject object;
  EXPECT_EQ(Spawn(object), "dsb_spawn(7, \"unknown\", 0, 0, 0, 0)\n");
  // An object without exvars writes nothing at all, not even an empty table.
  EXPECT_EQ(Exvar(object), "");
}

TEST(DSBObjectTest, TeleporterExample) {
  iDSBObjectCountID = 11;
  DSBObject teleporter;
  teleporter.SetName("teleporter");
  teleporter.SetPosition(0, 5, 7, 4);
  EXPECT_FALSE(teleporter.SetActive(false));
  EXPECT_TRUE(teleporter.PutExVar(new DSBExVar("lev", "1")));
  EXPECT_TRUE(teleporter.PutExVar(new DSBExVar("x", "3")));
  EXPECT_TRUE(teleporter.PutExVar(new DSBExVar("y", "9")));
  EXPECT_TRUE(teleporter.PutExVar(new DSBExVar("opby_party", "true")));
  // The inactive state shows up as a second line that refers back to the number 12 given by the
  // spawn line.
  EXPECT_EQ(Spawn(teleporter), "dsb_spawn(12, \"teleporter\", 0, 5, 7, 4)\ndsb_disable(12)\n");
  EXPECT_EQ(Exvar(teleporter),
            "[12] = { lev = 1,\n"
            "x = 3,\n"
            "y = 9,\n"
            "opby_party = true,\n"
            " },\n");
}

TEST(DSBObjectTest, OneExvarGivesTwoLines) {
  iDSBObjectCountID = 0;
  DSBObject object;
  object.PutExVar(new DSBExVar("lev", "2"));
  // The first exvar shares the line of the opening brace, and the closing brace has a line of its
  // own.
  EXPECT_EQ(Exvar(object), "[1] = { lev = 2,\n },\n");
}

TEST(DSBObjectTest, AtMostSixtyFourExvars) {
  DSBObject object;
  // The refused null takes up no slot, since 64 exvars still fit after it.
  EXPECT_FALSE(object.PutExVar(nullptr));
  for (int i = 0; i < 64; ++i) {
    EXPECT_TRUE(object.PutExVar(new DSBExVar(("v" + std::to_string(i)).c_str(), "1")));
  }
  DSBExVar* extra = new DSBExVar("v64", "1");
  // A refused exvar stays with the caller, which is why it is deleted here, while the accepted
  // ones are left to the object.
  EXPECT_FALSE(object.PutExVar(extra));
  delete extra;
  EXPECT_EQ(object.GetExVarCount(), 64u);
  std::string table = Exvar(object);
  EXPECT_NE(table.find("v63 = 1,\n"), std::string::npos);
  EXPECT_EQ(table.find("v64"), std::string::npos);
}

TEST(DSBObjectTest, MonsterLinesInOrder) {
  iDSBObjectCountID = 4;
  DSBObjectCreature monster;
  monster.SetName("mummy");
  monster.SetPosition(2, 10, 11, 3);
  monster.SetHP(140);
  EXPECT_EQ(Spawn(monster), "dsb_spawn(5, \"mummy\", 2, 10, 11, 3)\nmon_hp(5, 140)\n");
  monster.SetActive(false);
  // The hit points stay last: dsb_disable comes between the spawn line and mon_hp.
  EXPECT_EQ(Spawn(monster), "dsb_spawn(5, \"mummy\", 2, 10, 11, 3)\ndsb_disable(5)\nmon_hp(5, 140)\n");
}

// The engine's object name is written whole, however long: a name cut
// short would name another type, or none.
TEST(DSBObjectTest, LongNameIsKeptWhole) {
  iDSBObjectCountID = 0;
  DSBObject object;
  std::string name(70, 'n');
  EXPECT_TRUE(object.SetName(name.c_str()));
  EXPECT_EQ(std::string(object.GetName()), name);
  EXPECT_EQ(Spawn(object), "dsb_spawn(1, \"" + name + "\", 0, 0, 0, 0)\n");
}

TEST(DSBObjectTest, NamesAreWrittenAsLuaStringText) {
  iDSBObjectCountID = 0;
  DSBObject object;
  object.SetName("a\"b\\c\x01\t9");
  // Control characters become a backslash and three digits. The tab is written as \009 because a 9
  // follows it: the shorter \9 would join with that digit and be read by Lua as character 99.
  EXPECT_EQ(Spawn(object), "dsb_spawn(1, \"a\\\"b\\\\c\\001\\0099\", 0, 0, 0, 0)\n");
}

TEST(DSBObjectTest, LuaNames) {
  struct Case {
    const char* text;
    bool identifier;
  } cases[] = {{"sword", true},  {"_x9", true},   {"9x", false}, {"", false},
               {"a b", false},   {"a.b", false},  {"end", false}, {"x\"", false}};
  // The refused cases cover a leading digit, empty text, a blank, a dot, a quote and the reserved
  // word end.
  for (const Case& c : cases) EXPECT_EQ(DSB_IsLuaIdentifier(c.text), c.identifier) << c.text;
  EXPECT_FALSE(DSB_IsLuaIdentifier(nullptr));
}

}  // namespace
