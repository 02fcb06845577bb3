#ifndef VORNAK_DUNGEON_GDATDM2MUSIC_H
#define VORNAK_DUNGEON_GDATDM2MUSIC_H

#include <cstdint>
#include <string>
#include <vector>

#include "dungeon/GDATDM2Data.h"

// A music file named by a music list, held as its bytes for a container.
//
// The music list is a small tagged text:
//   <music>
//           <path>music</path>
//           <file>title.mid</file>
// Value lines may be indented by any white space (or none); the directory
// and the file name are single words written directly between their tags;
// a word that does not end in its own line's closing tag is taken whole.
// Every other line carries nothing. When a value line comes more than once,
// the last one counts. Lines end as a script's do ("\n", "\r\n" or "\r").
class GDATDM2Music : public GDATDM2Data {
 public:
  // Longest line of a music list, its end not counted.
  static constexpr uint32_t kLineSize = 510;

  GDATDM2Music() = default;
  ~GDATDM2Music() override = default;

  // Reads the list and the file it names ("<path>/<file>"). False, with
  // nothing held, when the list names no directory or no file (an error line
  // says which), when a line of it is longer than kLineSize or holds a NUL
  // byte (an error line names it), or when the music file cannot be read.
  bool Load(ZFile* list) override;

  // Bytes of the music file; 0 and null until a file is loaded.
  uint32_t GetLength() const { return static_cast<uint32_t>(vData.size()); }
  const uint8_t* GetData() const { return vData.empty() ? nullptr : vData.data(); }

  // Directory and file name taken from the last list read.
  const std::string& GetDirectory() const { return sDirectory; }
  const std::string& GetFileName() const { return sFileName; }

 private:
  std::vector<uint8_t> vData;
  std::string sDirectory;
  std::string sFileName;
};

#endif
