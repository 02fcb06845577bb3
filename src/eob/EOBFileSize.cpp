#include "eob/EOBFileSize.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/ZBytes.h"
#include "core/ZConsole.h"
#include "eob/EOBPack.h"
#include "eob/EOB_CPS.h"
#include "eob/EOB_SHP.h"
#include "eob/EOB_VCN.h"
#include "eob/EOB_VOC.h"
#include "eob/LCW.h"
#include "platform/ZPlatform.h"

namespace {

// The first block of a voice file: type, 24-bit length; then its length of
// bytes and a terminator byte.
constexpr uint64_t kVoiceBlockHead = 4;

// A packing header whose size word describes the file exactly.
bool IsPacked(const uint8_t* head, uint32_t n, uint64_t size) {
  if (n < LCW::kHeaderSize) return false;
  return ZBytes::GetLE16(head + 2) <= LCW::kMaxCompression && ZBytes::GetLE16(head) + 2ull == size;
}

uint64_t WallSetSize(const uint8_t* head, uint32_t n) {
  if (n < 3) return 0;
  return EOB_VCN::DeclaredSize(ZBytes::GetLE16(head), head[2] == EOB_VCN::kVgaMark);
}

// At most 255 frames, each a longer header and 65535 bytes of data, behind
// the table of 32-bit offsets.
constexpr uint64_t kLargestShapes = 2 + 4 * 256 + 255ull * (15 + 0xFFFF);

uint64_t ShapesSize(const uint8_t* head, uint32_t n) {
  // A Dune II file is read to be named as one; its end offset counts from
  // byte 2.
  const uint64_t dune = EOB_SHP::DuneDeclaredSize(head, n);
  if (dune != 0) return std::min(dune, kLargestShapes);
  if (n < 6) return 0;
  const uint32_t count = std::min<uint32_t>(ZBytes::GetLE16(head), EOB_SHP::kMaxFrames);
  const bool shortOffsets = ZBytes::GetLE16(head + 4) > ZBytes::GetLE16(head + 2);
  const uint64_t width = shortOffsets ? 2 : 4;
  const uint64_t at = 2 + width * count;
  if (at + width > n) return 0;
  return std::min<uint64_t>(shortOffsets ? ZBytes::GetLE16(head + at) : ZBytes::GetLE32(head + at), kLargestShapes);
}

uint64_t VoiceSize(const uint8_t* head, uint32_t n) {
  const uint64_t at = EOB_VOC::kBlockOffset;
  if (n < at + kVoiceBlockHead) return 0;
  const uint64_t length = ZBytes::GetLE16(head + at + 1) | (static_cast<uint64_t>(head[at + 3]) << 16);
  return at + kVoiceBlockHead + length + 1;
}

uint64_t LoreLevelSize(const uint8_t* head, uint32_t n) {
  if (n < 8) return 0;
  const uint64_t form = (static_cast<uint64_t>(head[4]) << 24) | (head[5] << 16) | (head[6] << 8) | head[7];
  return std::min(form + 8, EOBFileSize::kLargestLoreLevel);
}

template <EOBFileSize::tKind K>
bool Accepts(ZFile* head, uint64_t size) {
  // An archive's entries are checked one by one, against the size of the
  // file and the largest an entry may have, as the archive reader checks
  // them: the directory that gave the size allowed, refused with the
  // reader's line. The other kinds walk none, and pass.
  EOBPack::tDirectory directory;
  const uint64_t allowed = EOBFileSize::Allowed(K, head->GetData(), head->GetLength(), size, &directory);
  if (!EOBPack::AcceptDirectory(directory, head->GetReadPath())) return false;
  if (size <= allowed) return true;
  ZConsole::Error("%s declares at most %llu bytes, has %llu: not read\n",
                  ZPlatform::ShownPath(head->GetReadPath()).c_str(),
                  static_cast<unsigned long long>(allowed), static_cast<unsigned long long>(size));
  return false;
}

// One check a kind, at the kind's own index.
template <size_t... K>
constexpr std::array<ZFile::tHeadCheck, EOBFileSize::kKinds> MakeChecks(std::index_sequence<K...>) {
  return {{{EOBFileSize::kHeadBytes, &Accepts<static_cast<EOBFileSize::tKind>(K)>}...}};
}

constexpr std::array<ZFile::tHeadCheck, EOBFileSize::kKinds> kChecks =
    MakeChecks(std::make_index_sequence<EOBFileSize::kKinds>());

}  // namespace

uint64_t EOBFileSize::Allowed(tKind kind, const uint8_t* head, uint32_t n, uint64_t size,
                              EOBPack::tDirectory* directory) {
  if (head == nullptr) n = 0;
  // An archive's directory is walked, packed or not: what it lists is
  // checked all the same.
  EOBPack::tDirectory own;
  EOBPack::tDirectory& walked = directory != nullptr ? *directory : own;
  walked = kind == kArchive ? EOBPack::WalkDirectory(head, n, size) : EOBPack::tDirectory();
  if (IsPacked(head, n, size)) return size;
  uint64_t declared = 0;
  switch (kind) {
    case kPicture:
      declared = EOB_CPS::kWidth * EOB_CPS::kHeight + EOB_CPS::kSoundHeaderSize + EOB_CPS::kMaxSamples;
      break;
    case kWallSet:
      declared = WallSetSize(head, n);
      break;
    case kShapes:
      declared = ShapesSize(head, n);
      break;
    case kVoice:
      declared = VoiceSize(head, n);
      break;
    case kTileMap:
      declared = n >= 2 ? 2 + 2ull * ZBytes::GetLE16(head) : 0;
      break;
    case kArchive:
      declared = walked.allowed;
      break;
    case kLoreLevel:
      declared = LoreLevelSize(head, n);
      break;
    case kPalette:
    case kScript:
    case kMaze:
    case kKinds:
      break;
  }
  return std::max(declared, kLargestPacked);
}

const ZFile::tHeadCheck& EOBFileSize::Check(tKind kind) { return kChecks[kind < kKinds ? kind : kPalette]; }

bool EOBFileSize::Read(ZFile* file, const char* path, tKind kind, const ZFile::tEmptyFile& empty) {
  return file != nullptr && file->ReadFile(path, empty, Check(kind));
}
