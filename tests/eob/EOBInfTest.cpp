/*
 * Checks EOB_INF, which turns a level script into a printed listing and an extracted summary.
 * EobInfBuilder makes the script's bytes, Script wraps them in a DATA and an EOB_INF, and
 * DecodeBytes runs Decode with both output streams captured. EventLines narrows the listing to the
 * translated commands, which the parameterised tests compare with expected lines, for whole
 * command bytes and for cut ones. The other tests cover header, decorations and extraction, and
 * input that must be refused: short files, an unknown decoration command, a cut packed file and
 * the second game's layout.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/ByteTools.h"
#include "eob/EOB_INF.h"
#include "support/EobInfBuilder.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

using vtest::Bytes;
using vtest::Cat;
using Lines = std::vector<std::string>;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// Adds no terminating zero; a command that needs one has to append it, as the message cases do.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A name in a zero-padded 12-byte field.
Bytes Name12(const std::string& s) {
  Bytes b = Text(s);
  // resize also shortens: a longer name is cut to 12 bytes, and one of exactly 12 has no zero
  // after it.
  b.resize(12, 0);
  return b;
}

struct Decoded {
  bool ok = false;
  std::string out;  // stdout, colours removed
  std::string err;
};

// Colours are removed from stdout alone; stderr is kept as written. Both captures are closed
// before the return, so calls can follow one another.
Decoded DecodeBytes(EOB_INF* inf) {
  Decoded d;
  CaptureStdout();
  CaptureStderr();
  d.ok = inf->Decode();
  d.err = GetCapturedStderr();
  d.out = vtest::StripAnsi(GetCapturedStdout());
  return d;
}

// raw has to be declared before inf: members are initialised in declaration order, and inf is
// built from &raw.
struct Script {
  explicit Script(const Bytes& file) : raw(file.data(), static_cast<unsigned>(file.size())), inf(&raw) {}
  DATA raw;
  EOB_INF inf;
};

// The lines printed after "[01F4] Event Instructions" for these command
// bytes, without the information line that says where a cut stream ended.
Lines EventLines(const Bytes& commands, bool* ok = nullptr, bool* endedInside = nullptr) {
  Script s(vtest::EobInfBuilder().Commands(commands).Build());
  Decoded d = DecodeBytes(&s.inf);
  if (ok != nullptr) *ok = d.ok;
  Lines all = vtest::SplitLines(d.out);
  Lines events;
  bool after = false;
  if (endedInside != nullptr) *endedInside = false;
  for (const std::string& line : all) {
    // Tested first, so that the information line is reported through endedInside and does not
    // become one of the events.
    if (line.rfind("EOBINF: The event code ends inside", 0) == 0) {
      if (endedInside != nullptr) *endedInside = true;
      continue;
    }
    // The push stands before the heading test, so the heading itself is left out and collecting
    // starts with the line after it.
    if (after) events.push_back(line);
    if (line == "[01F4] Event Instructions") after = true;
  }
  // Drops one blank line at the end, so the expected lists need not carry it.
  if (!events.empty() && events.back().empty()) events.pop_back();
  return events;
}

struct EventCase {
  const char* name;
  Bytes commands;
  Lines lines;
};

void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class EobInfEvents : public ::testing::TestWithParam<EventCase> {};

TEST_P(EobInfEvents, TranslatesToItsLines) {
  // endedInside starts as true, so the last check holds only if EventLines has cleared it.
  bool ok = false, endedInside = true;
  EXPECT_EQ(EventLines(GetParam().commands, &ok, &endedInside), GetParam().lines);
  EXPECT_TRUE(ok);
  EXPECT_FALSE(endedInside);
}

// Every cut of the command bytes ends the translation cleanly: Decode stays
// true and what is printed is a beginning of the whole translation.
TEST_P(EobInfEvents, CutCommandsEndCleanly) {
  const Bytes& commands = GetParam().commands;
  const Lines& whole = GetParam().lines;
  for (size_t n = 0; n < commands.size(); n++) {
    bool ok = false;
    Lines cut = EventLines(Bytes(commands.begin(), commands.begin() + n), &ok);
    EXPECT_TRUE(ok) << n;
    // This has to be an ASSERT: with more lines than whole has, the iterator built in the next
    // statement would run past its end.
    ASSERT_LE(cut.size(), whole.size()) << n;
    EXPECT_EQ(cut, Lines(whole.begin(), whole.begin() + cut.size())) << "cut at " << n;
  }
}

// The listing prints 127 of these 200 characters. The label after the message is still 0x02C0,
// which is 0x01F4 + 1 + 200 + 1 + 2, so the text is skipped in full though printed in part.
const std::string kLongText(200, 'A');

// A label is its command's address: in ItemConsume ED FF takes 2 bytes, so the next command is at
// 01F6, and ED 05 43 00 takes 4, giving 01FA. Words are stored low byte first. A position word is
// y * 32 + x: 0x0043 is 67 = 2 * 32 + 3, printed as 3, 2. In TriggerTable a count of 2 follows E0,
// then 5 bytes per trigger: 2D 00 is position (13, 1), 45 the flag and 62 72 the target 7262.
INSTANTIATE_TEST_SUITE_P(
    Operations, EobInfEvents,
    ::testing::Values(
        EventCase{"Goto", {0xF2, 0x34, 0x12}, {"label_01F4:", "\tgoto label_1234;"}},
        EventCase{"ConditionTrue",
                  {0xEE, 0x01, 0xEE, 0x10, 0x00},
                  {"label_01F4:", "\teob1_push(true);", "\tif(!eob1_pop())", "\t\tthen goto label_0010;"}},
        EventCase{"ConditionEquality",
                  {0xEE, 0xE0, 0x05, 0xFF, 0xEE, 0x20, 0x00},
                  {"label_01F4:", "\teob1_push(trigger.flags);", "\teob1_push(05);",
                   "\teob1_push(eob1_pop() == eob1_pop());", "\tif(!eob1_pop())", "\t\tthen goto label_0020;"}},
        EventCase{"ConditionOperators",
                  {0xEE, 0x00, 0x80, 0xFE, 0xF9, 0xF8, 0xED, 0xFF, 0xEE, 0xAB, 0xCD},
                  {"label_01F4:", "\teob1_push(false);", "\teob1_push(80);",
                   "\teob1_push(eob1_pop() != eob1_pop());", "\teob1_push(eob1_pop()==0 || eob1_pop()==0);",
                   "\teob1_push(eob1_pop()!=0 || eob1_pop()!=0);", "\teob1_push(party.getDirection());",
                   "\teob1_push(eob1_pop() == eob1_pop());", "\tif(!eob1_pop())", "\t\tthen goto label_cdab;"}},
        EventCase{"ConditionTokens",
                  {0xEE, 0xDB, 1, 6, 2, 0xDC, 3, 0xDD, 4, 0xE7, 0xE1, 0xE7, 0xF6, 0xE7, 0x00, 0xE9, 2, 0x45, 0x00,
                   0xEF, 7, 0xF0, 8, 9, 0xF1, 1, 2, 3, 4, 0xF5, 5, 6, 0x23, 0x01, 0xF7, 0x21, 0x00, 0x90, 0xEE, 0, 0},
                  {"label_01F4:", "\teob1_push(rollDice(1,6,2));", "\teob1_push(party.containsClass(3));",
                   "\teob1_push(party.containsRace(4));", "\teob1_push(party.pointeritem.type);",
                   "\teob1_push(party.pointeritem.value);", "\teob1_push(?\?\?);",
                   "\teob1_push(maze.getWallSide(2, 5, 2));", "\teob1_push(maze.getFlag(7));",
                   "\teob1_push(getFlag(8, 9));", "\teob1_push(party.inventory.count(1, 2, 3, 4));",
                   "\teob1_push(maze.count(5, 6, 3, 9));", "\teob1_push(maze.getWallNumber(1, 1));",
                   "\teob1_push(?\?\?);", "\tif(!eob1_pop())", "\t\tthen goto label_0000;"}},
        EventCase{"Message",
                  Cat({{0xF8}, Text("Hello 'there'"), {0x00, 0x03, 0x00, 0xF1}}),
                  {"label_01F4:", "\teob1_send_message(\"Hello 'there'\",3);", "label_0205:", "\teob1_abort;",
                   "*************"}},
        EventCase{"LongMessageIsCut",
                  Cat({{0xF8}, Text(kLongText), {0x00, 0x04, 0x01, 0xE0}}),
                  {"label_01F4:", "\teob1_send_message(\"" + std::string(127, 'A') + "\",4);", "label_02C0:"}},
        EventCase{"ItemConsume",
                  {0xED, 0xFF, 0xED, 0x05, 0x43, 0x00, 0xE0},
                  {"label_01F4:", "\teob1_item_consume_mouse();", "label_01F6:", "\teob1_item_consume(3, 2, 5);",
                   "label_01FA:"}},
        EventCase{"WallFaceEaTakesThreeBytes",
                  {0xFF, 0xEA, 0x00, 0x21, 0xE0},
                  {"label_01F4:", "label_01F8:"}},
        EventCase{"WallFaces",
                  {0xFF, 0xF7, 0x00, 0x21, 0x09, 0xFF, 0x10, 0x00, 0x42, 3, 4},
                  {"label_01F4:", "\teob1_set_wallsides(F7, 1, 1, 9)", "label_01F9:",
                   "\teob1_set_wallface(10, 2, 2, 3, 4)"}},
        EventCase{"ChangeWall",
                  {0xFE, 0xEA, 0x00, 0x22, 0xFE, 0x01, 0x00, 0x43, 7, 8},
                  {"label_01F4:", "\teob1_change_wall(234, 2, 1, 0, 0)", "label_01F8:",
                   "\teob1_change_wall(1, 3, 2, 7, 8)"}},
        EventCase{"SimpleOperations",
                  {0xE6, 9, 0xEA, 0x34, 0x12, 0x41, 0x00, 2, 0xEB, 1, 0xE8, 0x03, 0xEC, 2, 0x62, 0x00, 3, 4, 0xF6, 1,
                   2, 3, 0xF7, 4, 5, 0xFA, 0xAB, 0x21, 0x00, 0x42, 0x00, 0xFC, 0x63, 0x00, 0xFD, 0x84, 0x00, 0xE3},
                  {"label_01F4:", "\teob1_encounters(9);", "label_01F6:", "\teob1_item_new(1, 2, 2, 1234);",
                   "label_01FC:", "\teob1_give_xp(1,1000);", "label_0200:", "\teob1_change_to_map(2, 2, 3, 3, 4);",
                   "label_0206:", "\teob1_sound(1,2,3);", "label_020A:", "\teob1_setflag(4,5);", "label_020D:",
                   "\teob1_teleport(AB, 1, 1, 2, 2)", "label_0213:", "\teob1_close_door(3, 3)", "label_0216:",
                   "\teob1_open_door(4, 4)", "label_0219:"}},
        EventCase{"TriggerTable",
                  {0xE0, 0x02, 0x00, 0x2D, 0x00, 0x45, 0x62, 0x72, 0x61, 0x00, 0x01, 0x10, 0x00},
                  {"label_01F4:", "trigger_000(13, 1)", "{", "\tcondition_flag(45);", "\tgoto label_7262;", "}",
                   "trigger_001(1, 3)", "{", "\tcondition_flag(01);", "\tgoto label_0010;", "}"}}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

TEST(EobInfListing, HeaderCreaturesAndDecorations) {
  vtest::EobInfBuilder b;
  b.Maze("LEVEL1.MAZ").Wallset("BRICK").Palette("BRICK.PAL").Creature1("kobold").Creature2("leech");
  // The listing shows positions as words: 4 * 32 + 3 = 131 gives 83 00, and 31 * 32 + 31 = 1023
  // gives FF 03. Types 0 and 1 take their names from Creature1 and Creature2; type 9 has none and
  // is listed as unrecognized.
  b.Creature(0, 1, 0, 3, 4, 0x1234, 7).Creature(1, 2, 1, 31, 31, 0, 0).Creature(2, 3, 9, 0, 0, 0, 0);
  b.Decoration(Cat({{0xEC}, Name12("FIRST"), Name12("SECOND")}));
  b.Decoration({0xFB, 1, 2, 3, 4, 5});
  // The unknown command takes one byte. The three decorations thus fill 25 + 6 + 1 = 32 bytes from
  // 0x01F4 on, and the event code starts at 0x0214.
  b.Decoration({0x42});
  b.Commands({0x00, 0x00});
  Script s(b.Build());
  s.inf.SetSourceName("LEVEL1.INF");
  Decoded d = DecodeBytes(&s.inf);
  // The unknown decoration command is said, the records read on from the next
  // byte, and the script is then not read whole: Decode fails.
  EXPECT_FALSE(d.ok);
  for (const char* line :
       {"Decoding EOB INF file ...\n", "[0002] MAZE = LEVEL1.MAZ\n", "[000E] WALLSET = BRICK\n",
        "[001A] PALETTE = BRICK.PAL\n", "[0030] MONSTER1 = kobold\n", "[003D] MONSTER2 = leech\n",
        "[004E] MON 01 / T=0 (kobold)  83 00 00 00 00 00 00 00 34 12 07 00\n",
        "[005C] MON 02 / T=1 (leech)  FF 03 00 00 00 00 00 00 00 00 00 00\n",
        "[006A] MON 03 / T=9 (unrecognized ?)  00 00", "[01F4] Decoration Instructions; #CMD = 3\n",
        "DCMD 00 EC FIRST SECOND\n", "DCMD 01 FB [01 02 03 04 05]\n", "[0214] Event Instructions\n"}) {
    EXPECT_NE(d.out.find(line), std::string::npos) << line;
  }
  // All of stderr is compared, so one more message would fail the test.
  EXPECT_EQ(d.err,
            "ERROR:Bad decoration command\n"
            "ERROR:EOBINF: LEVEL1.INF holds a decoration command it does not know: not read whole\n");
  // The event heading is printed but no label: after an unknown decoration the commands are not
  // translated.
  EXPECT_EQ(d.out.find("label_"), std::string::npos);
  EXPECT_STREQ(s.inf.GetMazeName(), "LEVEL1.MAZ");
  EXPECT_STREQ(s.inf.GetCreatureName(1), "leech");
  ASSERT_EQ(s.inf.GetDecorationCount(), 3u);
  // What was read stays available after the failed Decode. In a decoration record the second EC
  // name starts at byte 17, and the last of the five FB values is at byte 37.
  EXPECT_STREQ(reinterpret_cast<const char*>(s.inf.GetDecoration(0) + 17), "SECOND");
  EXPECT_EQ(s.inf.GetDecoration(1)[37], 5);
  // These are the two zero bytes after 0x42, which shows that the unknown command used up nothing
  // but itself.
  EXPECT_EQ(s.inf.GetCommandCount(), 2u);
  EXPECT_FALSE(s.inf.IsDecoded());
  // Without it, the same script decodes.
  vtest::EobInfBuilder good;
  good.Maze("LEVEL1.MAZ").Decoration({0xFB, 1, 2, 3, 4, 5}).Commands({0x00, 0x00});
  Script whole(good.Build());
  Decoded w = DecodeBytes(&whole.inf);
  EXPECT_TRUE(w.ok);
  EXPECT_EQ(w.err, "");
  EXPECT_TRUE(whole.inf.IsDecoded());
}

TEST(EobInfListing, TruncatedHeaderOrDecorationsFail) {
  Bytes whole = vtest::EobInfBuilder().Decoration({0xFB, 1, 2, 3, 4, 5}).Build();
  // 0, 10 and 499 end inside the 500-byte header. 500 has the whole header but not the decoration
  // it announces, and 503 stops after 3 of that decoration's 6 bytes.
  for (size_t n : {size_t{0}, size_t{10}, size_t{499}, size_t{500}, size_t{503}}) {
    Script s(Bytes(whole.begin(), whole.begin() + n));
    Decoded d = DecodeBytes(&s.inf);
    EXPECT_FALSE(d.ok) << n;
    EXPECT_NE(d.err.find("ERROR:EOBINF:"), std::string::npos) << n;
    EXPECT_FALSE(s.inf.IsDecoded());
    vtest::TempDir dir;
    CaptureStdout();
    CaptureStderr();
    // Extract decodes by itself and prints while doing so, hence the second pair of captures. When
    // decoding fails, it must not leave an output file behind.
    EXPECT_FALSE(s.inf.Extract((dir / "x").c_str()));
    GetCapturedStderr();
    GetCapturedStdout();
    EXPECT_FALSE(vtest::FileExists(dir / "x"));
  }
}

TEST(EobInfExtract, SummaryAndPayload) {
  vtest::EobInfBuilder b;
  b.Maze("LEVEL1.MAZ").Wallset("BRICK").Palette("BRICK.PAL").Creature1("kobold").Creature2("leech");
  b.Creature(0, 1, 0, 3, 4, 0x1234, 7).Creature(1, 2, 7, 31, 30, 1, 2);
  b.Commands({0x00, 0x80, 0xFF});
  const Bytes file = b.Build();
  Script s(file);
  vtest::TempDir dir;
  const std::string base = dir / "level1.inf";
  CaptureStdout();
  ASSERT_TRUE(s.inf.Extract(base.c_str()));  // decodes first
  EXPECT_NE(GetCapturedStdout().find("Decoding EOB INF file"), std::string::npos);
  // The .dec file holds the script's bytes unchanged, while the readable summary goes to the base
  // path itself.
  EXPECT_TRUE(vtest::ReadWholeFile(base + ".dec") == std::string(file.begin(), file.end()));

  // Names are right-aligned in 16 columns, and the numbers are decimal, so weapon 0x1234 appears
  // as 4660.
  std::string expected =
      "[GENERAL]\nMaze=LEVEL1.MAZ\nWallset=BRICK\nPalette=BRICK.PAL\nCreature1=kobold\nCreature2=leech\n"
      "[CREATURES]\n"
      "00=01 @(03,04)  [          kobold] weapon = 4660 possession = 7\n"
      "01=02 @(31,30)  [  unrecognized ?] weapon = 1 possession = 2\n";
  // The summary lists 30 creature slots. An unused one ends after "=00 ", and that trailing space
  // counts in the comparison.
  for (int i = 2; i < 30; i++) expected += (i < 10 ? "0" : "") + std::to_string(i) + "=00 \n";
  expected += "[DECORATIONS]\n[COMMANDS]\n";
  // The command bytes are written raw, not as text. The length 3 keeps the leading zero byte from
  // ending the string.
  expected += std::string("\x00\x80\xFF", 3) + "\n";
  EXPECT_EQ(vtest::ReadWholeFile(base), expected);
}

}  // namespace

namespace {

// A packed level script cut by one byte is a cut file: refused before any
// listing, with its bytes as they were.
TEST(EobInfPacked, CutByOneByteIsRefused) {
  vtest::EobInfBuilder builder;
  builder.Maze("LEVEL1.MAZ").Commands({0xF1, 0x01, 0x00, 0x23, 0x01, 0x45, 0xF4, 0x01});
  Bytes plain = builder.Build();
  // Room for the largest result: the header, the script and one control byte for every 63 bytes
  // begun. A script of 508 bytes needs 10 + 508 + 9 = 527, and 508 / 63 + 1 gives that 9. An exact
  // multiple of 63 leaves one byte spare, which the resize below removes.
  Bytes packed(10 + plain.size() + plain.size() / 63 + 1);
  const unsigned n = EOB_DATA::CompressFrom(packed.data(), plain.data(), static_cast<unsigned>(plain.size()), nullptr);
  // CompressFrom returns 0 when it refuses; going on would make n - 1 wrap round.
  ASSERT_GT(n, 0u);
  packed.resize(n);

  DATA whole(packed.data(), n);
  EOB_INF good(&whole);
  ASSERT_TRUE(good.Decompress());
  EXPECT_EQ(Bytes(good.GetData(), good.GetData() + good.GetLength()), plain);

  // The size word still says n - 2, but n - 3 bytes follow it, and that mismatch shows the cut.
  DATA cut(packed.data(), n - 1);
  EOB_INF inf(&cut);
  CaptureStderr();
  EXPECT_FALSE(inf.Decompress());
  EXPECT_NE(GetCapturedStderr().find("ERROR:EOBDATA: The packed data is cut"), std::string::npos);
  EXPECT_FALSE(inf.WasCompressed());
  EXPECT_EQ(inf.GetLength(), n - 1);
}

}  // namespace

namespace {

// The second game's layout: u16 X at 0, u16 T at X, u16 N at T, then N
// records of 6 bytes to the end. A script of 600 bytes in it is refused, with
// nothing listed; a first-game script of the same length is not.
TEST(EobInfSecondGame, IsRecognisedAndRefused) {
  Bytes script(600, 0x41);
  // 300 is 0x012C and 420 is 0x01A4, both written low byte first. The words form a chain: the one
  // at byte 0 leads to x, the one at x leads to t, and the one at t is the number of records.
  const uint16_t x = 300, t = 420, records = 29;  // 420 + 2 + 29 * 6 = 596
  script[0] = x & 0xFF;
  script[1] = x >> 8;
  script[x] = t & 0xFF;
  script[x + 1] = t >> 8;
  script[t] = records;
  script[t + 1] = 0;
  // At 600 bytes, 4 are left over after the last record, so the layout is not recognised: the
  // records have to end exactly where the file does, here at 596.
  EXPECT_FALSE(EOB_INF::IsSecondGameScript(script.data(), static_cast<uint32_t>(script.size())));
  script.resize(596);
  ASSERT_TRUE(EOB_INF::IsSecondGameScript(script.data(), static_cast<uint32_t>(script.size())));

  DATA raw(script.data(), static_cast<unsigned>(script.size()));
  EOB_INF inf(&raw);
  inf.SetSourceName("LEVEL9.INF");
  CaptureStdout();
  CaptureStderr();
  EXPECT_FALSE(inf.Decode());
  EXPECT_EQ(GetCapturedStderr(),
            "ERROR:EOBINF: LEVEL9.INF is an Eye of the Beholder II level script, which this reader does not "
            "translate.\n");
  // Not even the line that opens a listing is printed, so the layout has to be tested before any
  // output.
  EXPECT_EQ(vtest::StripAnsi(GetCapturedStdout()), "");
  EXPECT_FALSE(inf.IsDecoded());

  // A script from the builder must not match this layout, or Decode would refuse it.
  const Bytes first = vtest::EobInfBuilder().Maze("LEVEL1.MAZ").Build();
  EXPECT_FALSE(EOB_INF::IsSecondGameScript(first.data(), static_cast<uint32_t>(first.size())));
}

}  // namespace
