#ifndef VORNAK_TESTS_EXPORT_EXPORTTESTTOOLS_H
#define VORNAK_TESTS_EXPORT_EXPORTTESTTOOLS_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "core/ZTableData.h"
#include "dungeon/MasterDungeon.h"
#include "support/MemoryFile.h"

namespace vtest {

// What a call printed on standard output and standard error.
struct Printed {
  std::string out;
  std::string err;
};

template <typename Call>
Printed CapturePrinted(Call call) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  call();
  Printed printed;
  printed.err = testing::internal::GetCapturedStderr();
  printed.out = testing::internal::GetCapturedStdout();
  return printed;
}

// An empty dungeon of the model with its object lists ready, and no map.
inline std::unique_ptr<MasterDungeon> EmptyDungeon() {
  auto d = std::make_unique<MasterDungeon>();
  d->header.numberOfMaps = 0;
  return d;
}

// Sets the type bits of a tile and keeps its other bits.
inline void SetType(Dungeon& d, int map, int x, int y, int type) {
  d.SetTileType(map, x, y, static_cast<tDMTileType>(type));
}

inline void OrTile(Dungeon& d, int map, int x, int y, int bits) {
  d.maps[map].tiles[x * 256 + y] = static_cast<DM_TILE>(d.maps[map].tiles[x * 256 + y] | bits);
}

// A table parsed from ';'-separated text whose first line names the columns.
inline std::unique_ptr<ZTableData> TableOf(const std::string& text) {
  auto table = std::make_unique<ZTableData>();
  auto file = FileOf(text);
  table->Load(file.get(), true);
  return table;
}

}  // namespace vtest

#endif
