// Writes the seeds of every fuzz target, made by the fixture builders, as
// <dir>/<target>/<n>.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/GImage.h"
#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "dungeon/Dm2Fixtures.h"
#include "dungeon/SkullExe.h"
#include "eob/EOBPack.h"
#include "eob/EOB_DATA.h"
#include "support/ContainerBuilder.h"
#include "support/DungeonBuilder.h"
#include "support/EncodedItems.h"
#include "support/EobInfBuilder.h"
#include "support/EobLevelBuilder.h"
#include "support/EobMediaBuilder.h"
#include "support/LcwStreamBuilder.h"
#include "support/LzwStreamBuilder.h"
#include "support/MediaFiles.h"
#include "support/MemoryFile.h"
#include "support/RtcText.h"

namespace {

using Seeds = std::map<std::string, std::vector<std::string>>;

// Copies by range, so zero bytes are kept and the string has the vector's exact length.
std::string Str(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The bytes packed into a header and literal runs.
std::string Packed(const std::string& plain) {
  std::vector<unsigned char> in(plain.begin(), plain.end());
  std::vector<unsigned char> out(10 + in.size() + in.size() / 63 + 1);
  const unsigned n = EOB_DATA::CompressFrom(out.data(), in.data(), static_cast<unsigned>(in.size()), nullptr);
  // The buffer is larger than the result, so only the n bytes CompressFrom reports are kept.
  return std::string(reinterpret_cast<const char*>(out.data()), n);
}

// Takes one sample per game and derives further seeds from it by changing the byte order, the line
// ends or the bytes around it.
void DungeonSeeds(Seeds& seeds) {
  const std::string dungeon = vtest::SampleDungeonBytes();
  seeds["master_dungeon"] = {dungeon, vtest::ToBigEndianDungeon(dungeon)};
  auto sample = vtest::BuildSampleDungeon();
  const std::string continued = vtest::SaveDungeonBytes(*sample, true);
  // The last seed puts 19 bytes of text before the first one's bytes, so the savegame proper
  // starts at offset 19.
  seeds["master_savegame"] = {vtest::SavegameOf(continued),
                              vtest::SavegameOf(vtest::ToBigEndianDungeon(continued), 10160, false),
                              " Extended Features " + vtest::SavegameOf(continued)};

  auto layout = dm2test::MakeLayoutFixture();
  seeds["skullkeep_dungeon"] = {dm2test::SaveToBytes(*layout)};
  std::string save;
  // The dungeon lies between 42 counting bytes (0 to 41) and 6949 filler bytes, so the seed is
  // 6991 bytes longer than the saved dungeon.
  for (int i = 0; i < 42; ++i) save += static_cast<char>(i);
  save += dm2test::SaveToBytes(*layout, true);
  // The product comes before the mask: i = 100 gives 300, stored as 44.
  for (int i = 0; i < 6949; ++i) save += static_cast<char>(i * 3 & 0xFF);
  seeds["skullkeep_savegame"] = {save};

  std::string crlf;
  // A line feed becomes two bytes and other characters pass unchanged, so the two seeds differ in
  // their line ends alone.
  for (char c : vtest::RtcSampleText()) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  seeds["rtc_dungeon"] = {vtest::RtcSampleText(), crlf};

  std::string exe(SkullExe::kMinimumSize, '\0');
  // The shift follows the product: i = 7 gives 91 >> 3 = 11 and i = 8 gives 13. Larger results
  // keep their low byte.
  for (size_t i = 0; i < exe.size(); i++) exe[i] = static_cast<char>(i * 13 >> 3);
  seeds["skull_exe"] = {exe};
}

// Builds the stored bytes of single items for the item codecs, then puts several of the same
// elements into whole containers for the container targets.
void ItemSeeds(Seeds& seeds) {
  GImage picture;
  picture.SetDimensions(8, 4);
  // Sets one pixel in each column, on row x % 4. The shift is 0, 8 or 16, so the colours cycle
  // through 0xFF0000, 0x00FF00 and 0x0000FF; x = 4 gives 0x00FF00 on row 0.
  for (unsigned x = 0; x < 8; x++) picture.SetPixel(x, x % 4, 0x00FF0000u >> (x % 3 * 8));
  const std::string img9 = vtest::PictureElement(picture);
  const std::string img3 = vtest::SixteenColourElement(4, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  const std::string txt3 = vtest::TextElement("A TEXT\nOF TWO LINES");
  const std::string snd6 = vtest::SoundElement(std::string("\x80\x90\xA0\x90\x80\x70\x60\x70", 8));
  const std::string ent1 = vtest::EntryTableBytes({{1, 0, 1, 0, 0, 0, 2}, {2, 1, 1, 0, 0, 0, 3}});
  seeds["item_img9"] = {img9};
  seeds["item_img3"] = {img3};
  // First-game pictures: 4 x 2 from a run, a nibble list and a copy from the
  // row above; 17 x 1 from a transparent run.
  const std::string img1a("\x00\x04\x00\x02\x12\x9F\x01\x34\xB3\x00", 10);
  // The length must be given: the literal starts with a zero byte, so without it the string would
  // be empty and main would skip the seed. The first four bytes are the big-endian size, 0x0011 =
  // 17 by 1.
  const std::string img1b("\x00\x11\x00\x01\xE0", 5);
  seeds["item_img1"] = {img1a, img1b, img3, img9};
  seeds["item_img7"] = {img3, img9};
  seeds["item_imgd"] = {img3, img9};
  seeds["item_txt3"] = {txt3};
  seeds["item_txt2"] = {txt3};
  seeds["item_snd6"] = {snd6};
  for (const char* sound : {"item_snd1", "item_snd2", "item_snd3", "item_snd5", "item_mus1", "item_raw1",
                            "item_cw02"}) {
    // Seven targets share these two inputs, a built sound element and eight bare bytes. The
    // explicit 8 keeps the leading zero byte.
    seeds[sound] = {snd6, std::string("\x00\x10\x20\x30\x40\x50\x60\x70", 8)};
  }
  seeds["item_ent1"] = {ent1};

  std::vector<vtest::PackItem> items = {vtest::PackItem(img9), vtest::PackItem(txt3), vtest::PackItem(snd6)};
  std::vector<vtest::PackItem> withEntries = {vtest::PackItem(ent1), vtest::PackItem(img3), vtest::PackItem(txt3)};
  // push_back numbers the seeds by position: these four layouts become files 0 to 3, the next two
  // 4 and 5, and the packed ones 6 and 7.
  for (vtest::PackLayout layout : {vtest::PackLayout::A, vtest::PackLayout::B, vtest::PackLayout::H,
                                   vtest::PackLayout::E}) {
    seeds["graphics_pack"].push_back(vtest::BuildPack(layout, items));
  }
  // These two layouts get the item list that begins with an entry table.
  for (vtest::PackLayout layout : {vtest::PackLayout::C, vtest::PackLayout::D}) {
    seeds["graphics_pack"].push_back(vtest::BuildPack(layout, withEntries));
  }
  // First-game layouts whose items are packed (LZW and run filter): a
  // picture-like item and one holding a first-game picture.
  const std::string runs = std::string(40, 'a') + "bcbc" + std::string(20, '\x90');
  std::vector<vtest::PackItem> packed = {vtest::PackItem(vtest::LzwStreamBuilder::Pack(runs)),
                                         vtest::PackItem(vtest::LzwStreamBuilder::Pack(img1a))};
  // Must equal the length of runs before packing: 40 + 4 + 20 = 64. Change both together.
  packed[0].unpacked = 64;
  packed[1].unpacked = static_cast<long long>(img1a.size());
  for (vtest::PackLayout layout : {vtest::PackLayout::A, vtest::PackLayout::B}) {
    seeds["graphics_pack"].push_back(vtest::BuildPack(layout, packed));
  }
  // Copied only once the list is complete; a pack pushed after this line would be missing from
  // both copies.
  seeds["extraction"] = seeds["graphics_pack"];
  seeds["gdat_merge"] = seeds["graphics_pack"];
}

void MediaSeeds(Seeds& seeds) {
  vtest::BmpSpec spec24;
  spec24.width = 2;
  spec24.height = 2;
  // Each spec starts as a copy of the one before, so spec4 below keeps the 2-pixel width and the
  // four-colour palette set here.
  vtest::BmpSpec spec8 = spec24;
  spec8.bitsPerPixel = 8;
  spec8.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  vtest::BmpSpec spec4 = spec8;
  spec4.bitsPerPixel = 4;
  // A negative height in a BMP header means the rows are stored from the top down, so this seed
  // reaches the other row order.
  spec4.height = -2;
  seeds["bmp"] = {vtest::MakeBmp(spec24, vtest::BmpRows(24, {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}})),
                  vtest::MakeBmp(spec8, vtest::BmpRows(8, {{0, 1}, {2, 3}})),
                  vtest::MakeBmp(spec4, vtest::BmpRows(4, {{0, 1}, {2, 3}}))};
  vtest::BmpSpec strip = spec24;
  strip.width = 32;
  strip.height = 16;
  std::vector<std::vector<uint32_t>> rows(16, std::vector<uint32_t>(32));
  for (int y = 0; y < 16; y++) {
    // The left 16 columns have one flat colour. The right 16 change by row, since y is added to
    // the second choice alone: row 15 gives 0x10204F.
    for (int x = 0; x < 32; x++) rows[y][x] = x < 16 ? 0x804020u : 0x102040u + y;
  }
  seeds["tileset"] = {vtest::MakeBmp(strip, vtest::BmpRows(24, rows))};
  // WAV samples of 16 bits are little-endian, so the second seed holds 0x1000, 0x2000, 0x3000 and
  // 0x4000. Its zero bytes make the explicit length necessary.
  seeds["wav"] = {vtest::MakeWav(11025, 8, std::string("\x80\x90\xA0\xB0", 4)),
                  vtest::MakeWav(22050, 16, std::string("\x00\x10\x00\x20\x00\x30\x00\x40", 8), 2)};
  // The first byte is the target's setting: line length = byte % 64, piece size = 1 + byte / 64.
  // So 0x20 gives length 32 in pieces of 1, 0x48 gives 8 and 2, and 0xC0 gives 0 and 4. The last
  // script holds a NUL byte, added as a separate string because a literal would end there.
  seeds["script_source"] = {std::string("\x20") + "-- a script\nuse dng2 d.dat\r\nend dng2 o.dat\rBREAKPOINT",
                            std::string("\x48") + "file create\rfile append w 1\rfile end m\r",
                            std::string("\xC0") + "x\nend dng2 o" + std::string(1, '\0') + ".dat\n"};
  // In the second seed the literal is split after the byte order mark because C is a hex digit and
  // would join the \xBF escape. 4294967297 is 2^32 + 1, which becomes 1 if cut to 32 bits.
  seeds["dungeon_script"] = {"REM\nSET STARTING_POINT X 1 Y 2 F 0 M 0\nCHANGE MAP 1\r\nTILE PIT X 2 Y 3\n"
                             "ITEM CREATURE # 0 P 0 X 2 Y 3\nITEM DOOR\nLIST ADD CREATURE #4\n",
                             "\xEF\xBB\xBF" "CHANGE MAP 254\nTILE FLOOR X 31 Y 4294967297\nLIST ADD DOOR_ORNATE #256\n"};
  seeds["data_map"] = {"CODES\n0000,IMG7,NULL,a,b,\n0001,SND2,,\r\n7,TXT3\n", "0000,ENT1,NULL,???,???,\n"};
  // Both seeds spell music/title.mid, the file the target creates at its start. The second adds a
  // byte order mark, CR LF ends and a closing tag that doesn't match.
  seeds["music_list"] = {"<music>\n\t\t<path>music</path>\n\t\t<file>title.mid</file>\n",
                         "\xEF\xBB\xBF<path>music</path>\r\n<file>title.mid</path>\r\n"};
  // Covers the three line outcomes of the target's model: plain lines to run, lines holding an
  // escape, and one of 520 characters, over the limit of 511.
  seeds["console_line"] = {"version\nopen map dm1\r\nui CreateBlank \x1b[A\nversion \x1b ui CreateBlank\n\x1bOPuser",
                           "run script\n" + std::string(520, 'x') + "\nquit"};
  // Lines must begin with "add entry " or the target drops them. The values pic, tone and blob
  // name the part files it writes beforehand. The second seed uses numbers outside the usual
  // ranges, such as -1, and 70000 and 65536, which don't fit in 16 bits.
  seeds["parts_script"] = {"add entry category 7 index ++ type text internal 0 0 0 value HELLO_WORLD\n"
                           "add entry category 7 index ++ type image internal 0 0 0 value pic fliph\n"
                           "add entry category 7 index .. type sound internal 0 0 0 value tone\n"
                           "add entry category 7 index ++ type raw7 internal 0 0 0 value blob\n"
                           "add entry category 7 index ++ type b16 internal 0 0 0 value 0x1234\n",
                           "add entry category -1 index 70000 type raw7 internal 300 -1 65536 value blob\n"
                           "add entry category 254 index 255 type raw8 internal 1 2 3 value blob\n"
                           "add entry category ++ index ++ type c16 internal 0 0 0 value 7\n"
                           "add entry category .. index ?? type other internal 0x10 0 0 value blob\n"};
  seeds["table"] = {"ID;Name;Value;\n1;first;10;\n2;;20;\n3;third;\n", "a;b\r\nc;d\r\n;;;\n", "\xEF\xBB\xBF" "ID;N\n1;x\n"};
}

void EobSeeds(Seeds& seeds) {
  const vtest::LcwStreamBuilder mixed = vtest::LcwStreamBuilder::Mixed(600);
  const size_t plain = mixed.plain().size();
  // The target reads the output size from these two bytes, low byte first: 600 would be 0x58,
  // 0x02. The size must stay below 65536.
  std::string sized = {static_cast<char>(plain & 0xFF), static_cast<char>(plain >> 8)};
  seeds["lcw"] = {sized + Str(mixed.stream())};
  seeds["eob_decompress"] = {Str(mixed.PackedFile()), Packed("PLAIN BYTES PACKED AS LITERALS")};

  std::string maze = {32, 0, 32, 0, 4, 0};
  // Three little-endian words (32, 32, 4) are followed by 32 * 32 * 4 = 4096 bytes, 4102 in all.
  // Every seventh byte is 1, starting with the first.
  for (int i = 0; i < 32 * 32 * 4; i++) maze += static_cast<char>(i % 7 == 0 ? 1 : 0);
  seeds["cmz"] = {Packed(maze)};

  vtest::EobInfBuilder inf;
  inf.Maze("LEVEL1.MAZ").Wallset("BROWN").Palette("BROWN.PAL").Creature1("KOBOLD").Creature2("LEECH");
  inf.Creature(0, 1, 0, 3, 4, 5, 6).Decoration({0xEC, 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'B', 0, 0, 0, 0, 0, 0, 0,
                                                0, 0, 0, 0});
  inf.Commands({0xF8, 'H', 'I', 0, 0x01, 0x00, 0xF1, 0x01, 0x00, 0x23, 0x01, 0x45, 0xF4, 0x01});
  const std::string script = Str(inf.Build());
  // The same script plain and packed, so both paths of the target's unpacking step lead to the
  // translation.
  seeds["inf"] = {script, Packed(script)};

  EOBPack pack(eEOBExtractMode_EOB);
  DATA first(reinterpret_cast<const unsigned char*>("FIRST ENTRY"), 11);
  DATA second(reinterpret_cast<const unsigned char*>(Packed(maze).data()), static_cast<unsigned>(Packed(maze).size()));
  // The literal's 11 characters are stored without its closing NUL.
  pack.AddDataObject(&first, first.GetLength(), "FIRST.TXT");
  pack.AddDataObject(&second, second.GetLength(), "LEVEL1.CMZ");
  ZFile out;
  pack.Write(&out);
  std::vector<std::string> many;
  // Names run from F0.TXT to F1029.TXT. The smaller archives below try a 40-character name and two
  // names that differ only in case.
  for (int i = 0; i < 1030; i++) many.push_back("F" + std::to_string(i) + ".TXT");
  seeds["pak"] = {vtest::BytesOf(out), Str(vtest::PakArchive(many)),
                  Str(vtest::PakArchive({"A.TXT", std::string(40, 'N'), "a.txt"})),
                  Str(vtest::PakArchive({"A.TXT", "_header.csv", "a.txt"}))};

  // An AESOP resource file: a part at 36 whose first entry names a table.
  std::string aesop(36, '\0');
  aesop += vtest::Le32(0);  // no further part
  aesop += std::string(128, '\0');
  // The part's header word, 128 bytes and 129 entries come first, so the table starts at 36 + 4 +
  // 128 + 516 = 684. Only the first entry points to it; the other 128 are zero.
  const uint32_t table = 36 + 4 + 128 + 129 * 4;
  aesop += vtest::Le32(table);
  for (int i = 1; i <= 128; i++) aesop += vtest::Le32(0);
  // These 14 bytes precede the 512 values. Changing their number also changes the text offset
  // below.
  aesop += "u" + std::string(13, '\0');
  // A text's offset counts from 12 bytes past the table's tag: this one
  // follows the 512 values.
  aesop += vtest::Le32(14 + 512 * 4 - 12);
  for (int i = 1; i < 512; i++) aesop += vtest::Le32(0);
  // The text lands at 684 + 14 + 2048 = 2746, which matches the stored offset: 684 + 12 + 2050.
  // Its length word comes first.
  aesop += vtest::Le16(4) + "NAME";
  seeds["aesop"] = {aesop};

  // Level directories: the maze's length (top bit: packed), the maze, the
  // other level file.
  auto level = [](const std::string& maze, const std::string& rest, bool packed) {
    // The inverse of SplitLevel. The maze must be shorter than 0x8000 bytes or its length would
    // run into the flag bit: 300 packed bytes give 0x812C, written as 0x2C, 0x81.
    const size_t word = maze.size() | (packed ? 0x8000 : 0);
    return std::string{static_cast<char>(word & 0xFF), static_cast<char>(word >> 8)} + maze + rest;
  };
  const std::string doors = Str(vtest::MazeBuilder(8, 8)
                                    .Faces(1, 1, 0x03, 0, 0x03, 0)
                                    .Faces(2, 2, 0x00, 0x08, 0x00, 0x08)
                                    .Faces(3, 3, 0x44, 0x44, 0, 0)
                                    .Faces(4, 4, 0x17, 0, 0, 0)
                                    .Faces(5, 5, 0x1C, 0x1C, 0x1C, 0x1C)
                                    .Build());
  vtest::EobInfBuilder creatures;
  creatures.Wallset("blue").Creature(0, 1, 1, 5, 10, 0, 0);
  // Neither seed sets the packed bit, which the Beholder target ignores: it stores the maze as
  // LEVEL1.MAZ either way.
  seeds["beholder_level"] = {level(doors, script, false), level(doors, Str(creatures.Build()), false)};
  const std::string ini = Str(vtest::LoreLevelBuilder().Strings({"level1.wll", "SWAMP", "KEEP"}).Build());
  // The same maze goes in once plain and once packed, which makes the target choose LEVEL1.CMZ.MAZ
  // and then LEVEL1.CMZ.
  seeds["lore_level"] = {level(doors, ini, false), level(Packed(doors), ini, true)};

  // A savegame of the full size with a few fields set.
  std::string save(7542 + 30 * 2500, '\0');
  save.replace(0, 5, "SAVED");
  // The new text is as long as the six bytes it replaces, so the size and later offsets stay as
  // they are.
  save.replace(65 + 2, 6, "Conrad");
  save[607] = 3;
  save[1142 + 3 * 16 + 12] = 7;
  // The short seed ends before offset 1142 + 48 + 12 = 1202, so it has the other fields but not
  // the one set just above.
  seeds["lore_savegame"] = {save, save.substr(0, 1200)};
}

// Palettes, CPS pictures and sounds, shape sets, wall sets and voice files.
void EobMediaSeeds(Seeds& seeds) {
  std::vector<uint8_t> vga(768), words(32);
  // Values stay within 0 to 63, the range of a 6-bit VGA colour component; 768 bytes make 256
  // colours.
  for (size_t i = 0; i < vga.size(); i++) vga[i] = static_cast<uint8_t>(i % 64);
  for (size_t i = 0; i < words.size(); i++) words[i] = static_cast<uint8_t>(i * 37);
  // 3360 bytes are 1120 colours of three bytes, the largest count the target still draws.
  seeds["eob_pal"] = {Str(vga), Str(words), std::string(3360, '\x21'), Str(vtest::PackedRuns(vga))};

  std::vector<uint8_t> picture(64000, 0), planes(40000, 0);
  // Sets one byte in every 97 and leaves zeros between, which gives the run packer long runs to
  // work on. The quotient passes 255, so the stored value wraps to 0 at i = 97 * 256.
  for (size_t i = 0; i < picture.size(); i += 97) picture[i] = static_cast<uint8_t>(i / 97);
  for (size_t i = 0; i < planes.size(); i += 89) planes[i] = static_cast<uint8_t>(i);
  seeds["eob_cps"] = {Str(vtest::PackedRuns(picture, vga)), Str(vtest::PackedRuns(picture)),
                      Str(vtest::PackedRuns(planes)), Str(vtest::SvxSound(6, 0, {0x80, 0x00, 0x7F, 1, 2, 3}))};

  vtest::LcwStreamBuilder body;
  body.Literal({4, 0, 2}).Fill(3, 6).Relative(3, 3);
  vtest::ShapeFrameSpec packed;
  packed.flags = 0x05;  // remap table, LCW body
  packed.width = 9;
  packed.data = {3, 7, 8, 9};
  packed.data.insert(packed.data.end(), body.stream().begin(), body.stream().end());
  // Pads the four leading bytes and the LCW body to at least 10 bytes; longer data isn't cut.
  packed.data.resize(std::max<size_t>(packed.data.size(), 10), 0);
  // Counts the unpacked LCW body only, not the four bytes before it or the padding.
  packed.unpacked = static_cast<int>(body.plain().size());
  vtest::ShapeFrameSpec longHeader = vtest::ShapeRunFrame({1, 0, 2, 3}, 6, 1);
  longHeader.longHeader = true;
  const std::vector<vtest::ShapeFrameSpec> frames = {packed, longHeader, vtest::ShapeRunFrame({5, 0, 3, 7}, 5, 2)};
  seeds["eob_shp"] = {Str(vtest::ShapeFile(frames)), Str(vtest::ShapeFile(frames, true)),
                      Str(vtest::PackedRuns(vtest::ShapeFile(frames))),
                      Str(vtest::DuneShapeFile({{1, 2, 3}, {4, 5, 6, 7}})),
                      Str(vtest::DuneShapeFile({{1, 2, 3}, {4, 5, 6, 7}}, true, true))};

  std::vector<uint8_t> table(16);
  // A reversed table (0 gives 15, 15 gives 0), so a skipped lookup would show in the picture.
  for (size_t i = 0; i < table.size(); i++) table[i] = static_cast<uint8_t>(15 - i);
  const std::vector<uint8_t> ega = vtest::VcnEga(3, table, vtest::VcnBlocks(3));
  seeds["eob_vcn"] = {Str(ega), Str(vtest::VcnVga({0x70, 0x25, 0x31}, vtest::VcnBlocks(3))),
                      Str(vtest::PackedRuns(ega))};

  vtest::VocSpec voc;
  voc.samples = {0x80, 0x90, 0xA0, 0x90, 0x80, 0x70};
  vtest::VocSpec silence;  // 1000 silent samples: count - 1 and the time constant
  silence.blockType = 3;
  silence.blockLength = 3;
  // With the next field this holds count - 1, low byte first: 0x03E7 = 999, so 1000 samples. The
  // first tail byte is the time constant, which completes the block's three bytes, and the 0 ends
  // the file.
  silence.timeConstant = 0xE7;
  silence.packing = 0x03;
  silence.tail = {0x83, 0};
  seeds["eob_voc"] = {Str(vtest::VocFile(voc)), Str(vtest::VocFile(silence))};

  // The size check reads the heads of every kind.
  for (const char* kind : {"eob_vcn", "eob_shp", "eob_voc", "eob_cps", "eob_pal", "pak", "cmz", "inf"}) {
    // Needs the lists of EobSeeds and the ones above to be filled already: a missing kind would be
    // created empty and add nothing, without an error.
    for (const std::string& seed : seeds[kind]) seeds["eob_file_size"].push_back(seed);
  }
}

}  // namespace

// Returns 2 for a wrong argument count and 1 when a seed can't be written; seeds written before
// that stay on disk.
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  ZConsole::SetError(false);
  Seeds seeds;
  DungeonSeeds(seeds);
  ItemSeeds(seeds);
  MediaSeeds(seeds);
  EobSeeds(seeds);
  // Must follow EobSeeds, whose pak, cmz and inf lists it copies.
  EobMediaSeeds(seeds);
  const std::filesystem::path root = argv[1];
  for (const auto& [target, inputs] : seeds) {
    std::filesystem::create_directories(root / target);
    for (size_t i = 0; i < inputs.size(); i++) {
      // A skipped seed still uses up its number, so the file names may have gaps.
      if (inputs[i].empty()) continue;
      // Replaces a file of the same number, but higher numbers left by an earlier run stay in the
      // directory.
      std::ofstream out(root / target / std::to_string(i), std::ios::binary | std::ios::trunc);
      out.write(inputs[i].data(), static_cast<std::streamsize>(inputs[i].size()));
      if (!out) return 1;
    }
  }
  return 0;
}
