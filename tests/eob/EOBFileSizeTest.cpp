#include "eob/EOBFileSize.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/ZFile.h"
#include "eob/EOBPack.h"
#include "support/Capture.h"
#include "support/EobMediaBuilder.h"
#include "support/TempDir.h"

namespace {

using Bytes = vtest::MediaBytes;

constexpr uint64_t kHuge = 1ull << 31;

// What each kind's head allows, for a file far larger than any of its kind.
TEST(EobFileSize, EachKindAllowsWhatItsHeadDeclares) {
  vtest::VocSpec voc;
  voc.samples = Bytes(100000, 0x80);
  const struct {
    const char* what;
    EOBFileSize::tKind kind;
    Bytes head;
    uint64_t allowed;
  } cases[] = {
      {"nothing declared", EOBFileSize::kPalette, Bytes(100, 0), 65537},
      {"a level script", EOBFileSize::kScript, Bytes(100, 0xFF), 65537},
      {"a picture and its sound", EOBFileSize::kPicture, Bytes(100, 0xFF), 64000 + 114 + 127999},
      {"an EGA wall set", EOBFileSize::kWallSet, {0xFF, 0xFF, 0x00}, 34 + 32ull * 65535},
      {"a VGA wall set", EOBFileSize::kWallSet, {0xFF, 0xFF, 'p'}, 514 + 33ull * 65535},
      {"a small wall set", EOBFileSize::kWallSet, {2, 0, 0}, 65537},
      {"a voice block", EOBFileSize::kVoice, vtest::VocFile(voc), 26 + 4 + 100002 + 1},
      {"a maze of 32 x 32", EOBFileSize::kMaze, {32, 0, 32, 0, 4, 0}, 65537},
      {"a maze no loader reads", EOBFileSize::kMaze, {0xFF, 0xFF, 0xFF, 0xFF, 4, 0}, 65537},
      {"a tile map", EOBFileSize::kTileMap, {0xFF, 0xFF}, 2 + 2ull * 65535},
      {"shapes, 32-bit end offset", EOBFileSize::kShapes, {1, 0, 10, 0, 0, 0, 0, 0, 0x10, 0}, 0x00100000},
      {"shapes, no more than 255 frames hold", EOBFileSize::kShapes, {1, 0, 10, 0, 0, 0, 0, 0, 0, 0xFF}, 2 + 4 * 256 + 255ull * (15 + 0xFFFF)},
      {"an archive's end offset", EOBFileSize::kArchive, {9, 0, 0, 0, 'A', 0, 0, 0, 0, 2}, 0x02000000},
      {"an archive's open last entry", EOBFileSize::kArchive, {9, 0, 0, 0, 'A', 0, 0, 0, 0, 0}, 9 + (16ull << 20)},
      {"a level file", EOBFileSize::kLoreLevel, {'F', 'O', 'R', 'M', 0, 2, 0, 0}, 0x20000 + 8},
      {"a level file's far form length", EOBFileSize::kLoreLevel, {'F', 'O', 'R', 'M', 0xFF, 0, 0, 0}, 16ull << 20},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EOBFileSize::Allowed(c.kind, c.head.data(), static_cast<uint32_t>(c.head.size()), kHuge), c.allowed)
        << c.what;
  }
  // A Dune II shape file's offsets count from byte 2: its last offset + 2
  // is its size, so that its reader names it.
  const Bytes dune = vtest::DuneShapeFile({Bytes(40000, 1), Bytes(40000, 2)});
  ASSERT_EQ(dune.size(), 2 + 12 + 2 * 40010u);
  EXPECT_EQ(EOBFileSize::Allowed(EOBFileSize::kShapes, dune.data(), static_cast<uint32_t>(dune.size()), dune.size()),
            dune.size());
}

// A packing header whose size word gives the file's size allows exactly it,
// for every kind; a cut head declares nothing more than the packed limit.
TEST(EobFileSize, APackingHeaderAllowsItsOwnSize) {
  const Bytes packed = vtest::PackedRuns(Bytes(1000, 7));
  for (int kind = 0; kind < EOBFileSize::kKinds; ++kind) {
    const auto k = static_cast<EOBFileSize::tKind>(kind);
    EXPECT_EQ(EOBFileSize::Allowed(k, packed.data(), static_cast<uint32_t>(packed.size()), packed.size()),
              packed.size())
        << kind;
    EXPECT_GE(EOBFileSize::Allowed(k, nullptr, 0, kHuge), EOBFileSize::kLargestPacked) << kind;
    EXPECT_LT(EOBFileSize::Allowed(k, nullptr, 0, kHuge), kHuge) << kind;
  }
}

// Read refuses from the head alone, with one line; a file within its size
// reads whole.
TEST(EobFileSize, ReadRefusesALargerFileFromItsHead) {
  vtest::TempDir dir;
  const std::string big = dir / "big.vcn";
  vtest::WriteWholeFile(big, std::string("\x02\x00\x00", 3));
  std::filesystem::resize_file(big, kHuge);
  ZFile file;
  vtest::Outcome o = vtest::Capture([&] { return EOBFileSize::Read(&file, big.c_str(), EOBFileSize::kWallSet); });
  EXPECT_FALSE(o.result);
  EXPECT_EQ(file.GetReadFailure(), ZFile::tReadFailure::kRefused);
  EXPECT_EQ(o.err, "ERROR:" + big + " declares at most 65537 bytes, has 2147483648: not read\n");

  const std::string small = dir / "small.vcn";
  const Bytes wallSet = vtest::VcnEga(2, Bytes(16, 1), vtest::VcnBlocks(2));
  vtest::WriteWholeFile(small, std::string(wallSet.begin(), wallSet.end()));
  ASSERT_TRUE(EOBFileSize::Read(&file, small.c_str(), EOBFileSize::kWallSet));
  EXPECT_EQ(file.GetLength(), wallSet.size());
}

// The walk of an archive's directory that gives the size allowed is the one
// the check refuses the archive by; the other kinds walk none, and the
// directory they hand back passes.
TEST(EobFileSize, AllowedHandsBackTheArchiveDirectoryItWalked) {
  using tStatus = EOBPack::tDirectory::tStatus;
  const Bytes head = {9, 0, 0, 0, 'A', 0, 0, 0, 0, 2};  // entry A from 9 to 0x02000000
  EOBPack::tDirectory directory;
  EXPECT_EQ(EOBFileSize::Allowed(EOBFileSize::kArchive, head.data(), static_cast<uint32_t>(head.size()), kHuge,
                                 &directory),
            0x02000000u);
  EXPECT_EQ(directory.allowed, 0x02000000u);
  EXPECT_EQ(directory.status, tStatus::kTooLarge);
  ASSERT_EQ(directory.members.size(), 1u);
  EXPECT_STREQ(directory.members[0].name.data(), "A");
  EXPECT_EQ(directory.members[0].size, 0x02000000u - 9);
  EXPECT_FALSE(vtest::Capture([&] { return EOBPack::AcceptDirectory(directory, "A.PAK"); }).result);

  directory.status = tStatus::kBad;
  EXPECT_EQ(EOBFileSize::Allowed(EOBFileSize::kPalette, head.data(), static_cast<uint32_t>(head.size()), kHuge,
                                 &directory),
            EOBFileSize::kLargestPacked);
  EXPECT_EQ(directory.status, tStatus::kRead);
  EXPECT_TRUE(directory.members.empty());
  EXPECT_TRUE(EOBPack::AcceptDirectory(directory, "A.PAL"));
}

// An archive's entries are checked against the file's size and the largest
// an entry may have from the directory in its head: a refused archive is
// never read, and the one line names it, the entry and its sizes.
TEST(EobFileSize, AnArchiveIsRefusedForAnEntryFromItsHead) {
  const struct {
    const char* what;
    std::string head;
    uint64_t size;
    const char* refusal;
  } cases[] = {
      {"an entry ending at 2 GiB", std::string("\x0E\0\0\0A.CPS\0\0\0\0\x80", 14), kHuge,
       ": entry A.CPS declares 2147483634 bytes, more than the 16777216 an entry may have: not read\n"},
      {"an entry running to the end of 2 GiB", std::string("\x0E\0\0\0A.CPS\0\0\0\0\0", 14), kHuge,
       ": entry A.CPS declares 2147483634 bytes, more than the 16777216 an entry may have: not read\n"},
      {"an entry past the end", std::string("\x0E\0\0\0A.CPS\0\0\x10\0\0", 14), 100,
       ": entry A.CPS of 4082 bytes ends at byte 4096, the archive has 100: not read\n"},
  };
  vtest::TempDir dir;
  for (const auto& c : cases) {
    const std::string path = dir / "BIG.PAK";
    vtest::WriteWholeFile(path, c.head);
    std::filesystem::resize_file(path, c.size);
    ZFile file;
    vtest::Outcome o = vtest::Capture([&] { return EOBFileSize::Read(&file, path.c_str(), EOBFileSize::kArchive); });
    EXPECT_FALSE(o.result) << c.what;
    EXPECT_EQ(file.GetReadFailure(), ZFile::tReadFailure::kRefused) << c.what;
    EXPECT_EQ(o.err, "ERROR:" + path + c.refusal) << c.what;
  }
}

}  // namespace
