/*
 * Runs the container code against the real graphics file of the Atari version. One test makes sure
 * that GDAT refuses that file as a source, both loaded directly and merged by name. The other
 * takes a picture out of it through DataPack and IMG1, puts it into a new container as a
 * sixteen-colour image, writes and reloads that container, and compares the pixels. Each test
 * requires the real data before it touches the file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/GImage.h"
#include "core/ZFile.h"
#include "gdat/DataMap.h"
#include "gdat/DataPack.h"
#include "gdat/GDAT.h"
#include "gdat/GdatContainerTools.h"
#include "gdat/IMG1.h"
#include "gdat/IMG3.h"
#include "support/ComposedContainer.h"
#include "support/RealData.h"

namespace {

using vtest::Contains;
using vtest::PrintedBy;

// The first game's Atari container is no source for the composer.
TEST(GDATRealData, AtariContainerIsNoSource) {
  VORNAK_REQUIRE_REAL_DATA();
  const std::string path = vtest::RealAtariGraphics();
  ZFile file;
  ASSERT_TRUE(file.ReadFile(path.c_str(), true));
  GDAT gdat;
  gdat.Prepare(8);
  // Taken once and used after both attempts, so neither may leave a trace.
  const vtest::ContainerState before = vtest::StateOf(gdat);

  bool built = true;
  vtest::Printed printed = PrintedBy([&] { built = gdat.BuildFromFile(&file); });
  EXPECT_FALSE(built);
  EXPECT_TRUE(Contains(printed.err, "ERROR:GDAT: not a Dungeon Master II container\n")) << printed.err;

  bool merged = true;
  printed = PrintedBy([&] { merged = gdat.AddMerge(path.c_str(), false); });
  EXPECT_FALSE(merged);
  // rfind with position 0 matches only at the very start, which makes this a prefix check.
  EXPECT_EQ(printed.out.rfind("Merging " + path + " ... ", 0), 0u) << printed.out;
  ASSERT_GE(printed.out.size(), 8u);
  EXPECT_EQ(printed.out.substr(printed.out.size() - 8), "failed.\n");
  EXPECT_TRUE(vtest::StateOf(gdat) == before);
}

// The Atari entrance picture (item 4, 320 x 200), as the first game's
// decoder gives it.
std::unique_ptr<GImage> AtariEntrance() {
  ZFile file;
  if (!file.ReadFile(vtest::RealAtariGraphics().c_str(), true)) return nullptr;
  DataPack pack;
  if (!pack.Read(&file)) return nullptr;
  pack.UseDataMap(DataMap::Generate(pack.GetItemCount(), 1, 1));
  PrintedBy([&] { pack.DecodeAll(); });
  // The cast gives null for a missing item as well as for one of another class, so one check
  // covers both. The earlier failures return null too, and the caller stops on it.
  IMG1* entrance = dynamic_cast<IMG1*>(pack.GetItem(4));
  if (entrance == nullptr || !entrance->IsDecoded()) return nullptr;
  return std::unique_ptr<GImage>(entrance->CreateImage());
}

TEST(GDATRealData, AtariEntranceInASixteenColourContainer) {
  VORNAK_REQUIRE_REAL_DATA();
  std::unique_ptr<GImage> picture = AtariEntrance();
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->GetWidth(), 320u);
  ASSERT_EQ(picture->GetHeight(), 200u);

  vtest::UseProgramVersion();
  GDAT gdat;
  gdat.Prepare(4096);
  // Selects the sixteen-colour form; the container at the end of this test leaves the platform
  // unset and gets the 256-colour one.
  gdat.SetTargetPlatform(9);
  vtest::Printed printed = PrintedBy([&] { ASSERT_TRUE(gdat.AddImage(picture.get(), 1, 0, 0, 0, 0)); });
  EXPECT_TRUE(Contains(printed.out, "Encoding image 320 * 200 (16c)... done.\n")) << printed.out;
  // 320 * 200 is 64000 pixels, so the element is 23 bytes larger than one byte per pixel and 1512
  // below the limit of 65535.
  EXPECT_EQ(gdat.GetElementSize(3), 64023u);
  gdat.Finalize();
  const std::string bytes = vtest::WrittenBytes(gdat);
  EXPECT_EQ(bytes.size(), 64088u);

  // Element 3 of the written file decodes to the pixels the conversion
  // gives the picture.
  GDAT back;
  ASSERT_TRUE(vtest::LoadContainer(back, bytes));
  DATA raw(back.GetElementData(3), back.GetElementSize(3));
  IMG3 decoded(&raw);
  ASSERT_TRUE(decoded.Decode());
  // The reference is a second conversion and not the picture itself, since the stored pixels are
  // what the conversion to sixteen colours makes of it.
  IMG3 converted;
  ASSERT_TRUE(converted.Convert(picture.get()));
  ASSERT_EQ(decoded.GetWidth(), 320);
  ASSERT_EQ(decoded.GetHeight(), 200);
  // The explicit length makes the comparison cover all the pixels, zero bytes included.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(decoded.GetPixels()), 64000),
            std::string(reinterpret_cast<const char*>(converted.GetPixels()), 64000));

  // The 256-colour form, all literal, does not fit an element.
  GDAT pc;
  pc.Prepare(4096);
  bool added = true;
  printed = PrintedBy([&] { added = pc.AddImage(picture.get(), 1, 0, 0, 0, 0); });
  EXPECT_FALSE(added);
  EXPECT_TRUE(Contains(printed.err, "ERROR:GDAT: element 3 is 72008 bytes (max 65535)\n")) << printed.err;
  // The refused image must not leave an entry that names an element which was never stored.
  EXPECT_TRUE(vtest::EntriesOf(pc).empty());
}

}  // namespace
