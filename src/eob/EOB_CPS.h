#ifndef VORNAK_EOB_EOB_CPS_H
#define VORNAK_EOB_EOB_CPS_H

#include <cstdint>

#include "eob/EOB_DATA.h"

// A CPS file of Eye of the Beholder or Lands of Lore, once its packing header
// has been unpacked: a 320 x 200 picture, or an IFF 8SVX sound kept in the
// same kind of file.
//
// Pictures:
//   40000 bytes  five bit planes of 8000 bytes, one after the other; bit 7 of
//                a plane's first byte belongs to pixel 0; plane p gives bit p
//                of a pixel (values 0-31)
//   64000 bytes  one byte a pixel, rows from the top
// A picture is coloured with the palette that followed the packing header or,
// when it had none, with the palette file named by EOB_CPS_SetPaletteName.
//
// Sound (offsets in the unpacked data; words big-endian):
//   2    u16  compression: must be 0
//   18   4    "8SVX", the IFF form type
//   110  u32  sample count, at most 127999
//   114  ...  signed 8-bit samples
class EOB_CPS : public EOB_DATA {
 public:
  static constexpr uint32_t kWidth = 320;
  static constexpr uint32_t kHeight = 200;
  static constexpr uint32_t kPlanes = 5;
  static constexpr uint32_t kPlaneSize = 8000;
  static constexpr uint32_t kPaletteBytes = 768;
  static constexpr uint32_t kFormTypeOffset = 18;
  static constexpr uint32_t kSoundHeaderSkip = 96;  // bytes 10-105
  static constexpr uint32_t kSoundHeaderSize = 114;  // up to the samples
  static constexpr uint32_t kMaxSamples = 127999;
  static constexpr uint32_t kSoundRate = 8683;

  // Type codes set by Decode.
  static constexpr uint32_t kTypePicture = 3;
  static constexpr uint32_t kTypeLorePicture = 4;
  static constexpr uint32_t kTypeSound = 5;

  // A copy of the source's type code, sizes and bytes; of the palette that
  // followed its header, at most the first 768 bytes.
  explicit EOB_CPS(EOB_DATA* source);
  ~EOB_CPS() override;

  bool Decode() override;  // false: pictures need the extraction mode
  bool Encode() override;  // true
  // Decodes the unpacked data as a picture (by its length) and as a sound
  // (when it holds the 8SVX form type); true when the data was read to its
  // end. A sound whose header or samples are cut short is refused (the
  // message names the file and both sizes).
  virtual bool Decode(tEOBExtractMode mode);
  // Writes "<base>.BMP" for a picture and "<base>.WAV" for a sound; false
  // when a file can't be written, or, writing no picture, when the palette
  // file is there but can't be read. A picture without a palette of its own
  // whose palette file is not found is a stand-in (see TakeStandIns): drawn
  // in grey, or, in Lands of Lore mode, black.
  bool Extract(const ZOutputPath& base) override;

  uint32_t GetWidth() const { return iWidth; }
  uint32_t GetHeight() const { return iHeight; }
  // Width x height colour values, rows from the top; null until decoded.
  const unsigned char* GetPixels() const { return pPixels; }
  uint32_t GetSoundLength() const { return iSoundLength; }
  // The signed samples as read; null without a sound.
  const unsigned char* GetSamples() const { return pSamples; }

 private:
  void ReleasePixels();
  void ReleaseSamples();
  bool AllocatePixels();
  bool DecodeSound(class ZDataReader& reader);
  bool WritePicture(const ZOutputPath& base);
  bool WriteSound(const ZOutputPath& base);

  uint32_t iWidth = 0;
  uint32_t iHeight = 0;
  unsigned char* pPixels = nullptr;
  uint32_t iSoundLength = 0;
  unsigned char* pSamples = nullptr;
};

// The palette file of pictures that carry none, kept whole; opened as given,
// relative to the current directory.
void EOB_CPS_SetPaletteName(const char* name);
const char* EOB_CPS_GetPaletteName();

#endif
