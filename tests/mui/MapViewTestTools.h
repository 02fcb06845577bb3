#ifndef VORNAK_TESTS_MUI_MAPVIEWTESTTOOLS_H
#define VORNAK_TESTS_MUI_MAPVIEWTESTTOOLS_H

// Fixtures of the map view: the marker pictures written into a data
// directory of the test's own, dungeons built with the model, objects put on
// tiles, and a recorder of what the panel draws.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/GImage.h"
#include "dungeon/Dungeon.h"
#include "dungeon/MasterDungeon.h"
#include "dungeon/SkullkeepDungeon.h"
#include "mui/ServerGFX.h"
#include "support/MediaFiles.h"
#include "support/TempDir.h"
#include "support/XwdImage.h"

namespace vtest {

// A 24-bit BMP of one colour.
inline std::string SolidBmp(int width, int height, uint32_t rgb = 0xFFFFFF) {
  BmpSpec spec;
  spec.width = width;
  spec.height = height;
  std::vector<std::vector<uint32_t>> rows(static_cast<size_t>(height),
                                          std::vector<uint32_t>(static_cast<size_t>(width), rgb));
  return MakeBmp(spec, BmpRows(24, rows));
}

// What the data directory holds of the marker pictures.
struct tMarkerFiles {
  std::string arrow = SolidBmp(32, 16);  // "" leaves the file out
  std::string spot = SolidBmp(16, 8);
};

// A data directory of the process's own, made current before the first test:
// the picture loaders read it once, so every test of a binary sees the same
// files.
class MapViewEnvironment : public ::testing::Environment {
 public:
  explicit MapViewEnvironment(tMarkerFiles files) : files_(std::move(files)) {}
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "vrkdata");
    if (!files_.arrow.empty()) WriteWholeFile(dir_ / "vrkdata/arrow.bmp", files_.arrow);
    if (!files_.spot.empty()) WriteWholeFile(dir_ / "vrkdata/spot.bmp", files_.spot);
    chdir_ = std::make_unique<ScopedChdir>(dir_.path());
  }
  void TearDown() override { chdir_.reset(); }

 private:
  tMarkerFiles files_;
  TempDir dir_;
  std::unique_ptr<ScopedChdir> chdir_;
};


inline Rgb PixelOf(const GImage& image, int x, int y) {
  return Rgb{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

// A first-game dungeon of one map of w x h floor cells (the rest of the
// 32 x 32 grid walls).
inline std::unique_ptr<Dungeon> FloorDungeon(int w = 5, int h = 5, int maps = 1,
                                             bool secondGame = false) {
  std::unique_ptr<Dungeon> d;
  if (secondGame) {
    d.reset(new SkullkeepDungeon());
  } else {
    d.reset(new MasterDungeon());
  }
  for (int m = 0; m < maps; m++) {
    d->PrepareMap(m, w, h);
    for (int x = 0; x < w; x++) {
      for (int y = 0; y < h; y++) d->SetTile(m, x, y, DM_TILE_FLOOR << 5, false);
    }
  }
  return d;
}

// Puts record index of the category on the tile, on top of what lies there,
// with the given record bytes (offset, value) after its next link. The list's
// used count reaches the index.
inline dm_Reference PutObject(Dungeon& d, int map, int x, int y, int category, int index,
                              std::initializer_list<std::pair<int, uint8_t>> bytes = {},
                              int cell = 0) {
  tDMObjectList& list = d.objectLists[category];
  if (list.used <= static_cast<uint32_t>(index)) list.used = static_cast<uint32_t>(index) + 1;
  uint8_t* record = d.GetItemPointer(category, index);
  if (record == nullptr) {
    ADD_FAILURE() << "no record " << index << " of category " << category;
    return Dungeon::kNullReference;
  }
  dm_Reference ref = Dungeon::MakeReference(category, index, cell);
  dm_Reference& first = d.maps[map].firstObject[x * 32 + y];
  record[0] = static_cast<uint8_t>(first & 0xFF);
  record[1] = static_cast<uint8_t>(first >> 8);
  for (const auto& b : bytes) record[b.first] = b.second;
  first = ref;
  d.maps[map].tiles[x * 256 + y] |= 0x10;
  return ref;
}

// The drawing calls of the video service, recorded while the object lives.
struct tRecordedCall {
  tGFXCall::eKind kind;
  std::string text;
  int x1, y1, x2, y2;
  Rgb colour;
  bool filled;
  GImage* image;
};

class DrawRecorder {
 public:
  DrawRecorder() {
    Calls().clear();
    ServerGFX::SetRecorder(Record);
  }
  ~DrawRecorder() { ServerGFX::SetRecorder(nullptr); }
  DrawRecorder(const DrawRecorder&) = delete;
  DrawRecorder& operator=(const DrawRecorder&) = delete;

  std::vector<tRecordedCall> Take() {
    std::lock_guard<std::mutex> guard(Lock());
    std::vector<tRecordedCall> out;
    out.swap(Calls());
    return out;
  }

 private:
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }
  static std::vector<tRecordedCall>& Calls() {
    static std::vector<tRecordedCall> calls;
    return calls;
  }
  static void Record(const tGFXCall& c) {
    std::lock_guard<std::mutex> guard(Lock());
    Calls().push_back(tRecordedCall{c.kind, c.text != nullptr ? c.text : "", c.x1, c.y1, c.x2,
                                    c.y2, Rgb{c.r, c.g, c.b}, c.filled, c.image});
  }
};

// The texts among the calls, in order.
inline std::vector<std::string> TextsOf(const std::vector<tRecordedCall>& calls) {
  std::vector<std::string> texts;
  for (const tRecordedCall& c : calls) {
    if (c.kind == tGFXCall::kText) texts.push_back(c.text);
  }
  return texts;
}

// The first text call of the text drawn in a colour other than black (the
// shadow); null when there is none.
inline const tRecordedCall* FindText(const std::vector<tRecordedCall>& calls,
                                     const std::string& text) {
  for (const tRecordedCall& c : calls) {
    if (c.kind == tGFXCall::kText && c.text == text && c.colour != Rgb{0, 0, 0}) return &c;
  }
  return nullptr;
}

inline int CountKind(const std::vector<tRecordedCall>& calls, tGFXCall::eKind kind) {
  int n = 0;
  for (const tRecordedCall& c : calls) n += c.kind == kind ? 1 : 0;
  return n;
}

}  // namespace vtest

#endif
