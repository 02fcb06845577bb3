/*
 * Puts savegame bytes through SkullkeepSavegame and checks that loading and saving give them back,
 * and that damaged input is refused. The stream checked here is a 42-byte header, a dungeon with
 * no checksum of its own, a 6949-byte block and a 16-bit sum that may be absent on loading but is
 * written on saving. Save depends on an earlier successful Load of the same object.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ZFile.h"
#include "dungeon/Dm2Fixtures.h"
#include "dungeon/SkullkeepDungeon.h"
#include "dungeon/SkullkeepSavegame.h"

using namespace dm2test;

namespace {

std::string SaveSavegame(SkullkeepSavegame& game, bool* ok) {
  ZFile file;
  *ok = game.Save(&file);
  // With no buffer there is nothing to copy, and building a string from a null pointer would be
  // undefined.
  if (file.GetData() == nullptr) return std::string();
  return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetLength());
}

TEST(SkullkeepSavegame, LoadSaveAndReload) {
  const std::string input = MakeSavegameBytes();
  SkullkeepSavegame game;
  ZFile file;
  FillFile(&file, input);
  ASSERT_TRUE(game.Load(&file));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(game.GetHeader()), 42), input.substr(0, 42));
  EXPECT_EQ(std::string(game.GetBlock().begin(), game.GetBlock().end()),
            input.substr(input.size() - 6949));
  ASSERT_NE(game.GetDungeon(), nullptr);
  EXPECT_EQ(game.GetDungeon()->GetNumberOfMaps(), 2);

  bool ok = false;
  std::string saved = SaveSavegame(game, &ok);
  ASSERT_TRUE(ok);
  // The fixture ends at the block, so the saved form is longer by the two-byte sum.
  ASSERT_EQ(saved.size(), input.size() + 2);
  EXPECT_EQ(saved.substr(0, input.size()), input);
  EXPECT_EQ(Word(saved, input.size()), ByteSum(input, 0, input.size()) & 0xFFFF);

  SkullkeepSavegame again;
  ZFile reread;
  FillFile(&reread, saved);
  ASSERT_TRUE(again.Load(&reread));
  EXPECT_EQ(again.GetCheckSum(), Word(saved, input.size()));
  std::string second = SaveSavegame(again, &ok);
  ASSERT_TRUE(ok);
  // Reloading a file that already has its sum must replace it; a sum appended again would make
  // this two bytes longer.
  EXPECT_EQ(second, saved);
}

TEST(SkullkeepSavegame, BytesAfterTheBlockOtherThanTheSumAreRefused) {
  // Tails of one and three bytes are used because exactly two would be taken as the sum.
  for (const std::string& tail : {std::string("\x01"), std::string("\x01\x02\x03")}) {
    SkullkeepSavegame game;
    ZFile file;
    FillFile(&file, MakeSavegameBytes() + tail);
    Outcome o = Capture([&] { return game.Load(&file); });
    EXPECT_FALSE(o.result);
    std::string message = "File: " + std::to_string(tail.size()) + " bytes remaining?";
    EXPECT_NE((o.out + o.err).find(message), std::string::npos) << o.out << o.err;
    // Starts true so that the false below can only come from Save.
    bool ok = true;
    SaveSavegame(game, &ok);
    EXPECT_FALSE(ok);  // a failed load leaves nothing to save
  }
}

TEST(SkullkeepSavegame, TruncatedSavegameIsRefused) {
  const std::string input = MakeSavegameBytes();
  // The cuts fall in turn inside the 42-byte header, 8 bytes into the dungeon, 51 bytes before the
  // block, and one byte short of the block's end.
  for (size_t cut : {size_t(10), size_t(50), input.size() - 7000, input.size() - 1}) {
    SkullkeepSavegame game;
    ZFile file;
    FillFile(&file, input.substr(0, cut));
    Outcome o = Capture([&] { return game.Load(&file); });
    EXPECT_FALSE(o.result) << cut;
    EXPECT_NE(o.err.find("ERROR:File: unexpected end of file"), std::string::npos) << cut;
  }
}

TEST(SkullkeepSavegame, SaveBeforeLoadWritesNothing) {
  SkullkeepSavegame game;
  ZFile file;
  EXPECT_FALSE(game.Save(&file));
  EXPECT_EQ(file.GetCurrentPos(), 0u);
  EXPECT_FALSE(game.Load(nullptr));
  EXPECT_FALSE(game.Save(nullptr));
}

TEST(SkullkeepSavegame, DungeonReadAfterTheHeaderMatchesTheSavegame) {
  const std::string input = MakeSavegameBytes();
  SkullkeepSavegame game;
  ZFile file;
  FillFile(&file, input);
  ASSERT_TRUE(game.Load(&file));

  ZFile direct;
  FillFile(&direct, input);
  direct.SetPos(42);
  auto dungeon = std::make_unique<SkullkeepDungeon>();
  // The continued load is needed because the block still follows the dungeon; a closed load would
  // report those bytes as remaining.
  ASSERT_TRUE(dungeon->Load(&direct, true));
  EXPECT_EQ(direct.GetCurrentPos(), input.size() - 6949);
  EXPECT_EQ(SaveToBytes(*dungeon, true), SaveToBytes(*game.GetDungeon(), true));
  EXPECT_EQ(dungeon->GetTileObjects(1, 1, 0), game.GetDungeon()->GetTileObjects(1, 1, 0));
}

}  // namespace
