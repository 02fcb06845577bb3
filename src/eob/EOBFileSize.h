#ifndef VORNAK_EOB_EOBFILESIZE_H
#define VORNAK_EOB_EOBFILESIZE_H

#include <cstdint>

#include "core/ZFile.h"
#include "eob/EOBPack.h"

// What the first bytes of an Eye of the Beholder or Lands of Lore file
// declare about its size, looked at before the file is read whole, so that a
// file far larger than its kind can be costs neither memory nor time.
//
// A file whose packing header (see EOB_DATA) describes it exactly, or one of
// at most kLargestPacked bytes, is read; the readers check it further. A
// larger one must stay within what its kind's own header declares:
//   picture (CPS, CMP)  a 320 x 200 picture and the largest sound behind it
//   wall set (VCN)      EGA 34 + 32n, VGA 514 + 33n bytes for n blocks
//   shapes (SHP)        the end offset behind the frame offsets (at most
//                       255 frames of the longest header and data); for a
//                       Dune II shape file its last offset + 2
//   voice (VOC)         its first block and the terminator
//   tile map (VMP)      2 + 2n for n block codes
//   archive (PAK)       the end offset of its directory; a last entry that
//                       runs to the end of the file, like every entry, at
//                       most EOBPack::kLargestMember; and every entry within
//                       the file (see EOBPack::WalkDirectory)
//   level (Lands of Lore INI)  its form length + 8, at most
//                       kLargestLoreLevel
// Palettes and level scripts declare nothing beyond the packing header; the
// largest maze the level loaders read (6 + 32 * 32 * 4 bytes) stays below
// kLargestPacked, so a maze is held to that.
class EOBFileSize {
 public:
  enum tKind { kPicture, kWallSet, kShapes, kPalette, kVoice, kScript, kMaze, kTileMap, kArchive, kLoreLevel, kKinds };

  // The packing header's size word is 16 bits: no packed file is larger.
  static constexpr uint64_t kLargestPacked = 0xFFFFull + 2;
  // A Lands of Lore level: its strings are found through 16-bit offsets, so
  // none comes near this.
  static constexpr uint64_t kLargestLoreLevel = 16ull << 20;
  // Enough of the head for an archive directory of 1024 names of 32
  // characters.
  static constexpr uint32_t kHeadBytes = EOBPack::kLargestDirectory + 4;

  // The largest size a file of this kind may have, given its first n bytes
  // and its size. *directory, when given, receives the directory of an
  // archive, walked from the head (the one walk of the check), and an empty
  // directory that is read for the other kinds.
  static uint64_t Allowed(tKind kind, const uint8_t* head, uint32_t n, uint64_t size,
                          EOBPack::tDirectory* directory = nullptr);
  // The check for ZFile::ReadFile: refuses, with one line naming the file,
  // the size its head allows and the size it has, a file larger than
  // Allowed; and an archive whose directory the reader would refuse, with
  // the reader's line (EOBPack::AcceptDirectory).
  static const ZFile::tHeadCheck& Check(tKind kind);
  // Reads a file of that kind whole through Check, every failure said; an
  // empty file is named as empty says.
  static bool Read(ZFile* file, const char* path, tKind kind, const ZFile::tEmptyFile& empty = ZFile::kAnyFile);
};

#endif
