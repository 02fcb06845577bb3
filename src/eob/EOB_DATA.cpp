/*
 * Loads the bytes of one game file and converts them between packed and plain form. The
 * constructors fill a zeroed block and hand it to the base class through AdoptData; Decompress and
 * Compress later swap that block for a new one and rewrite the length, stored size and unpacked
 * size to match. Both build the replacement completely before the swap, so a failure leaves the
 * old buffer in place. The static routines and UnpackItem work on bare streams in the caller's
 * buffers instead. Decompress depends on the stored size still being the file's own length when it
 * is called.
 */
#include "eob/EOB_DATA.h"

#include <algorithm>
#include <cstring>

#include "core/ZConsole.h"
#include "core/ZDataReader.h"
#include "core/ZFile.h"
#include "core/ZMem.h"
#include "eob/LCW.h"
#include "platform/ZPlatform.h"

namespace {

const char kCutFile[] = "EOBDATA: The packed data is cut: %s!?\n";
const char kBadReference[] = "a copy refers to bytes not yet written";

// Blocks come from ZMem, so its allocation limit bounds what a size read from
// a file can claim.
unsigned char* NewBlock(uint64_t n) {
  // Zero gives null just as a refused allocation does, so callers that treat an empty input as
  // normal test their count before they report an error. The upper limit matches the 32-bit sizes
  // kept by the object.
  if (n == 0 || n > 0xFFFFFFFFull) return nullptr;
  return static_cast<unsigned char*>(ZMem::CallocSimple(n));
}

}  // namespace

bool EOB_DATA::LooksCut(uint32_t size, uint32_t compression, uint32_t unpacked, uint32_t paletteSize) const {
  // Only the packing this system writes and the games' LCW files use (4)
  // counts: some archives hold files of other packings whose size word is the
  // whole length, which read as raw files.
  if (compression != LCW::kPackCompression) return false;
  // Widened to 64 bits, because the size word leaves out two bytes of the file. A size word of 998
  // announces 1000 bytes, so a stored size of 600 goes on to the checks below, while one of 1000
  // or more is not cut.
  const uint64_t announced = static_cast<uint64_t>(size) + 2;
  if (announced <= iSize) return false;
  // Cut inside the header itself: its first two words are all there is.
  if (ReadableSize() < LCW::kHeaderSize) return true;
  // An announced length too small for its own header and palette is no believable header, and this
  // test also keeps the unsigned subtraction below from wrapping.
  if (unpacked == 0 || announced < LCW::kHeaderSize + static_cast<uint64_t>(paletteSize)) return false;
  const uint64_t stream = announced - LCW::kHeaderSize - paletteSize;
  // Last plausibility test: the unpacked size must be reachable from the announced stream even at
  // the greatest expansion. Raw data that happens to hold the right compression word mostly has to
  // get past this to be called cut.
  return unpacked <= stream * LCW::kMaxExpansion;
}

EOB_DATA::EOB_DATA() = default;

void EOB_DATA::SetSourceName(const char* name) { sSourceName = ZPlatform::ShownPath(name); }

const char* EOB_DATA::NameForMessages() const { return sSourceName.empty() ? "the file" : sSourceName.c_str(); }

// The result is false in every case, so a reader can report and fail in one return statement.
bool EOB_DATA::RefuseShort(const char* who, uint64_t declared, uint64_t has) const {
  ZConsole::Error("%s: %s declares %llu bytes, has %llu\n", who, NameForMessages(),
                  static_cast<unsigned long long>(declared), static_cast<unsigned long long>(has));
  return false;
}

EOB_DATA::EOB_DATA(const char* path) {
  ZFile file;
  if (path == nullptr) return;
  const char* slash = std::strrchr(path, '/');
  // Set before the file is opened, so the name is known for messages even when reading fails.
  SetSourceName(slash != nullptr ? slash + 1 : path);
  if (!file.ReadFile(path, true)) return;
  const uint32_t n = file.GetLength();
  unsigned char* block = NewBlock(n);
  // An empty file also ends here, since NewBlock gives null for zero; the object then stays
  // without data.
  if (block == nullptr) {
    ZConsole::Error("EOBDATA: Can't copy data!?\n");
    return;
  }
  AdoptData(block, n);
  iLength = iSize = iUnpackedSize = n;
  file.ReadInto(pData, n);
}

EOB_DATA::EOB_DATA(ZFile* file) {
  if (file == nullptr) return;
  const uint32_t n = file->GetLength();
  unsigned char* block = NewBlock(n);
  if (block == nullptr) {
    // An empty file is accepted silently and leaves the object empty; only a failed allocation is
    // reported.
    if (n > 0) ZConsole::Error("EOBDATA: Can't copy data!?\n");
    return;
  }
  AdoptData(block, n);
  iLength = iSize = iUnpackedSize = n;
  // From the read position on; the rest of the buffer stays zero.
  const uint32_t remaining = file->HowManyRemainingToRead();
  if (remaining > 0) file->ReadInto(pData, std::min(n, remaining));
}

EOB_DATA::EOB_DATA(DATA* source) { CopyItem(source); }

void EOB_DATA::CopyItem(DATA* source) {
  if (source == nullptr) return;
  if (const auto* named = dynamic_cast<const EOB_DATA*>(source)) sSourceName = named->sSourceName;
  iType = source->GetType();
  iLength = source->GetLength();
  iSize = source->GetSize();
  iUnpackedSize = source->GetUnpackedSize();
  // Either size can be the larger one. After unpacking, a length of 64000 may stand beside a
  // stored size of 20000, and the block must cover the 64000; a packed size above the length works
  // the other way round.
  const uint32_t n = std::max(iLength, iSize);
  unsigned char* block = NewBlock(n);
  if (block == nullptr) {
    if (n > 0) ZConsole::Error("EOBDATA: Can't copy data!?\n");
    // The sizes were taken from the source above, so they are cleared again here; otherwise they
    // would describe bytes this object does not have.
    iLength = iSize = iUnpackedSize = 0;
    return;
  }
  AdoptData(block, n);
  // The source may have allocated less than its sizes say, so the copy stops at what is really
  // there.
  const uint32_t held = source->GetData() != nullptr ? std::min(n, source->GetAllocatedSize()) : 0;
  if (held > 0) std::memcpy(pData, source->GetData(), held);
}

// Only the palette is released here, because the data block was handed to the base class.
EOB_DATA::~EOB_DATA() { ReleasePalette(); }

void EOB_DATA::ReleasePalette() {
  if (pPalette != nullptr) ZMem::FreeSimple(pPalette);
  pPalette = nullptr;
  iPaletteSize = 0;
}

bool EOB_DATA::Decode() { return false; }

bool EOB_DATA::Encode() { return true; }

bool EOB_DATA::Extract(const ZOutputPath& path) {
  ZFile file;
  // Limited to the allocated block, so a length larger than the buffer cannot cause a read past
  // its end.
  const uint32_t n = std::min(iLength, GetAllocatedSize());
  if (n > 0) file.WriteFrom(pData, n);
  file.EndWrite();
  return file.WriteFile(path);
}

bool EOB_DATA::Decompress() {
  const uint32_t readable = ReadableSize();
  ZDataReader reader;
  reader.Set(pData, readable);
  const uint32_t size = static_cast<uint32_t>(reader.GetUint16(ZDataReader::kLittleEndian));
  const uint32_t compression = static_cast<uint32_t>(reader.GetUint16(ZDataReader::kLittleEndian));
  const uint32_t unpacked = reader.GetUint32(ZDataReader::kLittleEndian);
  const uint32_t paletteSize = static_cast<uint32_t>(reader.GetUint16(ZDataReader::kLittleEndian));
  // This must come before the raw-file test: a cut file also fails the size comparison below and
  // would otherwise be passed through as a file without a header.
  if (LooksCut(size, compression, unpacked, paletteSize)) {
    bWasCompressed = 0;
    ZConsole::Error("EOBDATA: The packed data is cut: %s declares %llu bytes, has %u\n", NameForMessages(),
                    static_cast<unsigned long long>(size) + 2, iSize);
    return false;
  }
  // No matching header means the bytes are already plain, which counts as success with nothing
  // changed.
  if (compression > LCW::kMaxCompression || static_cast<uint64_t>(size) + 2 != iSize) {
    bWasCompressed = 0;
    return true;
  }

  // The header is there: check what it asks for before anything is allocated.
  const uint64_t streamStart = LCW::kHeaderSize + static_cast<uint64_t>(paletteSize);
  // The overrun test catches a buffer shorter than the header fields. The second test keeps the
  // stream length below from wrapping: a palette of 768 bytes puts the stream at offset 778, which
  // must lie within the data.
  if (reader.HasOverrun() || streamStart > readable) {
    bWasCompressed = 0;
    ZConsole::Error("EOBDATA: Can't unpack data of %s: its header and palette take %llu bytes, it has %u!?\n",
                    NameForMessages(), static_cast<unsigned long long>(streamStart), readable);
    return false;
  }
  const uint64_t streamLength = readable - streamStart;
  // Checked before allocating, so a few bytes with a huge unpacked size cannot make the program
  // request a huge block.
  if (unpacked > streamLength * LCW::kMaxExpansion) {
    bWasCompressed = 0;
    ZConsole::Error("EOBDATA: Can't unpack data of %s: %u bytes can't come from a stream of %llu!?\n",
                    NameForMessages(), unpacked, static_cast<unsigned long long>(streamLength));
    return false;
  }

  // A zero unpacked size still gets a block, so the buffer stays a valid one.
  unsigned char* out = NewBlock(std::max<uint32_t>(unpacked, 1));
  unsigned char* palette = paletteSize > 0 ? NewBlock(paletteSize) : nullptr;
  if (out == nullptr || (paletteSize > 0 && palette == nullptr)) {
    ZMem::FreeSimple(out);
    ZMem::FreeSimple(palette);
    bWasCompressed = 0;
    ZConsole::Error("EOBDATA: Can't unpack data of %s: no block for %u bytes!?\n", NameForMessages(), unpacked);
    return false;
  }
  // Copied now, because the palette lies in the old buffer that AdoptData replaces at the end.
  if (paletteSize > 0) std::memcpy(palette, pData + LCW::kHeaderSize, paletteSize);

  LCW::tResult r = LCW::Unpack(pData + streamStart, static_cast<size_t>(streamLength), out, unpacked,
                               LCW::kFlavourPackedFile);
  // A stream that ends inside a code, or is used up before it gave the bytes
  // the header announces, is a cut file: nothing of it is taken. (A stream
  // that reached the output's end is whole, even where a fill left the last
  // byte as it was.)
  const bool cut = r.status == LCW::kCutStream || (r.status == LCW::kDone && r.written < unpacked);
  if (r.status == LCW::kBadReference || cut) {
    ZMem::FreeSimple(out);
    ZMem::FreeSimple(palette);
    bWasCompressed = 0;
    if (cut) {
      ZConsole::Error("EOBDATA: The packed data is cut: %s declares %u unpacked bytes, its stream gives %zu\n",
                      NameForMessages(), unpacked, r.written);
    } else {
      ZConsole::Error("EOBDATA: Can't unpack data of %s: %s!?\n", NameForMessages(), kBadReference);
    }
    return false;
  }

  // From here nothing can fail, so the object's state is changed only now.
  bWasCompressed = 1;
  // Only these two exact sizes set a type code; with other sizes the code stays as it was.
  if (unpacked == kPicture40000) iType = eEOBDataType_Picture40000;
  if (unpacked == kPicture64000) iType = eEOBDataType_Picture64000;
  ReleasePalette();
  pPalette = palette;
  iPaletteSize = paletteSize;
  // Saved before the length is overwritten, since it becomes the stored size.
  const uint32_t packedLength = iLength;
  AdoptData(out, std::max<uint32_t>(unpacked, 1));
  iSize = packedLength;
  iLength = unpacked;
  iUnpackedSize = unpacked;
  return true;
}

bool EOB_DATA::DecompressFrom(unsigned char* out, unsigned char* in, unsigned int inSize, unsigned int outMax) {
  return DecompressFrom(out, in, inSize, outMax, nullptr);
}

bool EOB_DATA::DecompressFrom(unsigned char* out, unsigned char* in, unsigned int inSize, unsigned int outMax,
                              unsigned int* produced) {
  LCW::tResult r = LCW::Unpack(in, inSize, out, outMax, LCW::kFlavourBare);
  // Filled in before the status is looked at, so the caller learns the count on failure too.
  if (produced != nullptr) *produced = static_cast<unsigned int>(r.written);
  if (r.status == LCW::kCutStream) {
    ZConsole::Error(kCutFile, "the stream ends inside a code");
    return false;
  }
  if (r.status == LCW::kBadReference) {
    ZConsole::Error("EOBDATA: Can't unpack data!?\n");
    return false;
  }
  return true;
}

bool EOB_DATA::UnpackItem(const char* who, const char* item, const uint8_t* in, size_t inSize, uint8_t* out,
                          size_t outMax) const {
  const LCW::tResult r = LCW::Unpack(in, inSize, out, outMax, LCW::kFlavourBare);
  const std::string what = std::string(NameForMessages()) + (item != nullptr && item[0] != '\0' ? " " : "") +
                           (item != nullptr ? item : "");
  // Tested before the length, because a stream stopped by a bad copy may also be short and would
  // then be reported as cut.
  if (r.status == LCW::kBadReference) {
    ZConsole::Error("%s: %s does not unpack: %s\n", who, what.c_str(), kBadReference);
    return false;
  }
  // A stream that ends inside a code, or is used up before the item is
  // whole, is a cut item: its bytes are not taken.
  if (r.status == LCW::kCutStream || r.written < outMax) {
    ZConsole::Error("%s: %s is cut: its packed data gives %zu of its %zu bytes%s\n", who, what.c_str(), r.written,
                    outMax, r.status == LCW::kCutStream ? " and ends inside a code" : "");
    return false;
  }
  return true;
}

void EOB_DATA::NoteStandIn(const std::string& line) {
  // A linear search keeps the lines in the order they were first noted.
  if (std::find(standIns_.begin(), standIns_.end(), line) == standIns_.end()) standIns_.push_back(line);
}

std::vector<std::string> EOB_DATA::TakeStandIns() {
  std::vector<std::string> taken;
  // The swap empties the member list in the same step, so each line is handed out once.
  taken.swap(standIns_);
  return taken;
}

unsigned int EOB_DATA::CompressFrom(unsigned char* out, unsigned char* in, unsigned int n, unsigned int* outSize) {
  if (out == nullptr || in == nullptr || n == 0) return 0;
  // The bound is passed on as the room in out, so the caller must really have allocated that much.
  const uint64_t bound = LCW::PackedSizeBound(n);
  const size_t written = LCW::PackLiterals(in, n, out, static_cast<size_t>(bound));
  if (written == 0) return 0;
  if (outSize != nullptr) *outSize = static_cast<unsigned int>(written);
  return static_cast<unsigned int>(written);
}

bool EOB_DATA::Compress() {
  const uint32_t n = std::min(iLength, GetAllocatedSize());
  const uint64_t bound = LCW::PackedSizeBound(n);
  // Nothing to pack, or a size the header's size word can't hold.
  if (n == 0 || bound - 2 > 0xFFFF) {
    iSize = iLength;
    return false;
  }
  const uint64_t scaled = static_cast<uint64_t>((static_cast<double>(n) + 1) * 1.1);
  // The larger estimate wins. For n = 100 the scaled size is 111 but the bound is 10 + 100 + 2 =
  // 112; for n = 1000 the scaled size of 1101 exceeds the bound of 1026.
  unsigned char* work = NewBlock(std::max(scaled, bound));
  if (work == nullptr) {
    ZConsole::Error("EOBDATA: Can't pack data!?\n");
    iSize = iLength;
    return false;
  }
  const unsigned int packed = CompressFrom(work, pData, n, nullptr);
  if (packed == 0) {
    ZMem::FreeSimple(work);
    iSize = iLength;
    return false;
  }
  // A second block of exactly the packed size replaces the roomy work block, so the buffer kept
  // has no slack after the packed bytes.
  unsigned char* block = NewBlock(packed);
  if (block == nullptr) {
    ZMem::FreeSimple(work);
    ZConsole::Error("EOBDATA: Can't pack data!?\n");
    iSize = iLength;
    return false;
  }
  std::memcpy(block, work, packed);
  ZMem::FreeSimple(work);
  AdoptData(block, packed);
  iLength = iSize = packed;
  return true;
}
