// The music list of a Dungeon Master II container, and the music file it
// names when that is the one the scratch directory holds.
#include <sys/stat.h>

#include <cstdio>

#include "dungeon/GDATDM2Music.h"
#include "fuzz/FuzzTools.h"

namespace {

void PutMusicFile() {
  if (mkdir("music", 0700) != 0) std::abort();
  std::FILE* out = std::fopen("music/title.mid", "wb");
  if (out == nullptr) std::abort();
  std::fputs("MThd", out);
  std::fclose(out);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vfuzz::Prepare();
  PutMusicFile();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = vfuzz::FileOf(data, size);
  GDATDM2Music music;
  music.Load(file.get());
  return 0;
}
