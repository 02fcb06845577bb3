#include "gdat/IMGD.h"

#include <algorithm>

#include "core/ZConsole.h"
#include "core/ZDataReader.h"
#include "gdat/IMG3.h"
#include "gdat/IMGX.h"

namespace {

// Colours of the merge messages (attribute, foreground, background).
struct tMergeColor {
  int attribute;
  int foreground;
  int background;
};
const tMergeColor kColorMerging = {1, 3, 0};
const tMergeColor kColorWrong = {1, 1, 0};
const tMergeColor kColorNotFound = {1, 6, 0};
const tMergeColor kColorAlreadyMerged = {1, 2, 0};

void Say(const tMergeColor& color, const char* text) {
  ZConsole::CPrint(color.attribute, color.foreground, color.background, "%s", text);
  ZConsole::ResetColor();
}

bool WrongImages() {
  Say(kColorWrong, "wrong images ... ");
  return false;
}

// The pixel value that marks what the target takes from its source: the
// palette index that the colour map gives picture colour 13. A picture
// decoded without a colour map holds the picture colours themselves.
int MarkerValue(const IMG3& target) {
  if (target.GetColorMapFlag() == 0) return IMGD::kMarkerColorEntry;
  return target.GetColorMap()[IMGD::kMarkerColorEntry];
}

}  // namespace

IMGD::IMGD(DATA* source, DataMap* map) : DATA(source), pMap(map) {}

IMGD::~IMGD() = default;

bool IMGD::Decode() {
  // A copy holds only its stored bytes: pairs are counted on what the buffer
  // really holds, so that no pair is made of bytes that are not there.
  const uint32_t bytes = std::min(iLength, ReadableSize());
  iCount = bytes / kPairSize;
  vTargets.assign(iCount, 0);
  vSources.assign(iCount, 0);
  vTargetImages.assign(iCount, nullptr);
  vSourceImages.assign(iCount, nullptr);
  vStates.assign(iCount, kPending);
  mPairOfTarget.clear();
  mPairOfTarget.reserve(iCount);

  ZDataReader reader;
  reader.Set(static_cast<const uint8_t*>(pData), bytes);
  for (uint32_t i = 0; i < iCount; i++) {
    vTargets[i] = static_cast<uint16_t>(reader.GetUint16(ZDataReader::kBigEndian));
    vSources[i] = static_cast<uint16_t>(reader.GetUint16(ZDataReader::kBigEndian));
    mPairOfTarget.emplace(vTargets[i], i);  // a later pair does not replace the first
  }
  return true;
}

bool IMGD::SetImages(uint32_t pair, IMGX* target, IMGX* source) {
  if (pair >= iCount) return false;
  vTargetImages[pair] = target;
  vSourceImages[pair] = source;
  if (vStates[pair] == kFailed) vStates[pair] = kPending;
  return true;
}

uint32_t IMGD::FindPair(uint32_t target) const {
  if (target > UINT16_MAX) return iCount;
  const auto found = mPairOfTarget.find(static_cast<uint16_t>(target));
  return found != mPairOfTarget.end() ? found->second : iCount;
}

bool IMGD::MergeImages(uint32_t source, uint32_t target) {
  const uint32_t found = FindPair(target);
  // This target's pair is under way while its sources are completed: a
  // chain of sources that comes back to it (a cycle) ends there.
  if (found < iCount && vStates[found] == kPending) vStates[found] = kInProgress;
  CompleteSources(source);

  if (found == iCount) {
    Say(kColorNotFound, "passed (not found) ... ");
    return false;
  }
  switch (vStates[found]) {
    case kMerged:
      Say(kColorAlreadyMerged, "already merged ... ");
      return true;
    case kFailed:
      // A pair that failed is not tried again: merging changes no picture's
      // size or validity, so it would fail the same way.
      return WrongImages();
    default:
      return MergePair(found);
  }
}

void IMGD::CompleteSources(uint32_t source) {
  std::vector<uint32_t> chain;
  for (uint32_t pair = FindPair(source); pair < iCount && vStates[pair] == kPending; pair = FindPair(vSources[pair])) {
    vStates[pair] = kInProgress;
    chain.push_back(pair);
  }
  for (auto pair = chain.rbegin(); pair != chain.rend(); ++pair) MergePair(*pair);
}

bool IMGD::MergePair(uint32_t pair) {
  Say(kColorMerging, "merging ... ");
  vStates[pair] = kFailed;
  IMGX* target = vTargetImages[pair];
  IMGX* source = vSourceImages[pair];
  if (target == nullptr || source == nullptr || !target->IsValid() || !source->IsValid()) return WrongImages();
  if (target->GetWidth() != source->GetWidth() || target->GetHeight() != source->GetHeight()) {
    ZConsole::CPrint(kColorWrong.attribute, kColorWrong.foreground, kColorWrong.background,
                     "TARGET DIMS = %d x %d | SOURCE DIMS = %d x %d ... ", target->GetWidth(), target->GetHeight(),
                     source->GetWidth(), source->GetHeight());
    return WrongImages();
  }
  // Only a 16-colour picture carries the colour map that names the marker.
  const IMG3* map = dynamic_cast<const IMG3*>(target);
  if (map == nullptr) return WrongImages();

  const int marker = MarkerValue(*map);
  uint8_t* to = target->GetPixels();
  const uint8_t* from = source->GetPixels();
  const size_t count = static_cast<size_t>(target->GetWidth()) * static_cast<size_t>(target->GetHeight());
  for (size_t p = 0; p < count; p++)
    if (to[p] == marker) to[p] = from[p];

  target->SetIntermediateImage(false);
  vStates[pair] = kMerged;
  return true;
}
