#ifndef VORNAK_GDAT_IMGD_H
#define VORNAK_GDAT_IMGD_H

#include <cstdint>
#include <unordered_map>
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
  bool Extract(const ZOutputPath&) override { return false; }

  // Hands pair `pair` its two pictures (kept, not owned). False when there is
  // no such pair. A pair that failed with its former pictures may be tried
  // again with these.
  bool SetImages(uint32_t pair, IMGX* target, IMGX* source);
  // Completes the target picture of the pair whose target is item `target`
  // from that pair's source picture, after completing the source first when
  // it is itself the target of a pair not tried yet, and that pair's source
  // before it, and so on. Each pair is tried once: a pair merged or failed
  // before only has its result told again.
  bool MergeImages(uint32_t source, uint32_t target);
  // The pair that merges item `target`: the first pair naming it as its
  // target (GetCount() when no pair does). Later pairs naming the same
  // target only tell that pair's result.
  uint32_t FindPair(uint32_t target) const;

  uint32_t GetCount() const { return iCount; }
  // Item numbers of pair i (0 when there is no such pair).
  uint16_t GetTarget(uint32_t i) const { return i < iCount ? vTargets[i] : 0; }
  uint16_t GetSource(uint32_t i) const { return i < iCount ? vSources[i] : 0; }
  // Pictures handed to pair i (null when none was, or no such pair).
  IMGX* GetTargetImage(uint32_t i) const { return i < iCount ? vTargetImages[i] : nullptr; }
  IMGX* GetSourceImage(uint32_t i) const { return i < iCount ? vSourceImages[i] : nullptr; }
  bool IsMerged(uint32_t i) const { return i < iCount && vStates[i] == kMerged; }
  DataMap* GetDataMap() const { return pMap; }

 private:
  // A pair leaves kPending once for the pictures it holds: it is
  // kInProgress while the pictures it depends on are completed, then kMerged
  // for good or kFailed until it is given other pictures.
  enum ePairState : uint8_t { kPending, kInProgress, kMerged, kFailed };

  // Merges, from the far end back, the chain of pending pairs behind item
  // `source`: the pair whose target it is, then the pair whose target is
  // that pair's source, and so on.
  void CompleteSources(uint32_t source);
  bool MergePair(uint32_t pair);

  DataMap* pMap = nullptr;
  uint32_t iCount = 0;
  std::vector<uint16_t> vTargets;
  std::vector<uint16_t> vSources;
  std::vector<IMGX*> vTargetImages;
  std::vector<IMGX*> vSourceImages;
  std::vector<ePairState> vStates;
  // Target item number -> first pair naming it.
  std::unordered_map<uint16_t, uint32_t> mPairOfTarget;
};

#endif
