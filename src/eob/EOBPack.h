#ifndef VORNAK_EOB_EOBPACK_H
#define VORNAK_EOB_EOBPACK_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "eob/EOB_DATA.h"

class DATA;
class ZFile;

// A PAK archive of Eye of the Beholder and Lands of Lore: named raw entries.
//
// The PAK file (u32 little-endian):
//   0                  offset of entry 0's data, which is also the directory length
//   4                  entry 0's name: characters and a zero byte, at most 32 characters
//   ...                for each further entry: its data offset, its name and a zero byte
//   after the names    the end offset: the length of the whole file
//   then               as written here: an empty name (one zero byte) and a u32 0
//   directory length   the entries' data, back to back in directory order
//
// Many of the games' archives end the directory instead with a u32 0 after
// the last name (the last entry runs to the end of the file). Write ends the
// directory the way the archive read had it; a new archive ends as above.
//
// Entry i's size is the next offset minus its own. A directory ends at the
// first offset, at an empty name, or at a next offset of 0 (the last entry
// then runs to the end of the file, as some archives of the games have it).
// The archive is refused before any entry is read, never cut: a directory of
// more than kSlots entries, a name of more than kNameMax characters, two
// entries that would unpack to one file (their names alike but for the case
// of their letters, or for the characters that ZSafeFileName replaces), an
// entry larger than kLargestMember or one that ends past the end of the file.
//
// In the aesop flavour Read prints the chained resource tables of an AESOP
// resource file instead of reading a directory.
class EOBPack {
 public:
  static constexpr uint32_t kSlots = 1024;
  static constexpr uint32_t kNameMax = 32;
  // The slot after the last entry takes the end offset when writing.
  static constexpr uint32_t kMaxEntries = kSlots - 1;
  // No entry of the games' archives comes near this.
  static constexpr uint64_t kLargestMember = 16ull << 20;
  // The bytes a directory of kSlots names of kNameMax characters can take
  // (the first offset, then a name, its terminator and an offset each).
  static constexpr uint32_t kLargestDirectory = 4 + kSlots * (kNameMax + 1 + 4);
  // The list of entries that ExtractAll writes beside them.
  static constexpr const char* kListName = "_header.csv";

  using Name = std::array<char, kNameMax + 1>;
  // An entry as the directory gives it.
  struct tMember {
    Name name{};
    uint32_t offset = 0;
    uint64_t size = 0;
  };
  // A directory walked from an archive's first bytes.
  struct tDirectory {
    enum class tStatus {
      kRead,      // every entry lies within the file and the limit
      kBad,       // the directory runs past the bytes, or its offsets go back
      kTooLarge,  // the last entry listed is larger than kLargestMember
      kPastEnd,   // the last entry listed ends past the end of the file
      kTooMany,   // the directory lists more than kSlots entries (count)
      kLongName,  // the last entry listed has a name of nameLength characters
      kSameName,  // the last entry listed unpacks to the file of entry sameAs
    };
    tStatus status = tStatus::kRead;
    std::vector<tMember> members;
    // kTooMany: the number of entries listed; with countCut, the bytes end
    // before the directory does and it lists at least that many.
    uint64_t count = 0;
    bool countCut = false;
    // kLongName: the length of the name (its first kNameMax characters are
    // the member's); with nameCut, the bytes end inside it.
    uint64_t nameLength = 0;
    bool nameCut = false;
    // kSameName: the earlier entry of the same file.
    size_t sameAs = 0;
    bool zeroWordEnding = false;  // ended by a u32 0 after the last name
    uint64_t fileSize = 0;
    // The largest file the directory allows: its last end offset, or, for
    // a last entry that runs to the end of the file, that entry's offset
    // plus kLargestMember.
    uint64_t allowed = 0;
  };
  // Walks the directory held in the first n bytes of an archive of fileSize
  // bytes. Nothing is allocated beyond the directory itself; the check of a
  // file's head before it is read and ReadPAK walk the same way.
  static tDirectory WalkDirectory(const uint8_t* bytes, uint32_t n, uint64_t fileSize);
  // Says, with one line naming the archive (and the entry with its sizes,
  // the count of entries or the length of the name), why a walked directory
  // is refused; false. True for one that is read.
  static bool AcceptDirectory(const tDirectory& directory, const std::string& archive);
  // The file an entry of that name unpacks to, as the unpacker compares
  // names: ZSafeFileName's, whatever the case of its letters.
  static std::string UnpackedKey(const char* name);

  explicit EOBPack(tEOBExtractMode mode);
  virtual ~EOBPack();
  EOBPack(const EOBPack&) = delete;
  EOBPack& operator=(const EOBPack&) = delete;

  // Makes room for n entries (the class always asks for 1024).
  bool Prepare(unsigned int n);
  // Aesop flavour: prints the table dump, then false. Otherwise ReadPAK.
  bool Read(ZFile* file);
  // Reads the directory and every entry's bytes. False, with no entries and
  // one line (see AcceptDirectory): "EOBPACK: Bad archive directory in
  // <file>!?" for a directory that runs past the file or an offset below the
  // first offset or below the one before it; the archive, the entry and its
  // sizes for an entry past the end of the file or larger than
  // kLargestMember; the archive and its count for more than kSlots entries;
  // the archive, the entry and its length for a name of more than kNameMax
  // characters; the archive and both entries for two that unpack to one file.
  bool ReadPAK(ZFile* file);
  // Prints the chained tables of an AESOP resource file; fills no entry.
  bool ReadAESOP(ZFile* file);
  // Lays the archive out in the file's write buffer and ends the write.
  bool Write(ZFile* file);
  // Appends a copy of size bytes of the item (at most its length) under the
  // name. False, with a line saying why, when the archive is full (1023
  // entries), for no item, an empty name, a name of more than kNameMax
  // characters (never cut), or one that unpacks to the file of an entry held.
  bool AddDataObject(DATA* item, unsigned int size, const char* name);
  // Whether every entry unpacks to a file of its own beside the list: no two
  // to one file (see UnpackedKey) and none to the list itself (kListName).
  // False, with one line naming the archive and the entries, when not.
  bool CheckUnpackedNames() const;
  // Writes "<dir>_header.csv" and every entry as "<dir><name>" ('/', '\' and
  // control characters of a name become '_'). False when there are no
  // entries, when CheckUnpackedNames refuses them (nothing is written), or
  // when an entry could not be written.
  bool ExtractAll(const ZOutputPath& dir);

  uint32_t GetEntryCount() const { return iEntryCount; }
  // Entry i's name, offset, size and item; null / 0 past the entries.
  const char* GetName(uint32_t i) const { return i < iEntryCount ? aNames[i].data() : nullptr; }
  uint32_t GetOffset(uint32_t i) const { return i < iEntryCount ? aOffsets[i] : 0; }
  uint32_t GetSize(uint32_t i) const { return i < iEntryCount ? aSizes[i] : 0; }
  DATA* GetItem(uint32_t i) const { return i < iEntryCount ? aItems[i] : nullptr; }

 private:
  void Clear();

  tEOBExtractMode eMode;
  std::string sSource;  // the file read, as messages name the archive
  bool bZeroWordEnding = false;  // the directory read ended with a u32 0 after the last name
  uint32_t iEntryCount = 0;
  uint32_t iCapacity = 0;
  int32_t iLastIndex = -1;
  std::vector<Name> aNames;
  std::vector<uint32_t> aOffsets;
  std::vector<uint32_t> aSizes;
  std::vector<DATA*> aItems;  // owned
};

#endif
