#ifndef VORNAK_EOB_EOB_DATA_H
#define VORNAK_EOB_EOB_DATA_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gdat/DATA.h"

class ZFile;

// Extraction flavours of the Eye of the Beholder and Lands of Lore tools.
enum tEOBExtractMode {
  eEOBExtractMode_EOB = 0,    // Eye of the Beholder
  eEOBExtractMode_AESOP = 1,  // AESOP resource file (Eye of the Beholder III)
  eEOBExtractMode_LOL = 2,    // Lands of Lore
};

// Type codes given by Decompress from the unpacked size.
enum eEOBDataType : uint32_t {
  eEOBDataType_Raw = 0,
  eEOBDataType_Picture40000 = 3,
  eEOBDataType_Picture64000 = 4,
};

// The raw bytes of one Eye of the Beholder or Lands of Lore file, and the
// base of every class that reads such a file. Most of these files carry a
// 10-byte packing header in front of an LCW stream:
//
//   offset  width  field
//   0       u16    size: the length of the whole file minus 2
//   2       u16    compression: 0-4 (every value is unpacked as LCW)
//   4       u32    unpacked size
//   8       u16    palette size (0: none)
//   10      ...    palette bytes, then the LCW stream to the end of the file
//
// Decompress recognises the header (compression <= 4 and size + 2 equal to
// the stored size) and unpacks in place; a file without it stays as read. A
// header of compression 4 whose size word announces more bytes than the file
// holds is a cut file, refused like a stream that gives fewer bytes than the
// unpacked size.
//
// `length` is the number of meaningful bytes; `size` (the stored size) is
// what the header check sees; after unpacking it keeps the packed length.
class EOB_DATA : public DATA {
 public:
  static constexpr uint32_t kPicture40000 = 40000;
  static constexpr uint32_t kPicture64000 = 64000;

  EOB_DATA();
  // The whole file at path; "EOBDATA: Can't copy data!?" when no buffer can
  // be had for it.
  explicit EOB_DATA(const char* path);
  // The file's bytes from its read position; the file stays the caller's.
  explicit EOB_DATA(ZFile* file);
  // A deep copy of an item's type code, sizes and bytes (not its ID, decoded
  // flag or palette). The copy holds max(length, stored size) bytes: what the
  // source holds, the rest zero.
  explicit EOB_DATA(DATA* source);
  ~EOB_DATA() override;

  bool Decode() override;  // false: the format classes decode
  bool Encode() override;  // true
  // Writes the first length bytes as the file at path.
  bool Extract(const ZOutputPath& path) override;

  // Unpacks a buffer that carries the header, in place. True also for a
  // buffer without the header, which stays unchanged. False, with the buffer,
  // sizes and type code as they were and one line naming the file, for a cut
  // file (see above), when the header asks for more than the stream can
  // give, the palette runs past the data, a copy refers to bytes not yet
  // written, the stream ends inside a code or gives fewer bytes than the
  // unpacked size, or no block can be had.
  bool Decompress();
  // Packs the buffer into a header and literal runs, in place.
  bool Compress();

  // Unpacks a bare LCW stream of inSize bytes into out (outMax bytes). True
  // when the stream was used up or out was filled (a code that runs past
  // outMax is cut there and ends the stream); false when a copy refers to
  // bytes not yet written or the stream ends inside a code.
  static bool DecompressFrom(unsigned char* out, unsigned char* in, unsigned int inSize, unsigned int outMax);
  // The same, also giving the number of bytes the stream produced (how far
  // the output was written), so a reader can tell a stream that ended early.
  static bool DecompressFrom(unsigned char* out, unsigned char* in, unsigned int inSize, unsigned int outMax,
                             unsigned int* produced);
  // Writes the header and literal runs for n bytes of in to out, which must
  // hold 10 + n + ceil(n / 63) bytes. Returns the bytes written (also through
  // outSize when given); 0, with nothing written, for a null pointer, n 0, or
  // n of 64504 and more (the header's size word could not hold the size).
  static unsigned int CompressFrom(unsigned char* out, unsigned char* in, unsigned int n, unsigned int* outSize);

  // The file's name for messages (ZPlatform::ShownPath): the last part of
  // the path read, or as set; a copy of another EOB_DATA takes its name.
  // Empty when unknown.
  const char* GetSourceName() const { return sSourceName.c_str(); }
  void SetSourceName(const char* name);
  // The name, or "the file" when it is unknown.
  const char* NameForMessages() const;

  // The stand-ins that the conversions of this object took for what they
  // did not find (a palette file), one line each without its line end, for
  // the caller to print once its own line about the file is done; emptied
  // by the call. A stand-in is no failure.
  std::vector<std::string> TakeStandIns();

  bool WasCompressed() const { return bWasCompressed != 0; }
  // The palette bytes that followed the header; null when it had none.
  const unsigned char* GetPalette() const { return pPalette; }
  uint32_t GetPaletteSize() const { return iPaletteSize; }

 protected:
  // "<who>: <name> declares <declared> bytes, has <has>", for an item
  // shorter than its header says; false.
  bool RefuseShort(const char* who, uint64_t declared, uint64_t has) const;
  // Unpacks a bare LCW stream that must give exactly outMax bytes: one item
  // of the file, such as a frame, or (item empty) the file's whole content.
  // False, with one line naming who, the file and the item ("frame 2 of 3"),
  // when the stream ends inside a code, refers to bytes not yet written, or
  // is used up before it gave outMax bytes; what was written to out stays
  // there.
  bool UnpackItem(const char* who, const char* item, const uint8_t* in, size_t inSize, uint8_t* out,
                  size_t outMax) const;
  // Notes a stand-in line for TakeStandIns; a line noted before is not
  // noted again (a second Extract with the same stand-in).
  void NoteStandIn(const std::string& line);

  std::string sSourceName;
  uint8_t bWasCompressed = 0;
  unsigned char* pPalette = nullptr;
  uint32_t iPaletteSize = 0;

 private:
  // A header of compression 4 whose size word announces more bytes than the
  // buffer holds, for a plausible unpacked size.
  bool LooksCut(uint32_t size, uint32_t compression, uint32_t unpacked, uint32_t paletteSize) const;
  void CopyItem(DATA* source);
  void ReleasePalette();

  std::vector<std::string> standIns_;
};

#endif
