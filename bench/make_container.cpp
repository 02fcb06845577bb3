// Writes a Dungeon Master II graphics container made with our own encoders,
// for the demo and for the extraction benchmark.
//
//   make_container demo <file>    a few creatures and items with captions,
//                                 pictures and sounds, an interface picture
//                                 and one raw element
//   make_container large <file> [n]
//                                 n elements (default 5000, about 23 MB):
//                                 for 5000, 2400 256-colour pictures from
//                                 16 x 16 to 160 x 120, 500 sounds, 500
//                                 caption texts and 1599 raw elements, spread
//                                 over 1250 (category, index) directories;
//                                 other counts keep these shares, with the
//                                 directories in proportion (at most 256
//                                 indexes a category)
//   make_container parts <dir>    the parts of the script demo: a 3-map
//                                 first-game dungeon dm1.dat (walls, doors,
//                                 pits, stairs, two creature groups and
//                                 items), a picture pic.bmp, a tone tone.wav
//                                 and a raw block blob.bin; dm1-items.dat is
//                                 the same dungeon with an item actuator on a
//                                 wall, which its conversion looks up in the
//                                 activation table
//   make_container merge <a> <b>  the two containers of the merge benchmark
//                                 (MergeContainers.h): 4630 elements each,
//                                 64-byte blocks named by one entry each, and
//                                 5000 entries naming no element; half of
//                                 B's keys are also in A
//   make_container eob <dir>      a small Eye of the Beholder folder for
//                                 "extract datapack": a picture with its own
//                                 palette and one without, a palette, a wall
//                                 set, a shape set, a voice file and an
//                                 archive holding a picture and a voice file
//
// Prints what it wrote. The containers are the same on every run.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/GImage.h"
#include "gdat/DMPalettes.h"
#include "MergeContainers.h"
#include "core/ZFile.h"
#include "eob/EOBPack.h"
#include "eob/EOB_DATA.h"
#include "support/EncodedItems.h"
#include "support/ContainerBuilder.h"
#include "support/DungeonBuilder.h"
#include "support/EobMediaBuilder.h"
#include "support/MediaFiles.h"

namespace {

using vtest::EntrySpec;
using vtest::PackItem;

// Entry types whose value is an element number.
const uint8_t kPicture = 1;
const uint8_t kSound = 2;
const uint8_t kText = 5;
const uint8_t kRaw = 8;
// Categories whose directories carry a caption: creatures take theirs from
// the key (15, index, 5, 0, 0, 0), the items of 16 to 22 from
// (category, index, 5, 24, 0, 0).
const uint8_t kCreatures = 15;
const uint8_t kLastCaptioned = 22;
// Dungeon objects: the actuator category, and the type of an actuator that
// an item opens (byte 2, bits 0-6).
const int kActuatorCategory = 3;
const uint8_t kItemActuatorType = 4;
const uint8_t kItemCaptionE1 = 24;

// A small deterministic generator (xorshift), so that every run writes the
// same bytes.
class Random {
 public:
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // A number from first to last, both included.
  uint32_t Between(uint32_t first, uint32_t last) { return first + Next() % (last - first + 1); }

 private:
  uint32_t state_ = 0x2545F491u;
};

// A container in the making: its elements and the entries that name them.
struct Container {
  std::vector<PackItem> elements{PackItem()};
  std::vector<EntrySpec> entries;
  uint32_t pictures = 0, sounds = 0, texts = 0, raws = 0;

  void Add(const std::string& bytes, EntrySpec entry) {
    entry.value = static_cast<uint16_t>(elements.size());
    elements.push_back(PackItem(bytes));
    entries.push_back(entry);
  }
  void AddPicture(uint8_t category, uint8_t index, uint8_t serial, GImage& picture) {
    Add(vtest::PictureElement(picture), {category, index, kPicture, 0, serial, 0, 0});
    pictures++;
  }
  void AddSound(uint8_t category, uint8_t index, uint8_t serial, const std::string& samples) {
    Add(vtest::SoundElement(samples), {category, index, kSound, 0, serial, 0, 0});
    sounds++;
  }
  // The caption of a (category, index) directory of categories 15 to 22.
  void AddCaption(uint8_t category, uint8_t index, const std::string& text) {
    const uint8_t e1 = category == kCreatures ? 0 : kItemCaptionE1;
    Add(vtest::TextElement(text), {category, index, kText, e1, 0, 0, 0});
    texts++;
  }
  void AddRaw(uint8_t category, uint8_t index, uint8_t serial, const std::string& bytes) {
    Add(bytes, {category, index, kRaw, 0, serial, 0, 0});
    raws++;
  }
  std::string Bytes() {
    elements[0] = PackItem(vtest::EntryTableBytes(entries));
    return vtest::BuildPack(vtest::PackLayout::C, elements);
  }
};

// A w x h picture of second-game palette colours in diagonal bands.
void FillPicture(GImage& picture, unsigned w, unsigned h, unsigned shift) {
  picture.SetDimensions(w, h);
  for (unsigned y = 0; y < h; y++)
    for (unsigned x = 0; x < w; x++) picture.SetPixel(x, y, DM2PaletteColor(static_cast<int>((x / 4 + y / 4 + shift) & 0xFF)));
}

// n unsigned 8-bit samples of a triangle wave whose period depends on seed.
std::string Samples(uint32_t n, uint32_t seed) {
  const uint32_t period = 20 + seed % 60;
  std::string samples(n, '\0');
  for (uint32_t i = 0; i < n; i++) {
    const uint32_t phase = i % period;
    const uint32_t up = phase < period / 2 ? phase : period - phase;
    samples[i] = static_cast<char>(64 + up * 128 / period * 2);
  }
  return samples;
}

// Raw bytes that no reader takes for a 256-colour picture (that one carries
// '|' at byte 2 or 3).
std::string RawBytes(uint32_t n, Random& random) {
  std::string bytes(n, '\0');
  for (uint32_t i = 0; i < n; i++) bytes[i] = static_cast<char>(random.Next() & 0x7F);
  for (uint32_t i = 2; i < 4 && i < n; i++) bytes[i] = 0;
  return bytes;
}

std::string Demo(Container& c) {
  const char* creatures[] = {"Red Dragon", "Giant Scorpion", "Mummy"};
  for (uint8_t i = 0; i < 3; i++) {
    GImage picture;
    FillPicture(picture, 32 + 16 * i, 24 + 8 * i, 40u * i);
    c.AddCaption(kCreatures, i, creatures[i]);
    c.AddPicture(kCreatures, i, 0, picture);
    c.AddSound(kCreatures, i, 0, Samples(2000 + 1000u * i, i));
  }
  const char* weapons[] = {"Long Sword", "Axe"};
  for (uint8_t i = 0; i < 2; i++) {
    GImage picture;
    FillPicture(picture, 16, 16, 100u + 30u * i);
    c.AddCaption(16, i, weapons[i]);
    c.AddPicture(16, i, 0, picture);
  }
  c.Add(vtest::SixteenColourElement(4, 4, {5, 5, 5, 5, 5, 1, 2, 5, 5, 3, 4, 5, 5, 5, 5, 5}), {1, 0, kPicture, 0, 0, 0, 0});
  c.pictures++;
  Random random;
  c.AddRaw(8, 0, 0, RawBytes(64, random));
  return c.Bytes();
}

const uint32_t kLargeElements = 5000;
// Below 30 elements the shares leave no room for the entry table's directories.
const uint32_t kFewestLargeElements = 30;
const uint32_t kMostLargeElements = 60000;

std::string Large(Container& c, uint32_t kElements) {
  const uint32_t kPictures = kElements * 12 / 25, kSounds = kElements / 10;
  // For 5000 elements: 800 captioned directories (categories 15 to 22,
  // indexes 0 to 99), then 450 more in categories without captions (indexes
  // 0 to 49).
  const uint32_t captionedIndexes = std::clamp<uint32_t>(100 * kElements / kLargeElements, 1, 256);
  const uint32_t plainIndexes = std::clamp<uint32_t>(50 * kElements / kLargeElements, 1, 256);
  struct Pair {
    uint8_t category, index, serial;
  };
  std::vector<Pair> captioned, plain;
  for (uint8_t category = kCreatures; category <= kLastCaptioned; category++)
    for (uint32_t index = 0; index < captionedIndexes; index++)
      captioned.push_back({category, static_cast<uint8_t>(index), 0});
  const uint8_t plainCategories[] = {1, 7, 8, 9, 10, 11, 12, 13, 14};
  for (uint8_t category : plainCategories)
    for (uint32_t index = 0; index < plainIndexes; index++)
      plain.push_back({category, static_cast<uint8_t>(index), 0});
  std::vector<Pair*> all;
  for (Pair& p : captioned) all.push_back(&p);
  for (Pair& p : plain) all.push_back(&p);

  // One caption a captioned directory at most (2048 directories, reached
  // above 20,480 elements); the elements it leaves over become raw ones.
  const uint32_t kTexts = std::min<uint32_t>(kElements / 10, static_cast<uint32_t>(captioned.size()));
  Random random;
  char caption[32];
  for (uint32_t i = 0; i < kTexts; i++) {
    const Pair& p = captioned[i];
    std::snprintf(caption, sizeof caption, "%s %03u", p.category == kCreatures ? "Creature" : "Item", p.index);
    c.AddCaption(p.category, p.index, caption);
  }
  for (uint32_t i = 0; i < kPictures; i++) {
    Pair& p = *all[i % all.size()];
    GImage picture;
    FillPicture(picture, random.Between(16, 160), random.Between(16, 120), i);
    c.AddPicture(p.category, p.index, p.serial++, picture);
  }
  for (uint32_t i = 0; i < kSounds; i++) {
    Pair& p = captioned[i % captioned.size()];
    c.AddSound(p.category, p.index, p.serial++, Samples(random.Between(2000, 14000), i));
  }
  for (uint32_t i = 0; c.elements.size() < kElements; i++) {
    Pair& p = plain[i % plain.size()];
    c.AddRaw(p.category, p.index, p.serial++, RawBytes(random.Between(500, 2500), random));
  }
  return c.Bytes();
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (out && !bytes.empty()) {
    std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
    return true;
  }
  std::fprintf(stderr, "make_container: can't write %s\n", path.c_str());
  return false;
}

// A 32 x 24 picture of four coloured quarters, a short two-tone sound, a
// first-game dungeon and a raw block.
bool WriteParts(const std::string& dir) {
  vtest::BmpSpec spec;
  spec.width = 32;
  spec.height = 24;
  std::vector<std::vector<uint32_t>> rows;
  for (int y = 0; y < spec.height; y++) {
    std::vector<uint32_t> row;
    for (int x = 0; x < spec.width; x++) {
      const bool right = x >= spec.width / 2;
      const bool top = y >= spec.height / 2;  // rows are stored bottom-up
      row.push_back(top ? (right ? 0xFF0000 : 0x00FF00) : (right ? 0x0000FF : 0xFFFFFF));
    }
    rows.push_back(row);
  }
  std::string samples;
  for (int i = 0; i < 4000; i++) samples += static_cast<char>((i / (i < 2000 ? 10 : 6)) % 2 == 0 ? 0x50 : 0xB0);
  auto dungeon = vtest::BuildSmallDungeon(3, true);
  std::string raw;
  for (int i = 0; i < 256; i++) raw += static_cast<char>(i);
  const std::string plain = vtest::SaveDungeonBytes(*dungeon);
  // An actuator of type 4 (an item opens it) with activation value 1, on the
  // wall at (0, 1) of map 0.
  const dm_Reference actuator = dungeon->CreateNewReference(kActuatorCategory);
  uint8_t* record = dungeon->GetItemPointer(kActuatorCategory, Dungeon::ReferenceIndex(actuator));
  if (record == nullptr || !dungeon->StackItemOnGround(0, 0, 1, actuator)) {
    std::fprintf(stderr, "make_container: can't place the item actuator\n");
    return false;
  }
  record[2] = kItemActuatorType | 0x80;
  record[3] = 0;
  return WriteFile(dir + "/pic.bmp", vtest::MakeBmp(spec, vtest::BmpRows(24, rows))) &&
         WriteFile(dir + "/tone.wav", vtest::MakeWav(11025, 8, samples)) && WriteFile(dir + "/dm1.dat", plain) &&
         WriteFile(dir + "/dm1-items.dat", vtest::SaveDungeonBytes(*dungeon)) && WriteFile(dir + "/blob.bin", raw);
}

std::string Str(const vtest::MediaBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// An archive of the games' layout holding these members.
std::string Archive(const std::vector<std::pair<std::string, vtest::MediaBytes>>& members) {
  EOBPack pack(eEOBExtractMode_EOB);
  std::vector<std::unique_ptr<DATA>> items;
  for (const auto& [name, bytes] : members) {
    items.push_back(std::make_unique<DATA>(bytes.data(), static_cast<unsigned>(bytes.size())));
    if (!pack.AddDataObject(items.back().get(), static_cast<unsigned>(bytes.size()), name.c_str())) return "";
  }
  ZFile file;
  if (!pack.Write(&file)) return "";
  return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetLength());
}

bool WriteEobFolder(const std::string& dir) {
  std::vector<uint8_t> rows(64000);
  for (size_t i = 0; i < rows.size(); i++) rows[i] = static_cast<uint8_t>((i / 320 + i / 40) % 16);
  std::vector<uint8_t> palette(768);
  for (size_t i = 0; i < palette.size(); i++) palette[i] = static_cast<uint8_t>(i % 64);
  const vtest::MediaBytes picture = vtest::PackedRuns(rows, palette);
  const vtest::MediaBytes plain = vtest::PackedRuns(rows);
  vtest::VocSpec voice;
  voice.samples = vtest::MediaBytes(400, 0x80);
  for (size_t i = 0; i < voice.samples.size(); i++) voice.samples[i] = static_cast<uint8_t>(0x80 + (i % 32) - 16);
  const vtest::MediaBytes click = vtest::VocFile(voice);
  const std::string archive = Archive({{"INSIDE.CPS", picture}, {"INSIDE.VOC", click}});
  return !archive.empty() && WriteFile(dir + "/TITLE.CPS", Str(picture)) &&
         WriteFile(dir + "/FALLS.CPS", Str(plain)) && WriteFile(dir + "/X.PAL", Str(palette)) &&
         WriteFile(dir + "/X.VCN", Str(vtest::VcnVga({'p', 0x10, 0x20}, vtest::VcnBlocks(3)))) &&
         WriteFile(dir + "/MONSTER.SHP",
                   Str(vtest::ShapeFile({vtest::ShapeRunFrame({5, 0, 3, 7}), vtest::ShapeRunFrame({1, 2, 3, 4, 5})}))) &&
         WriteFile(dir + "/CLICK.VOC", Str(click)) && WriteFile(dir + "/MEDIA.PAK", archive);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "parts") == 0) return WriteParts(argv[2]) ? 0 : 1;
  if (argc == 3 && std::strcmp(argv[1], "eob") == 0) return WriteEobFolder(argv[2]) ? 0 : 1;
  if (argc == 4 && std::strcmp(argv[1], "merge") == 0) {
    for (int k = 0; k < 2; k++) {
      if (!vbench::WriteMergeContainer(argv[2 + k], k == 1, vbench::kMergeElements, vbench::kMergePlainEntries)) {
        std::fprintf(stderr, "make_container: can't write %s\n", argv[2 + k]);
        return 1;
      }
      std::printf("%s: %d elements, %d + %d entries\n", argv[2 + k], vbench::kMergeElements,
                  vbench::kMergeElements - 3, vbench::kMergePlainEntries);
    }
    return 0;
  }
  const bool demo = argc == 3 && std::strcmp(argv[1], "demo") == 0;
  const bool large = (argc == 3 || argc == 4) && std::strcmp(argv[1], "large") == 0;
  uint32_t elements = kLargeElements;
  if (large && argc == 4) {
    char* end = nullptr;
    const unsigned long n = std::strtoul(argv[3], &end, 10);
    elements = *end == '\0' && n >= kFewestLargeElements && n <= kMostLargeElements ? static_cast<uint32_t>(n) : 0;
  }
  if ((!demo && !large) || elements == 0) {
    std::fprintf(stderr, "usage: make_container demo <file> | large <file> [%u to %u elements] | parts <dir> | merge <a-file> <b-file> | eob <dir>\n",
                 kFewestLargeElements, kMostLargeElements);
    return 2;
  }
  Container c;
  const std::string bytes = demo ? Demo(c) : Large(c, elements);
  for (const PackItem& element : c.elements) {
    if (element.bytes.empty()) {
      std::fprintf(stderr, "make_container: an encoder refused an element\n");
      return 1;
    }
  }
  std::ofstream out(argv[2], std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_container: can't write %s\n", argv[2]);
    return 1;
  }
  std::printf("%s: %zu elements, %zu bytes (%u pictures, %u sounds, %u texts, %u raw)\n", argv[2],
              c.elements.size(), bytes.size(), c.pictures, c.sounds, c.texts, c.raws);
  return 0;
}
