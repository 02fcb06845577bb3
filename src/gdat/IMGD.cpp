#include "gdat/IMGD.h"

#include <algorithm>
#include <optional>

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

// Sets a flag for the time of one scope and gives it back its old value.
class FlagScope {
 public:
  FlagScope(std::vector<uint8_t>& flags, uint32_t i) : flags_(flags), i_(i), old_(flags[i]) { flags_[i_] = 1; }
  ~FlagScope() { flags_[i_] = old_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  std::vector<uint8_t>& flags_;
  uint32_t i_;
  uint8_t old_;
};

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
  vMerged.assign(iCount, 0);
  vMerging.assign(iCount, 0);

  ZDataReader reader;
  reader.Set(static_cast<const uint8_t*>(pData), bytes);
  for (uint32_t i = 0; i < iCount; i++) {
    vTargets[i] = static_cast<uint16_t>(reader.GetUint16(ZDataReader::kBigEndian));
    vSources[i] = static_cast<uint16_t>(reader.GetUint16(ZDataReader::kBigEndian));
  }
  return true;
}

bool IMGD::SetImages(uint32_t pair, IMGX* target, IMGX* source) {
  if (pair >= iCount) return false;
  vTargetImages[pair] = target;
  vSourceImages[pair] = source;
  return true;
}

bool IMGD::MergeImages(uint32_t source, uint32_t target) {
  uint32_t found = iCount;
  for (uint32_t i = 0; i < iCount && found == iCount; i++)
    if (vTargets[i] == target) found = i;

  {
    // While this target's pair and the source's pair are under way, the
    // walk through the sources does not enter them again: a cycle of pairs
    // ends at the pair where it closes.
    std::optional<FlagScope> self;
    if (found < iCount) self.emplace(vMerging, found);
    for (uint32_t i = 0; i < iCount; i++) {
      if (vTargets[i] != source || vMerged[i] != 0 || vMerging[i] != 0) continue;
      FlagScope inner(vMerging, i);
      MergeImages(vSources[i], source);
      break;
    }
  }

  if (found == iCount) {
    Say(kColorNotFound, "passed (not found) ... ");
    return false;
  }
  if (vMerged[found] != 0) {
    Say(kColorAlreadyMerged, "already merged ... ");
    return true;
  }
  return MergePair(found);
}

bool IMGD::MergePair(uint32_t pair) {
  Say(kColorMerging, "merging ... ");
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
  vMerged[pair] = 1;
  return true;
}
