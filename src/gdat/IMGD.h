#ifndef VORNAK_GDAT_IMGD_H
#define VORNAK_GDAT_IMGD_H

#include <cstdint>
#include <vector>

#include "gdat/DATA.h"

class DataMap;
class IMGX;

// The merge list of a Dungeon Master II container (item 1 of the big-endian
// packs): pairs of item numbers, a target picture and a source picture.
// Some pictures are stored incomplete (intermediate images); the target's
// pixels of one marker value are taken from the source picture of the same
// size.
//
// Coded item: count pairs of big-endian 16-bit values, target item number
// then source item number, 4 bytes a pair, nothing else. Bytes past the last
// whole pair are ignored.
class IMGD : public DATA {
 public:
  static constexpr uint32_t kPairSize = 4;
  // Entry of the target's colour map whose value marks the pixels to take
  // from the source.
  static constexpr int kMarkerColorEntry = 13;

  IMGD() = default;
  // Deep copy of a raw item; the item map is the pack's and is not owned.
  IMGD(DATA* source, DataMap* map);
  ~IMGD() override;

  bool Decode() override;
  bool Encode() override { return false; }
  bool Extract(const char*) override { return false; }

  // Hands pair `pair` its two pictures (kept, not owned). False when there is
  // no such pair.
  bool SetImages(uint32_t pair, IMGX* target, IMGX* source);
  // Completes the target picture of the pair whose target is item `target`
  // from that pair's source picture, after completing the source first when
  // it is itself the target of an unmerged pair.
  bool MergeImages(uint32_t source, uint32_t target);

  uint32_t GetCount() const { return iCount; }
  // Item numbers of pair i (0 when there is no such pair).
  uint16_t GetTarget(uint32_t i) const { return i < iCount ? vTargets[i] : 0; }
  uint16_t GetSource(uint32_t i) const { return i < iCount ? vSources[i] : 0; }
  // Pictures handed to pair i (null when none was, or no such pair).
  IMGX* GetTargetImage(uint32_t i) const { return i < iCount ? vTargetImages[i] : nullptr; }
  IMGX* GetSourceImage(uint32_t i) const { return i < iCount ? vSourceImages[i] : nullptr; }
  bool IsMerged(uint32_t i) const { return i < iCount && vMerged[i] != 0; }
  DataMap* GetDataMap() const { return pMap; }

 private:
  bool MergePair(uint32_t pair);

  DataMap* pMap = nullptr;
  uint32_t iCount = 0;
  std::vector<uint16_t> vTargets;
  std::vector<uint16_t> vSources;
  std::vector<IMGX*> vTargetImages;
  std::vector<IMGX*> vSourceImages;
  std::vector<uint8_t> vMerged;
  // Pairs whose merge is under way; a pair met again through the sources is
  // a cycle and is not entered twice.
  std::vector<uint8_t> vMerging;
};

#endif
