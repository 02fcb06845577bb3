#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gdat/IMG3.h"
#include "gdat/IMG9.h"
#include "gdat/IMGD.h"
#include "gdat/ImageTestTools.h"
#include "support/TextTools.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;
using Bytes = vtest::ByteList;
using vtest::PictureOf;

// A merge list decoded from its coded bytes, as the pack reader makes it.
std::unique_ptr<IMGD> MergeList(const Bytes& bytes) {
  DATA raw(bytes.data(), static_cast<unsigned int>(bytes.size()));
  auto list = std::make_unique<IMGD>(&raw, nullptr);
  EXPECT_TRUE(list->Decode());
  return list;
}

// A 16-colour picture whose colour map gives picture colour 13 the palette
// index `marker`, marked as an intermediate image.
std::unique_ptr<IMG3> Picture(int w, int h, const Bytes& pixels, uint8_t marker) {
  auto img = PictureOf<IMG3>(w, h, pixels);
  img->GetColorMap()[IMGD::kMarkerColorEntry] = marker;
  img->SetColorMapFlag(1);
  img->SetIntermediateImage(true);
  return img;
}

Bytes PixelsOf(const IMGX& img) {
  return Bytes(img.GetPixels(), img.GetPixels() + img.GetWidth() * img.GetHeight());
}

// What a merge printed on standard output, without colour codes, and its
// result.
struct MergeRun {
  bool result;
  std::string out;
};

MergeRun Merge(IMGD& list, uint32_t source, uint32_t target) {
  CaptureStdout();
  bool result = list.MergeImages(source, target);
  return {result, vtest::StripAnsi(GetCapturedStdout())};
}

// The coded merge list of the given (target, source) pairs.
Bytes PairBytes(const std::vector<std::pair<uint16_t, uint16_t>>& pairs) {
  Bytes bytes;
  for (const auto& [target, source] : pairs)
    for (uint16_t v : {target, source}) {
      bytes.push_back(static_cast<uint8_t>(v >> 8));
      bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    }
  return bytes;
}

TEST(IMGD, DecodeReadsBigEndianPairsAndIgnoresAPartialPair) {
  struct Case {
    Bytes bytes;
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
  };
  const Case cases[] = {
      {{0x00, 0x0A, 0x00, 0x0B, 0x01, 0x02, 0x03, 0x04, 0xEE, 0xFF}, {{10, 11}, {0x0102, 0x0304}}},
      {{0x12, 0x34, 0x56, 0x78}, {{0x1234, 0x5678}}},
      {{0x00, 0x01, 0x00}, {}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    auto list = MergeList(c.bytes);
    ASSERT_EQ(list->GetCount(), c.pairs.size());
    for (uint32_t i = 0; i < list->GetCount(); i++) {
      EXPECT_EQ(list->GetTarget(i), c.pairs[i].first);
      EXPECT_EQ(list->GetSource(i), c.pairs[i].second);
      EXPECT_FALSE(list->IsMerged(i));
    }
    // The list keeps the type code it was built with and is not marked
    // decoded; it neither encodes nor extracts.
    EXPECT_EQ(list->GetType(), 0u);
    EXPECT_FALSE(list->IsDecoded());
    EXPECT_FALSE(list->Encode());
    EXPECT_FALSE(list->Extract("unused"));
  }
}

TEST(IMGD, CopyCountsOnlyThePairsItHolds) {
  // Length 8 but only 5 stored bytes: the copy holds 5, so one whole pair.
  DATA raw(8u);
  raw.GetData()[1] = 7;
  raw.GetData()[3] = 9;
  raw.SetSize(5);
  IMGD list(&raw, nullptr);
  ASSERT_TRUE(list.Decode());
  ASSERT_EQ(list.GetCount(), 1u);
  EXPECT_EQ(list.GetTarget(0), 7);
  EXPECT_EQ(list.GetSource(0), 9);
}

TEST(IMGD, SetImagesOnlyForPairsOfTheList) {
  auto list = MergeList({0x00, 0x0A, 0x00, 0x0B});
  auto a = Picture(1, 1, {0}, 0);
  auto b = Picture(1, 1, {0}, 0);
  EXPECT_TRUE(list->SetImages(0, a.get(), b.get()));
  EXPECT_EQ(list->GetTargetImage(0), a.get());
  EXPECT_EQ(list->GetSourceImage(0), b.get());
  EXPECT_FALSE(list->SetImages(1, a.get(), b.get()));
  EXPECT_EQ(list->GetTargetImage(1), nullptr);
}

// Items 10, 11 and 12 of 2 x 2 pixels, with pairs (10, 11) and (11, 12):
// 11 takes its marker pixels (50) from 12, then 10 takes its marker pixels
// (60) from the completed 11.
class MergeChain : public testing::Test {
 protected:
  void SetUp() override {
    list_ = MergeList({0x00, 0x0A, 0x00, 0x0B, 0x00, 0x0B, 0x00, 0x0C});
    ASSERT_TRUE(list_->SetImages(0, p10_.get(), p11_.get()));
    ASSERT_TRUE(list_->SetImages(1, p11_.get(), p12_.get()));
  }

  std::unique_ptr<IMG3> p10_ = Picture(2, 2, {60, 60, 9, 60}, 60);
  std::unique_ptr<IMG3> p11_ = Picture(2, 2, {50, 7, 50, 8}, 50);
  std::unique_ptr<IMG3> p12_ = Picture(2, 2, {1, 2, 3, 4}, 99);
  std::unique_ptr<IMGD> list_;
};

TEST_F(MergeChain, SourceIsCompletedFirst) {
  MergeRun run = Merge(*list_, 11, 10);
  EXPECT_TRUE(run.result);
  EXPECT_EQ(run.out, "merging ... merging ... ");
  EXPECT_EQ(PixelsOf(*p11_), (Bytes{1, 7, 3, 8}));
  EXPECT_EQ(PixelsOf(*p10_), (Bytes{1, 7, 9, 8}));
  EXPECT_EQ(PixelsOf(*p12_), (Bytes{1, 2, 3, 4}));
  EXPECT_TRUE(list_->IsMerged(0));
  EXPECT_TRUE(list_->IsMerged(1));
  EXPECT_FALSE(p10_->IsIntermediateImage());
  EXPECT_FALSE(p11_->IsIntermediateImage());
  EXPECT_TRUE(p12_->IsIntermediateImage());
}

TEST_F(MergeChain, SecondMergeIsAlreadyDone) {
  ASSERT_TRUE(Merge(*list_, 11, 10).result);
  MergeRun again = Merge(*list_, 11, 10);
  EXPECT_TRUE(again.result);
  EXPECT_EQ(again.out, "already merged ... ");
  EXPECT_EQ(PixelsOf(*p10_), (Bytes{1, 7, 9, 8}));
}

TEST_F(MergeChain, TargetThatNoPairNames) {
  MergeRun run = Merge(*list_, 12, 99);
  EXPECT_FALSE(run.result);
  EXPECT_EQ(run.out, "passed (not found) ... ");
  EXPECT_EQ(PixelsOf(*p10_), (Bytes{60, 60, 9, 60}));
}

TEST(IMGD, PicturesOfDifferentSizesAreNotMerged) {
  auto list = MergeList({0x00, 0x01, 0x00, 0x02});
  auto target = Picture(32, 32, Bytes(32 * 32, 5), 5);
  auto source = Picture(32, 16, Bytes(32 * 16, 1), 0);
  ASSERT_TRUE(list->SetImages(0, target.get(), source.get()));
  MergeRun run = Merge(*list, 2, 1);
  EXPECT_FALSE(run.result);
  EXPECT_EQ(run.out, "merging ... TARGET DIMS = 32 x 32 | SOURCE DIMS = 32 x 16 ... wrong images ... ");
  EXPECT_EQ(PixelsOf(*target), Bytes(32 * 32, 5));
  EXPECT_FALSE(list->IsMerged(0));
  EXPECT_TRUE(target->IsIntermediateImage());
}

TEST(IMGD, PairsWithoutTwoUsablePicturesAreNotMerged) {
  auto picture = [] { return Picture(2, 1, {13, 13}, 13); };
  auto source = Picture(2, 1, {4, 4}, 0);
  auto img3 = picture();
  auto img9 = PictureOf<IMG9>(2, 1, {13, 13});
  auto empty = std::make_unique<IMG3>();
  struct Case {
    const char* name;
    IMGX* target;
    IMGX* source;
  };
  const Case cases[] = {
      {"never given pictures", nullptr, nullptr},
      {"no source", img3.get(), nullptr},
      {"target not a 16-colour picture", img9.get(), source.get()},
      {"target without pixels", empty.get(), source.get()},
      {"source without pixels", img3.get(), empty.get()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto list = MergeList({0x00, 0x01, 0x00, 0x02});
    if (c.target != nullptr || c.source != nullptr) {
      ASSERT_TRUE(list->SetImages(0, c.target, c.source));
    }
    MergeRun run = Merge(*list, 2, 1);
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.out, "merging ... wrong images ... ");
    EXPECT_FALSE(list->IsMerged(0));
    if (c.target != nullptr && c.target->GetPixels() != nullptr) {
      EXPECT_EQ(PixelsOf(*c.target), (Bytes{13, 13}));
    }
  }
}

TEST(IMGD, CycleOfPairsEnds) {
  auto list = MergeList({0x00, 0x14, 0x00, 0x15, 0x00, 0x15, 0x00, 0x14});
  auto p20 = Picture(2, 1, {30, 5}, 30);
  auto p21 = Picture(2, 1, {31, 31}, 31);
  ASSERT_TRUE(list->SetImages(0, p20.get(), p21.get()));
  ASSERT_TRUE(list->SetImages(1, p21.get(), p20.get()));
  MergeRun run = Merge(*list, 21, 20);
  EXPECT_TRUE(run.result);
  // 21 is completed from 20 first (the walk stops where the cycle closes),
  // then 20 from the completed 21.
  EXPECT_EQ(run.out, "merging ... merging ... ");
  EXPECT_EQ(PixelsOf(*p21), (Bytes{30, 5}));
  EXPECT_EQ(PixelsOf(*p20), (Bytes{30, 5}));
  EXPECT_TRUE(list->IsMerged(0));
  EXPECT_TRUE(list->IsMerged(1));
}

TEST(IMGD, LongerCycleEndsWhateverPairIsAskedFirst) {
  // 1 <- 2 <- 3 <- 1.
  auto list = MergeList({0, 1, 0, 2, 0, 2, 0, 3, 0, 3, 0, 1});
  std::vector<std::unique_ptr<IMG3>> pictures;
  for (int i = 0; i < 3; i++) pictures.push_back(Picture(1, 1, {0}, 0));
  for (uint32_t i = 0; i < 3; i++) ASSERT_TRUE(list->SetImages(i, pictures[i].get(), pictures[(i + 1) % 3].get()));
  for (uint32_t target : {2u, 1u, 3u}) {
    MergeRun run = Merge(*list, target % 3 + 1, target);
    EXPECT_TRUE(run.result);
  }
  for (uint32_t i = 0; i < 3; i++) EXPECT_TRUE(list->IsMerged(i));
}

TEST(IMGD, AFailedPairIsNotTriedAgainUntilItGetsOtherPictures) {
  // (1, 2) cannot merge: 2 x 1 over 1 x 1. Asked again, it only says so.
  auto list = MergeList(PairBytes({{1, 2}}));
  auto target = Picture(2, 1, {13, 13}, 13);
  auto small = Picture(1, 1, {4}, 0);
  auto fitting = Picture(2, 1, {4, 5}, 0);
  ASSERT_TRUE(list->SetImages(0, target.get(), small.get()));
  MergeRun first = Merge(*list, 2, 1);
  EXPECT_FALSE(first.result);
  EXPECT_EQ(first.out, "merging ... TARGET DIMS = 2 x 1 | SOURCE DIMS = 1 x 1 ... wrong images ... ");
  MergeRun again = Merge(*list, 2, 1);
  EXPECT_FALSE(again.result);
  EXPECT_EQ(again.out, "wrong images ... ");
  // Other pictures make it worth a try.
  ASSERT_TRUE(list->SetImages(0, target.get(), fitting.get()));
  MergeRun third = Merge(*list, 2, 1);
  EXPECT_TRUE(third.result);
  EXPECT_EQ(third.out, "merging ... ");
  EXPECT_EQ(PixelsOf(*target), (Bytes{4, 5}));

  // A failed pair in the chain of sources is not walked again either.
  auto chain = MergeList(PairBytes({{1, 2}, {2, 3}}));
  auto p1 = Picture(1, 1, {13}, 13);
  auto p2 = Picture(1, 1, {13}, 13);
  auto p3 = Picture(2, 1, {6, 6}, 0);
  ASSERT_TRUE(chain->SetImages(0, p1.get(), p2.get()));
  ASSERT_TRUE(chain->SetImages(1, p2.get(), p3.get()));
  EXPECT_EQ(Merge(*chain, 2, 1).out,
            "merging ... TARGET DIMS = 1 x 1 | SOURCE DIMS = 2 x 1 ... wrong images ... merging ... ");
  EXPECT_EQ(Merge(*chain, 2, 1).out, "already merged ... ");
  EXPECT_EQ(Merge(*chain, 3, 2).out, "wrong images ... ");
}

TEST(IMGD, HostileListsTryEachPairOnce) {
  // As many pairs as a merge list can hold (its size is a 16-bit value):
  // every pair naming one picture X, or a chain (i, i + 1) of pictures in
  // which each pair waits for the next one. Every picture is 1 or 2 pixels
  // of the marker, except the chain's last, which holds 7.
  const uint16_t kPairs = 16383;
  struct Case {
    const char* name;
    bool chain;
    bool mismatched;  // neighbouring pictures differ in width
    size_t merging, alreadyMerged, dimensions, wrongImages;
    uint32_t mergedPairs;
    uint8_t firstPixel;  // of picture 0 at the end
  };
  const Case cases[] = {
      {"pairs (X, X)", false, false, 1, kPairs - 1u, 0, 0, 1, 13},
      {"chain", true, false, kPairs, kPairs - 1u, 0, 0, kPairs, 7},
      {"chain of mismatched sizes", true, true, kPairs, 0, kPairs, 2u * kPairs - 1u, 0, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
    for (uint16_t i = 0; i < kPairs; i++) pairs.emplace_back(c.chain ? i : 0, c.chain ? i + 1 : 0);
    auto list = MergeList(PairBytes(pairs));
    const uint32_t count = c.chain ? kPairs + 1u : 1u;
    std::vector<std::unique_ptr<IMG3>> pictures;
    for (uint32_t i = 0; i < count; i++) {
      const int w = c.mismatched ? 1 + static_cast<int>(i % 2) : 1;
      pictures.push_back(Picture(w, 1, Bytes(static_cast<size_t>(w), i + 1 == count && c.chain ? 7 : 13), 13));
    }
    for (uint32_t j = 0; j < kPairs; j++)
      ASSERT_TRUE(list->SetImages(j, pictures[list->GetTarget(j)].get(), pictures[list->GetSource(j)].get()));

    // The second pass of the extractor: one merge for each pair.
    CaptureStdout();
    for (uint32_t j = 0; j < kPairs; j++) list->MergeImages(list->GetSource(j), list->GetTarget(j));
    const std::string out = vtest::StripAnsi(GetCapturedStdout());

    EXPECT_EQ(vtest::Occurrences(out, "merging ... "), c.merging);
    EXPECT_EQ(vtest::Occurrences(out, "already merged ... "), c.alreadyMerged);
    EXPECT_EQ(vtest::Occurrences(out, "TARGET DIMS"), c.dimensions);
    EXPECT_EQ(vtest::Occurrences(out, "wrong images ... "), c.wrongImages);
    EXPECT_EQ(vtest::Occurrences(out, "passed (not found) ... "), 0u);
    uint32_t merged = 0;
    for (uint32_t j = 0; j < kPairs; j++) merged += list->IsMerged(j) ? 1 : 0;
    EXPECT_EQ(merged, c.mergedPairs);
    EXPECT_EQ(pictures[0]->GetPixels()[0], c.firstPixel);
  }
}

TEST(IMGD, DecodedPictureTakesTheMarkerOfItsColourMap) {
  // 2 x 1 pixels, local colours 13 and 0, the operations "local 0, local 1",
  // then a colour map that turns colour 13 into palette index 200 and
  // colour 0 into 5.
  Bytes coded{0x00, 0x02, 0x00, 0x01, 0xD0, 0x00, 0x00, 0x01};
  Bytes colourMap(16, 0);
  colourMap[0] = 5;
  colourMap[13] = 200;
  coded.insert(coded.end(), colourMap.begin(), colourMap.end());
  auto target = vtest::MakeImageItem<IMG3>(coded);
  ASSERT_TRUE(target->Decode());
  ASSERT_EQ(PixelsOf(*target), (Bytes{200, 5}));
  auto source = PictureOf<IMG3>(2, 1, {7, 8});
  auto list = MergeList({0x00, 0x01, 0x00, 0x02});
  ASSERT_TRUE(list->SetImages(0, target.get(), source.get()));
  EXPECT_TRUE(Merge(*list, 2, 1).result);
  EXPECT_EQ(PixelsOf(*target), (Bytes{7, 5}));
}

TEST(IMGD, TargetWithoutColourMapMarksPictureColour13) {
  auto list = MergeList({0x00, 0x01, 0x00, 0x02});
  auto target = PictureOf<IMG3>(3, 1, {13, 0, 13});
  auto source = PictureOf<IMG3>(3, 1, {4, 5, 6});
  ASSERT_EQ(target->GetColorMapFlag(), 0u);
  ASSERT_TRUE(list->SetImages(0, target.get(), source.get()));
  EXPECT_TRUE(Merge(*list, 2, 1).result);
  EXPECT_EQ(PixelsOf(*target), (Bytes{4, 0, 6}));
}

}  // namespace
