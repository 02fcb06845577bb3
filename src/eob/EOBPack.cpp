#include "eob/EOBPack.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <map>
#include <string>

#include "core/ZBytes.h"
#include "core/ZConsole.h"
#include "core/ZDataReader.h"
#include "core/ZFile.h"
#include "core/ZText.h"
#include "gdat/DATA.h"
#include "platform/ZPlatform.h"

namespace {

// What messages call an archive that no file named.
const char* const kUnnamedArchive = "an archive in memory";

// Console colours of the entry names by extension.
struct tExtensionColour {
  const char* extension;
  int colour;
};

const tExtensionColour kExtensionColours[] = {
    {"VOC", 6}, {"SHP", 5}, {"WLL", 1}, {"PCS", 6}, {"INI", 7}, {"FRE", 0}, {"INF", 7}, {"CMZ", 3}, {"XXX", 3},
    {"GER", 0}, {"XMI", 6}, {"C55", 6}, {"WSA", 2}, {"CPS", 2}, {"VMP", 5}, {"ADL", 6}, {"VCN", 1}, {"DAT", 7},
    {"TIM", 7},
};
constexpr int kDefaultColour = 7;

int ExtensionColour(const char* name) {
  const char* dot = std::strrchr(name, '.');
  if (dot == nullptr) return kDefaultColour;
  for (const tExtensionColour& e : kExtensionColours) {
    if (std::strcmp(dot + 1, e.extension) == 0) return e.colour;
  }
  return kDefaultColour;
}

// The AESOP resource file: two tables of 128 and 512 entries, kept in
// chained parts from offset 36 on.
constexpr uint32_t kAesopFirstTable = 128;
constexpr uint32_t kAesopSecondTable = 512;
constexpr uint32_t kAesopFirstPart = 36;
constexpr uint32_t kAesopPartSkip = 128;
constexpr uint32_t kAesopTagSkip = 10;
constexpr uint32_t kAesopTextBias = 12;
constexpr uint32_t kAesopTextMax = 127;
// The bytes a part and a table take: link, skipped bytes, 129 values; tag,
// skipped bytes, 512 values.
constexpr uint64_t kAesopPartBytes = 4 + kAesopPartSkip + (kAesopFirstTable + 1) * 4;
constexpr uint64_t kAesopTableBytes = 4 + kAesopTagSkip + kAesopSecondTable * 4;

// The byte ranges already listed. In a resource file parts and tables never
// share bytes, so a range that meets one already listed is not listed again:
// the listing stays bounded by the file's size however the parts point.
class ListedRanges {
 public:
  // False when [start, start + n) meets a range taken before; else takes it.
  bool Take(uint64_t start, uint64_t n) {
    const uint64_t end = start + n;
    auto next = ranges_.lower_bound(start);
    if (next != ranges_.end() && next->first < end) return false;
    if (next != ranges_.begin() && std::prev(next)->second > start) return false;
    ranges_.emplace(start, end);
    return true;
  }

 private:
  std::map<uint64_t, uint64_t> ranges_;  // start -> end
};

}  // namespace

EOBPack::EOBPack(tEOBExtractMode mode) : eMode(mode) {}

EOBPack::~EOBPack() { Clear(); }

void EOBPack::Clear() {
  for (uint32_t i = 0; i < iEntryCount; i++) {
    delete aItems[i];
    aItems[i] = nullptr;
  }
  std::fill(aNames.begin(), aNames.end(), Name{});
  std::fill(aOffsets.begin(), aOffsets.end(), 0);
  std::fill(aSizes.begin(), aSizes.end(), 0);
  iEntryCount = 0;
  iLastIndex = iCapacity > 0 ? -1 : iLastIndex;
}

bool EOBPack::Prepare(unsigned int n) {
  if (iCapacity >= n) return true;
  // Growing keeps the entries already placed.
  aNames.resize(n, Name{});
  aOffsets.resize(n, 0);
  aSizes.resize(n, 0);
  aItems.resize(n, nullptr);
  if (iCapacity == 0) iLastIndex = -1;
  iCapacity = n;
  return true;
}

bool EOBPack::Read(ZFile* file) {
  if (eMode == eEOBExtractMode_AESOP) {
    ReadAESOP(file);
    return false;
  }
  return ReadPAK(file);
}

namespace {

// A name as a message shows it: its control characters as '?'.
std::string Shown(const char* name) {
  std::string shown = name != nullptr ? name : "";
  for (char& c : shown) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = '?';
  }
  return shown;
}

// One name of the directory, up to its zero byte: its first kNameMax
// characters kept, its length counted whole.
struct tNameRead {
  EOBPack::Name name{};
  uint64_t length = 0;
  bool cut = false;  // the bytes end before its zero byte
};

tNameRead ReadName(ZDataReader* reader) {
  tNameRead read;
  for (;;) {
    const int c = reader->GetByte();
    if (reader->HasOverrun()) {
      read.cut = true;
      return read;
    }
    if (c == 0) return read;
    if (read.length < EOBPack::kNameMax) read.name[read.length] = static_cast<char>(c);
    read.length++;
  }
}

// The entries after the first kSlots, counted as far as the bytes go.
void CountTheRest(ZDataReader* reader, uint64_t first, EOBPack::tDirectory* d) {
  d->count = d->members.size();
  while (reader->GetPosition() < first) {
    const tNameRead name = ReadName(reader);
    if (name.length > 0) d->count++;
    if (name.cut) {
      d->countCut = true;
      return;
    }
    if (name.length == 0) return;
    const uint32_t next = reader->GetUint32(ZDataReader::kLittleEndian);
    if (reader->HasOverrun()) {
      d->countCut = true;
      return;
    }
    if (next == 0) return;
  }
}

}  // namespace

std::string EOBPack::UnpackedKey(const char* name) {
  std::string key = ZSafeFileName(name);
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

EOBPack::tDirectory EOBPack::WalkDirectory(const uint8_t* bytes, uint32_t n, uint64_t fileSize) {
  using tStatus = tDirectory::tStatus;
  tDirectory d;
  d.fileSize = fileSize;
  auto bad = [&d]() {
    d.status = tStatus::kBad;
    return d;
  };
  if (bytes == nullptr) return bad();
  ZDataReader reader;
  reader.Set(bytes, n);
  reader.Rewind();
  const uint64_t first = reader.GetUint32(ZDataReader::kLittleEndian);
  if (reader.HasOverrun()) return bad();
  d.allowed = first;

  uint64_t previous = first;
  uint64_t position = 0;
  bool runsToEnd = false;
  while (position < first && !runsToEnd) {
    if (d.members.size() == kSlots) {
      // One entry more than the slots: the directory is refused whole, with
      // the count of its entries.
      CountTheRest(&reader, first, &d);
      if (d.count > kSlots) {
        d.status = tStatus::kTooMany;
        return d;
      }
      if (d.countCut) return bad();
      break;
    }
    // The name: up to a zero byte. One of more than kNameMax characters is
    // refused with its length.
    tMember member;
    const tNameRead name = ReadName(&reader);
    if (name.length > kNameMax) {
      member.name = name.name;
      d.members.push_back(member);
      d.status = tStatus::kLongName;
      d.nameLength = name.length;
      d.nameCut = name.cut;
      return d;
    }
    if (name.cut) return bad();
    if (name.length == 0) break;  // an empty name ends the directory
    member.name = name.name;

    uint64_t next = reader.GetUint32(ZDataReader::kLittleEndian);
    if (reader.HasOverrun()) return bad();
    if (next == 0) {
      // The last entry runs to the end of the file.
      next = fileSize;
      runsToEnd = true;
      d.zeroWordEnding = true;
    }
    if (previous < first || next < previous) return bad();
    member.offset = static_cast<uint32_t>(previous);
    member.size = next - previous;
    d.allowed = std::max(d.allowed, runsToEnd ? previous + kLargestMember : next);
    d.members.push_back(member);
    position = reader.GetPosition();
    previous = next;
  }

  // Two entries that unpack to one file: the later one is left the last
  // listed.
  std::map<std::string, size_t> unpacked;
  for (size_t i = 0; i < d.members.size(); i++) {
    const auto placed = unpacked.emplace(UnpackedKey(d.members[i].name.data()), i);
    if (placed.second) continue;
    d.status = tStatus::kSameName;
    d.sameAs = placed.first->second;
    d.members.resize(i + 1);
    return d;
  }

  // The whole directory is there: now each entry against the file and the
  // limit, in order. The refused entry is left the last one listed.
  for (size_t i = 0; i < d.members.size(); i++) {
    const tMember& m = d.members[i];
    if (m.offset + m.size > fileSize) {
      d.status = tStatus::kPastEnd;
    } else if (m.size > kLargestMember) {
      d.status = tStatus::kTooLarge;
    } else {
      continue;
    }
    d.members.resize(i + 1);
    break;
  }
  return d;
}

bool EOBPack::AcceptDirectory(const tDirectory& d, const std::string& archive) {
  using tStatus = tDirectory::tStatus;
  const std::string shown = ZPlatform::ShownPath(archive, kUnnamedArchive);
  const char* name = shown.c_str();
  if (d.status == tStatus::kRead) return true;
  if (d.status == tStatus::kTooMany) {
    ZConsole::Error("%s: its directory lists %s%llu entries, more than the %u an archive may hold: not read\n", name,
                    d.countCut ? "at least " : "", static_cast<unsigned long long>(d.count), kSlots);
    return false;
  }
  if (d.status == tStatus::kBad || d.members.empty()) {
    ZConsole::Error("EOBPACK: Bad archive directory in %s!?\n", name);
    return false;
  }
  const tMember& m = d.members.back();
  const std::string member = ZSafeFileName(m.name.data());
  const unsigned long long number = d.members.size() - 1;
  switch (d.status) {
    case tStatus::kLongName:
      ZConsole::Error("%s: the name of entry %llu (%s...) is %s%llu characters long, more than the %u a name may "
                      "have: not read\n",
                      name, number, member.c_str(), d.nameCut ? "at least " : "",
                      static_cast<unsigned long long>(d.nameLength), kNameMax);
      return false;
    case tStatus::kSameName:
      ZConsole::Error("%s: entries %llu (%s) and %llu (%s) unpack to one file: not read\n", name,
                      static_cast<unsigned long long>(d.sameAs), Shown(d.members[d.sameAs].name.data()).c_str(),
                      number, Shown(m.name.data()).c_str());
      return false;
    case tStatus::kPastEnd:
      ZConsole::Error("%s: entry %s of %llu bytes ends at byte %llu, the archive has %llu: not read\n", name,
                      member.c_str(), static_cast<unsigned long long>(m.size),
                      static_cast<unsigned long long>(m.offset + m.size),
                      static_cast<unsigned long long>(d.fileSize));
      return false;
    default:
      ZConsole::Error("%s: entry %s declares %llu bytes, more than the %llu an entry may have: not read\n", name,
                      member.c_str(), static_cast<unsigned long long>(m.size),
                      static_cast<unsigned long long>(kLargestMember));
      return false;
  }
}

bool EOBPack::ReadPAK(ZFile* file) {
  Clear();
  Prepare(kSlots);
  bZeroWordEnding = false;
  // No file is a directory of no bytes: a bad one.
  sSource = file != nullptr ? file->GetReadPath() : std::string();
  const tDirectory directory = file != nullptr ? WalkDirectory(file->GetData(), file->GetLength(), file->GetLength())
                                               : WalkDirectory(nullptr, 0, 0);
  if (!AcceptDirectory(directory, sSource)) return false;
  bZeroWordEnding = directory.zeroWordEnding;
  for (const tMember& m : directory.members) {
    aNames[iEntryCount] = m.name;
    aOffsets[iEntryCount] = m.offset;
    aSizes[iEntryCount] = static_cast<uint32_t>(m.size);
    iEntryCount++;
  }

  // Each entry's bytes, read at its own offset. The item's stored size is
  // the entry's size, so the file classes made from it see its bytes.
  for (uint32_t i = 0; i < iEntryCount; i++) {
    const uint32_t size = aSizes[i];
    DATA* item = new DATA(size);
    aItems[i] = item;
    if (size > 0) {
      file->SetPos(aOffsets[i]);
      if (item->GetData() == nullptr || !file->ReadInto(item->GetData(), size)) {
        ZConsole::Error("EOBPACK: Can't read entry %u (%u bytes)!?\n", i, size);
        Clear();
        return false;
      }
    }
    item->SetSize(size);
    item->SetUnpackedSize(size);
    iLastIndex = static_cast<int32_t>(i);
  }
  return true;
}

bool EOBPack::ReadAESOP(ZFile* file) {
  Clear();
  ZConsole::Print("Reading AESOP\n");
  ZConsole::Print("1st table : %d elements\n", kAesopFirstTable);
  ZConsole::Print("2nd table : %d elements\n", kAesopSecondTable);
  if (file == nullptr) return false;
  const uint32_t fileLength = file->GetLength();

  // A walk over the chained parts ends at a link of 0, a link outside the
  // file, a part that meets bytes already listed, or a read past the end.
  // Each table is listed once, by the first entry that names it.
  ListedRanges listed;
  uint32_t part = kAesopFirstPart;
  while (part != 0 && part < fileLength && listed.Take(part, kAesopPartBytes)) {
    ZConsole::Print("\nTABLE PART : %08X\n\n", part);
    file->SetPos(part);
    uint32_t link = 0;
    if (!file->ReadDWord(&link, ZFile::kFileEndianness)) return false;
    file->Jump(kAesopPartSkip);
    uint32_t entries[kAesopFirstTable] = {};
    for (uint32_t i = 0; i <= kAesopFirstTable; i++) {
      uint32_t v = 0;
      if (!file->ReadDWord(&v, ZFile::kFileEndianness)) return false;
      ZConsole::Print("<%04d> [%08X]\n", i, v);
      if (i < kAesopFirstTable) entries[i] = v;
    }
    for (uint32_t e : entries) {
      uint8_t tag[4] = {};
      file->SetPos(e);
      if (!file->ReadInto(tag, 4)) return false;
      ZConsole::Print("0x%08X => TAG: %02X %02X %02X %02X\n", e, tag[0], tag[1], tag[2], tag[3]);
      if (tag[0] != 'u' || !listed.Take(e, kAesopTableBytes)) continue;
      file->Jump(kAesopTagSkip);
      std::vector<uint32_t> values(kAesopSecondTable);
      for (uint32_t i = 0; i < kAesopSecondTable; i++) {
        if (!file->ReadDWord(&values[i], ZFile::kFileEndianness)) return false;
        ZConsole::Print("<%04d> [%08X]\n", i, values[i]);
      }
      for (uint32_t i = 0; i < kAesopSecondTable; i++) {
        if (values[i] == 0) continue;
        const uint64_t p = static_cast<uint64_t>(values[i]) + e + kAesopTextBias;
        if (p >= fileLength) return false;
        file->SetPos(static_cast<uint32_t>(p));
        uint16_t length = 0;
        if (!file->ReadWord(&length, ZFile::kFileEndianness)) return false;
        char text[kAesopTextMax + 1] = {};
        const uint32_t keep = std::min<uint32_t>({length, kAesopTextMax, file->HowManyRemainingToRead()});
        if (keep > 0 && !file->ReadInto(text, keep)) return false;
        ZConsole::Print("0x%08X: <%05d> [%02d](%s)\n", static_cast<uint32_t>(p), i, length, text);
      }
    }
    part = link;
  }
  return true;
}

bool EOBPack::Write(ZFile* file) {
  if (file == nullptr || iCapacity == 0) return false;
  // After the names: one zero word, or the end offset, an empty name and a
  // zero word.
  uint64_t directory = bZeroWordEnding ? 4 : 9;
  uint64_t total = 0;
  for (uint32_t i = 0; i < iEntryCount; i++) {
    directory += std::strlen(aNames[i].data()) + 5;
    total += aSizes[i];
  }
  if (directory + total > 0xFFFFFFFFull) {
    ZConsole::Error("EOBPACK: The archive would pass 4 GiB!?\n");
    return false;
  }

  file->Rewind();
  auto put32 = [file](uint32_t v) {
    uint8_t b[4];
    ZBytes::PutLE32(b, v);
    file->WriteFrom(b, 4);
  };
  uint32_t offset = static_cast<uint32_t>(directory);
  for (uint32_t i = 0; i < iEntryCount; i++) {
    aOffsets[i] = offset;
    put32(offset);
    file->WriteFrom(aNames[i].data(), static_cast<uint32_t>(std::strlen(aNames[i].data())) + 1);
    offset += aSizes[i];
  }
  if (bZeroWordEnding) {
    put32(0);  // the last entry runs to the end of the file
  } else {
    put32(offset);  // the end offset
    file->WritePadding(0, 1 + 4);  // an empty name and a zero word
  }

  // Each entry's bytes; whatever its item does not hold is written as zeros,
  // so the offsets stay true.
  for (uint32_t i = 0; i < iEntryCount; i++) {
    const DATA* item = aItems[i];
    const uint32_t held = item != nullptr && item->GetBytes() != nullptr
                              ? std::min(aSizes[i], item->GetAllocatedSize())
                              : 0;
    file->WriteFrom(item != nullptr ? item->GetBytes() : nullptr, held);
    if (held < aSizes[i]) file->WritePadding(0, aSizes[i] - held);
  }
  file->EndWrite();
  return true;
}

bool EOBPack::AddDataObject(DATA* item, unsigned int size, const char* name) {
  Prepare(kSlots);
  if (iEntryCount >= kMaxEntries) {
    ZConsole::Error("EOBPACK: The archive holds %u entries already: no room for %s!?\n", iEntryCount,
                    name != nullptr ? name : "");
    return false;
  }
  if (item == nullptr) {
    ZConsole::Error("EOBPACK: No item to add!?\n");
    return false;
  }
  // An empty name ends the directory, so the entry and every one after it
  // would be lost when the archive is read back.
  if (name == nullptr || name[0] == '\0') {
    ZConsole::Error("EOBPACK: An entry needs a name!?\n");
    return false;
  }
  // The directory holds a name of at most kNameMax characters; a longer one
  // is not cut to another name.
  const size_t length = std::strlen(name);
  if (length > kNameMax) {
    ZConsole::Error("EOBPACK: The name %s is %zu characters long, more than the %u an entry's name may have: not "
                    "added\n",
                    Shown(name).c_str(), length, kNameMax);
    return false;
  }
  const std::string key = UnpackedKey(name);
  for (uint32_t i = 0; i < iEntryCount; i++) {
    if (UnpackedKey(aNames[i].data()) != key) continue;
    ZConsole::Error("EOBPACK: Entry %u (%s) unpacks to the file of %s: not added\n", i, Shown(aNames[i].data()).c_str(),
                    Shown(name).c_str());
    return false;
  }
  const uint32_t n = std::min<uint32_t>(size, item->GetLength());
  std::vector<unsigned char> bytes(n, 0);
  const uint32_t held = item->GetData() != nullptr ? std::min(n, item->GetAllocatedSize()) : 0;
  if (held > 0) std::memcpy(bytes.data(), item->GetData(), held);
  DATA* copy = new DATA(bytes.data(), n);
  if (n > 0 && copy->GetData() == nullptr) {
    delete copy;
    ZConsole::Error("EOBPACK: Can't hold %u bytes for %s!?\n", n, name);
    return false;
  }

  const uint32_t slot = static_cast<uint32_t>(iLastIndex + 1);
  Name whole{};
  std::memcpy(whole.data(), name, length);
  aNames[slot] = whole;
  aSizes[slot] = n;
  aOffsets[slot] = 0;
  aItems[slot] = copy;
  iLastIndex = static_cast<int32_t>(slot);
  iEntryCount++;
  return true;
}

bool EOBPack::CheckUnpackedNames() const {
  const std::string archive = ZPlatform::ShownPath(sSource, kUnnamedArchive);
  const std::string list = UnpackedKey(kListName);
  std::map<std::string, uint32_t> unpacked;
  for (uint32_t i = 0; i < iEntryCount; i++) {
    const std::string name = Shown(aNames[i].data());
    const std::string key = UnpackedKey(aNames[i].data());
    if (key == list) {
      ZConsole::Error("%s: entry %u (%s) would unpack onto the list of entries %s: not unpacked\n", archive.c_str(), i,
                      name.c_str(), kListName);
      return false;
    }
    const auto placed = unpacked.emplace(key, i);
    if (placed.second) continue;
    ZConsole::Error("%s: entries %u (%s) and %u (%s) unpack to one file: not unpacked\n", archive.c_str(),
                    placed.first->second, Shown(aNames[placed.first->second].data()).c_str(), i, name.c_str());
    return false;
  }
  return true;
}

bool EOBPack::ExtractAll(const ZOutputPath& dir) {
  if (iEntryCount == 0 || dir.IsNull()) return false;
  // Nothing is written for an archive whose entries would write over one
  // another or over the list.
  if (!CheckUnpackedNames()) return false;
  bool ok = true;

  ZFile list;
  for (uint32_t i = 0; i < iEntryCount; i++) {
    list.WriteString("%05d,%s,%d\n", i, ZSafeFileName(aNames[i].data()).c_str(), aOffsets[i]);
  }
  list.EndWrite();
  if (!list.WriteFile(dir + kListName)) ok = false;

  for (uint32_t i = 0; i < iEntryCount; i++) {
    const std::string name = ZSafeFileName(aNames[i].data());
    const ZOutputPath outPath = dir + name;
    const ZOutputPath decodedPath = outPath + ".decomp";
    ZConsole::ResetColor();
    ZConsole::Print("Unpacking ");
    ZConsole::CPrint(1, ExtensionColour(name.c_str()), 0, "%s", name.c_str());
    ZConsole::ResetColor();
    ZConsole::Print(" ... ");

    bool written = false;
    DATA* item = aItems[i];
    if (item != nullptr) {
      ZFile out;
      const uint32_t held = item->GetData() != nullptr ? std::min(aSizes[i], item->GetAllocatedSize()) : 0;
      out.WriteFrom(item->GetData(), held);
      if (held < aSizes[i]) out.WritePadding(0, aSizes[i] - held);
      out.EndWrite();
      written = out.WriteFile(outPath);
      if (written && item->IsDecoded()) item->Extract(decodedPath);
    }
    ZConsole::PrintDone(written);
    ok = ok && written;
  }
  return ok;
}
