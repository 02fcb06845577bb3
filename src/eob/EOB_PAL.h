#ifndef VORNAK_EOB_EOB_PAL_H
#define VORNAK_EOB_EOB_PAL_H

#include <cstdint>
#include <memory>
#include <string>

#include "eob/EOB_DATA.h"

// A palette file of Eye of the Beholder or Lands of Lore, told apart by its
// length alone:
//
//   768 bytes    256 colours of 6-bit VGA channels (red, green, blue); a file
//                with a byte above 223 already holds 8-bit channels
//   3360 bytes   1120 colours of 6-bit channels
//   any other    one 16-bit word a colour: four nibbles, the high nibble of
//                the first byte first; the first is not used, the next three
//                are red, green and blue (0-15)
//
// Decode turns every layout into 8-bit channels, three bytes a colour.
class EOB_PAL : public EOB_DATA {
 public:
  static constexpr uint32_t kVgaSize = 768;
  static constexpr uint32_t kVgaColors = 256;
  static constexpr uint32_t kLargeSize = 3360;
  static constexpr uint32_t kLargeColors = 1120;
  static constexpr uint32_t kBytesPerColor = 3;
  // A 768-byte palette with a byte above this holds 8-bit channels already.
  static constexpr unsigned kHighest6BitByte = 223;
  // Colour 0 of a 768-byte palette is always this brown.
  static constexpr unsigned kColor0Red = 135;
  static constexpr unsigned kColor0Green = 88;
  static constexpr unsigned kColor0Blue = 25;
  // The swatch picture: cells of 8 x 8 pixels, 16 a row.
  static constexpr unsigned kCell = 8;
  static constexpr unsigned kColumns = 16;

  explicit EOB_PAL(DATA* source);
  ~EOB_PAL() override;

  // What the look for a palette file found.
  enum class tFound {
    kColours,     // a palette with colours
    kMissing,     // no file of that name
    kNoColours,   // a file that holds no colour (empty, one byte)
    kUnreadable,  // a file that is there but can't be read (said by the reader)
  };

  // A palette read from a file, opened as named, and decoded; without a file
  // a palette without colours, and nothing is said: that the picture takes
  // a stand-in is its caller's to say. A name that is there but can't be
  // read (a directory, a file larger than a palette can be, one not allowed
  // to be read) is said as an error, and gives a palette without colours.
  static std::unique_ptr<EOB_PAL> Load(const char* path, tFound* found = nullptr);
  // How a stand-in line names a palette that was not taken: the name, and
  // for a file without colours " holds no colours" behind it.
  static std::string Describe(const char* path, tFound found);

  // Builds the colour table; true when the data was read to its end.
  bool Decode() override;
  bool Encode() override;  // true
  // Writes the swatch picture to "<base>.bmp": 128 x (8 x colours / 16)
  // pixels. False, with no file, for fewer than 16 colours (a picture 0
  // pixels high) and when the file can't be written.
  bool Extract(const ZOutputPath& base) override;

  bool HasColors() const { return pColors != nullptr && iColorCount > 0; }
  uint32_t GetColorCount() const { return iColorCount; }
  uint32_t GetBytesPerColor() const { return iBytesPerColor; }
  // Colour count x 3 bytes: red, green, blue of each colour; null until decoded.
  const unsigned char* GetColors() const { return pColors; }
  // Colour i packed by MakeColor4; black when the palette has no colour i.
  uint32_t GetColor4(uint32_t i) const;
  // Sets colour i (when the palette has one).
  void SetColor(uint32_t i, unsigned red, unsigned green, unsigned blue);

 private:
  void ReleaseColors();

  uint32_t iColorCount = 0;
  uint32_t iBytesPerColor = 0;
  unsigned char* pColors = nullptr;
};

#endif
