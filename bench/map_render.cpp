// Time of one frame of the map view: GraphicsDisplayer::DisplayDungeon of a
// 32 x 32 map with an object on every floor cell, and DisplayPanelMap (the
// whole panel: header, map picture, lists, inspector, bars and the blit to
// the 16-bit screen) under SDL's dummy video driver. Each is set beside a
// baseline measured in the same loop: 1024 plain pastes of a 16 x 16 tile
// into the same 512 x 512 picture, the least a frame of the grid can cost.
// The refresh thread redraws every 10 ms: a frame has to stay below that.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/GImage.h"
#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "dungeon/MasterDungeon.h"
#include "mui/GraphicsDisplayer.h"
#include "mui/ServerGFX.h"
#include "mui/UIElement.h"

namespace {

const int kGrid = 32;

// Writes white marker pictures into a scratch data directory and works there.
std::string dataDirectory;

bool EnterDataDirectory() {
  std::string& dir = dataDirectory;
  if (!dir.empty()) return true;
  char name[] = "/tmp/vornak_map_render_XXXXXX";
  if (mkdtemp(name) == nullptr) return false;
  dir = name;
  std::string data = dir + "/vrkdata";
  if (mkdir(data.c_str(), 0755) != 0) return false;
  const struct {
    const char* file;
    unsigned int w, h;
  } kPictures[] = {{"arrow.bmp", 32, 16}, {"spot.bmp", 16, 8}};
  for (const auto& p : kPictures) {
    GImage picture;
    picture.SetDimensions(p.w, p.h);
    picture.Fill(MakeColor4(255, 255, 255, 0));
    ZFile file;
    if (!picture.Save(&file, IMGFORMAT_BMP) || !file.WriteFile((data + "/" + p.file).c_str())) {
      return false;
    }
  }
  return chdir(dir.c_str()) == 0;
}

// One map of 32 x 32: floor inside a wall border, a door and a stairs cell in
// every row, and one object on every floor cell (a group of four creatures on
// every seventh, items on the others).
MasterDungeon* BuildDungeon() {
  MasterDungeon* d = new MasterDungeon();
  d->PrepareMap(0, kGrid, kGrid);
  const int categories[] = {5, 6, 10, 8};
  int used[16] = {};
  for (int x = 0; x < kGrid; x++) {
    for (int y = 0; y < kGrid; y++) {
      bool border = x == 0 || y == 0 || x == kGrid - 1 || y == kGrid - 1;
      DM_TILE tile = border ? 0 : DM_TILE_FLOOR << 5;
      if (!border && x == 5) tile = DM_TILE_DOOR << 5 | 0x04;
      if (!border && x == 9) tile = DM_TILE_STAIRS << 5 | 0x0C;
      d->SetTile(0, x, y, tile, false);
      if ((tile >> 5) != DM_TILE_FLOOR) continue;
      int k = (x * kGrid + y) % 7 == 0 ? 4 : categories[(x + y) % 4];
      uint8_t* record = d->GetItemPointer(k, used[k]);
      if (record == nullptr) continue;
      dm_Reference ref = Dungeon::MakeReference(k, used[k]++, (x + y) & 3);
      d->objectLists[k].used = static_cast<uint32_t>(used[k]);
      record[0] = 0xFE;
      record[1] = 0xFF;
      if (k == 4) record[14] = 3 << 5;
      d->maps[0].firstObject[x * kGrid + y] = ref;
      d->maps[0].tiles[x * 256 + y] |= 0x10;
    }
  }
  return d;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

void PasteGrid(GImage* target, const GImage* tile) {
  for (int x = 0; x < kGrid; x++) {
    for (int y = 0; y < kGrid; y++) target->Paste(tile, 16 * x, 16 * y);
  }
}

// Times the frame and the baseline one after the other in each round; the
// reported time is the frame's, with the baseline and the ratio as counters.
template <typename Frame>
void Measure(benchmark::State& state, Frame frame) {
  GImage target, tile;
  target.SetDimensions(512, 512);
  tile.SetDimensions(16, 16);
  tile.Fill(MakeColor4(192, 192, 192, 0));
  double frames = 0, baselines = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    frame();
    auto t1 = std::chrono::steady_clock::now();
    PasteGrid(&target, &tile);
    benchmark::DoNotOptimize(target.GetPixels());
    auto t2 = std::chrono::steady_clock::now();
    frames += Seconds(t0, t1);
    baselines += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  state.counters["baseline_ms"] = benchmark::Counter(1000 * baselines / state.iterations());
  state.counters["ratio_to_baseline"] = benchmark::Counter(baselines > 0 ? frames / baselines : 0);
}

void DisplayDungeon32(benchmark::State& state) {
  if (!EnterDataDirectory()) {
    state.SkipWithError("no scratch data directory");
    return;
  }
  static MasterDungeon* dungeon = BuildDungeon();
  GImage picture;
  picture.SetDimensions(512, 512);
  tDispDunParams params;
  GFXAux_InitDispDunParams(&params);
  Measure(state, [&] { GraphicsDisplayer::DisplayDungeon(&picture, dungeon, params); });
}
BENCHMARK(DisplayDungeon32)->UseManualTime()->Unit(benchmark::kMillisecond);

void DisplayPanelMap32(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  ZConsole::SetInfo(false);
  static const bool window = ServerGFX::Init(800, 600, 16, false);
  if (!window || !EnterDataDirectory()) {
    state.SkipWithError("no video mode under the dummy driver or no data directory");
    return;
  }
  static MasterDungeon* dungeon = BuildDungeon();
  static UIElement* element = [] {
    UIElement* e = UIElement::CreateBasicElement(GraphicsDisplayer::DisplayPanelMap, nullptr);
    e->SetPosition(4, 4);
    e->SetDimension(600, 600);
    e->AssociateParameter("DUNGEON", dungeon);
    e->AssociateParameter("CURSORX", reinterpret_cast<void*>(static_cast<intptr_t>(10)));
    e->AssociateParameter("CURSORY", reinterpret_cast<void*>(static_cast<intptr_t>(10)));
    return e;
  }();
  // The first call makes the panel's report: outside the timing.
  GraphicsDisplayer::DisplayPanelMap(element);
  Measure(state, [&] { GraphicsDisplayer::DisplayPanelMap(element); });
}
BENCHMARK(DisplayPanelMap32)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!dataDirectory.empty()) std::filesystem::remove_all(dataDirectory);
  return 0;
}
