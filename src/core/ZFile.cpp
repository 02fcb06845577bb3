#include "core/ZFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include "core/ZConsole.h"
#include "core/ZDataReader.h"
#include "core/ZJob.h"
#include "core/ZMem.h"
#include "core/ZText.h"
#include "platform/ZPlatform.h"

namespace {

// The first write buffer is rounded up to this, later growths to the next.
const uint64_t kFirstBlock = 1024;
const uint64_t kGrowthBlock = 16384;

// The byte trace: off unless ZFile::Logging switches it on.
bool _ZCore_ZFile_bLogging = false;
bool _ZCore_ZFile_bInitialized = false;
FILE* _ZCore_ZFile_fLogFile = nullptr;
uint32_t _ZCore_ZFile_iTotalBytesRead = 0;
std::string sFilenameX;
// The writes of this thread that failed (see FailedWrites).
thread_local unsigned long tFailedWrites = 0;

const char* const kTracePath = "trace\\zfile.log";
const char* const kTraceFallback = "zfile.log";

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

uint64_t RoundUp(uint64_t n, uint64_t block) { return (n + block - 1) / block * block; }

void TraceRead(const char* name, const uint8_t* bytes, uint32_t n) {
  FILE* f = _ZCore_ZFile_fLogFile;
  if (!_ZCore_ZFile_bLogging || f == nullptr) return;
  if (n == 0) {
    std::fprintf(f, "[%s]:Reading no octet.\n", name);
  } else if (n == 1) {
    std::fprintf(f, "[%s]:Reading %04d octet: %02X\n", name, 1, bytes[0]);
  } else {
    std::fprintf(f, "[%s]:Reading %04u octets:\n", name, n);
    for (uint32_t line = 0; line < n; line += 16) {
      std::fprintf(f, "[%s]:%08X: ", name, line);
      for (uint32_t i = line; i < n && i < line + 16; i++) std::fprintf(f, "%02X ", bytes[i]);
      std::fprintf(f, "\n");
    }
    std::fprintf(f, "\n");
  }
  std::fflush(f);
}

void Swap(uint16_t* value) { SWAPWORD(value); }
void Swap(uint32_t* value) { SWAPDWORD(value); }

// A 16- or 32-bit value, swapped when it is not stored in the host's order;
// the destination is left as it was when the read fails.
template <typename T>
bool ReadOrdered(ZFile* file, void* destination, bool swap) {
  T value;
  if (!file->ReadInto(&value, sizeof(value))) return false;
  if (swap) Swap(&value);
  std::memcpy(destination, &value, sizeof(value));
  return true;
}

// What a kind of name that is no file is called in messages; null for a
// regular file or nothing.
const char* KindText(ZPlatform::tFileKind kind) {
  switch (kind) {
    case ZPlatform::tFileKind::kMissing:
    case ZPlatform::tFileKind::kRegular:
      return nullptr;
    case ZPlatform::tFileKind::kDirectory:
      return "a directory";
    case ZPlatform::tFileKind::kPipe:
      return "a pipe, not a file";
    case ZPlatform::tFileKind::kDevice:
      return "a device, not a file";
    case ZPlatform::tFileKind::kSocket:
      return "a socket, not a file";
    default:
      return "not a regular file";
  }
}

}  // namespace

ZFile::ZFile() = default;

ZFile::~ZFile() {
  Release();
  ZMem::FreeSimple(path_);
  ZMem::FreeSimple(name_);
  ZMem::FreeSimple(extension_);
  if (handle_ != nullptr) std::fclose(handle_);
}

void ZFile::Release() {
  ZMem::FreeSimple(data_);
  data_ = nullptr;
  length_ = 0;
  capacity_ = 0;
  cursor_ = 0;
  endMark_ = 0;
  written_ = false;
}

bool ZFile::CorrectPathname(char* path) {
  if (path == nullptr) return false;
  // The native form has the same length: only separators change.
  const std::string native = ZPlatform::NativePath(path);
  std::memcpy(path, native.data(), native.size());
  return true;
}

// Dots and separators are searched from the last character down to the
// second; the first character is never taken as either.
void ZFile::SplitPath(const char* path) {
  ZMem::FreeSimple(path_);
  ZMem::FreeSimple(name_);
  ZMem::FreeSimple(extension_);
  path_ = name_ = extension_ = nullptr;
  size_t n = std::strlen(path);
  size_t separator = 0, dot = 0;
  for (size_t i = n; i-- > 1;) {
    if (separator == 0 && (path[i] == '\\' || path[i] == '/')) separator = i;
    if (separator == 0 && dot == 0 && path[i] == '.') dot = i;
  }
  size_t nameStart = 0;
  if (separator != 0) {
    path_ = ZMem::CopyText(path, separator);
    nameStart = separator + 1;
  }
  size_t nameEnd = n;
  if (dot != 0) {
    extension_ = ZMem::CopyText(path + dot + 1, n - dot - 1);
    nameEnd = dot;
  }
  name_ = ZMem::CopyText(path + nameStart, nameEnd - nameStart);
}

char* ZFile::GetFileNameX() const {
  sFilenameX = std::string(OrEmpty(name_)) + "." + OrEmpty(extension_);
  return &sFilenameX[0];
}

std::string ZFile::GetReadPath() const {
  if (name_ == nullptr) return std::string();
  std::string path = path_ != nullptr ? std::string(path_) + "/" : std::string();
  path += name_;
  if (extension_ != nullptr) path += std::string(".") + extension_;
  return path;
}

FILE* ZFile::OpenForReading(const char* path, bool report, tReadFailure* failure, uint64_t* size) {
  *failure = tReadFailure::kCantOpen;
  *size = 0;
  if (path == nullptr || path[0] == '\0') return nullptr;
  std::string corrected(path);
  CorrectPathname(&corrected[0]);
  // why: a text after the name, or null for no message at all.
  auto fail = [&](tReadFailure why, const char* text) -> FILE* {
    *failure = why;
    if (report && text != nullptr) ZConsole::Error("Can't open file %s%s\n", ZPlatform::ShownPath(path).c_str(), text);
    return nullptr;
  };
  // What the name stands for is looked at before it is opened: opening a
  // pipe waits for a writer, and a device has no end to read to.
  const ZPlatform::tFileKind kind = ZPlatform::FileKind(corrected.c_str());
  if (kind == ZPlatform::tFileKind::kMissing) return fail(tReadFailure::kCantOpen, "");
  // The log grows while the job runs: what of it would be read is no input.
  if (ZJob::RefuseRead(path)) return fail(tReadFailure::kIsTheLog, nullptr);
  const char* notAFile = KindText(kind);
  if (notAFile != nullptr) return fail(tReadFailure::kNotAFile, (std::string(": it is ") + notAFile).c_str());
  namespace fs = std::filesystem;
  std::error_code error;
  const uintmax_t length = fs::file_size(fs::path(corrected), error);
  if (error) return fail(tReadFailure::kCantOpen, "");
  FILE* handle = std::fopen(corrected.c_str(), "rb");
  if (handle == nullptr) return fail(tReadFailure::kCantOpen, "");
  *failure = tReadFailure::kNone;
  *size = length;
  return handle;
}

const ZFile::tEmptyFile ZFile::kAnyFile = {"File", ", nothing read"};
const ZFile::tEmptyFile ZFile::kEmptyIsNoFailure = {nullptr, nullptr};

void ZFile::SayEmpty(const char* path, const tEmptyFile& empty) {
  if (empty.what == nullptr) return;
  const char* space = empty.what[0] != '\0' ? " " : "";
  ZConsole::Error("%s%s%s is empty%s\n", empty.what, space, ZPlatform::ShownPath(path).c_str(),
                  empty.outcome != nullptr ? empty.outcome : "");
}

bool ZFile::ReadFile(const char* path, bool report) { return ReadWhole(path, report, nullptr, kAnyFile); }

bool ZFile::ReadFile(const char* path, bool report, const tHeadCheck& check) {
  return ReadWhole(path, report, &check, kAnyFile);
}

bool ZFile::ReadFile(const char* path, const tEmptyFile& empty) { return ReadWhole(path, true, nullptr, empty); }

bool ZFile::ReadFile(const char* path, const tEmptyFile& empty, const tHeadCheck& check) {
  return ReadWhole(path, true, &check, empty);
}

bool ZFile::ReadWhole(const char* path, bool report, const tHeadCheck* check, const tEmptyFile& empty) {
  InitTrace();
  Release();
  loaded_ = false;
  readFailure_ = tReadFailure::kCantOpen;
  if (path == nullptr || path[0] == '\0') return false;
  std::string corrected(path);
  CorrectPathname(&corrected[0]);
  SplitPath(corrected.c_str());

  // why: a text after the name, or null for no message at all.
  auto fail = [&](tReadFailure failure, const char* why) {
    readFailure_ = failure;
    if (report && why != nullptr) ZConsole::Error("Can't open file %s%s\n", ZPlatform::ShownPath(path).c_str(), why);
    if (handle_ != nullptr) std::fclose(handle_);
    handle_ = nullptr;
    Release();
    loaded_ = false;
    return false;
  };
  tReadFailure failure = tReadFailure::kNone;
  uint64_t size = 0;
  handle_ = OpenForReading(path, report, &failure, &size);
  if (handle_ == nullptr) return fail(failure, nullptr);
  if (size > std::numeric_limits<uint32_t>::max()) {
    if (report) {
      ZConsole::Error("File %s is too large to read: %llu bytes, at most %u\n", ZPlatform::ShownPath(path).c_str(),
                      static_cast<unsigned long long>(size), std::numeric_limits<uint32_t>::max());
    }
    return fail(tReadFailure::kTooLarge, nullptr);
  }
  // Empty: nothing to read, said in the caller's words.
  if (size == 0) {
    if (report) SayEmpty(path, empty);
    return fail(tReadFailure::kEmpty, nullptr);
  }

  if (check != nullptr) {
    const uint32_t head = static_cast<uint32_t>(std::min<uintmax_t>(size, check->bytes));
    if (head == 0 || RequiresBytes(head) == 0) return fail(tReadFailure::kCantOpen, nullptr);
    if (std::fread(data_, 1, length_, handle_) != length_) return fail(tReadFailure::kCantOpen, "");
    cursor_ = 0;
    loaded_ = true;
    const bool accepted = check->accepts(this, size);
    if (!accepted) return fail(tReadFailure::kRefused, nullptr);
    if (std::fseek(handle_, 0, SEEK_SET) != 0) return fail(tReadFailure::kCantOpen, "");
    loaded_ = false;
  }
  if (RequiresBytes(static_cast<uint32_t>(size)) == 0) return fail(tReadFailure::kCantOpen, nullptr);
  // Fewer bytes than announced (the file shrank meanwhile) is a failed read.
  if (std::fread(data_, 1, length_, handle_) != length_) return fail(tReadFailure::kCantOpen, "");
  std::fclose(handle_);
  handle_ = nullptr;
  cursor_ = 0;
  loaded_ = true;
  readFailure_ = tReadFailure::kNone;
  return true;
}

bool ZFile::WriteFile(const ZOutputPath& path) {
  cursor_ = 0;
  return WriteBytes(path, data_, length_);
}

bool ZFile::WriteBytes(const ZOutputPath& path, const void* bytes, uint32_t n) {
  InitTrace();
  if (path.IsNull() || path.Name().empty()) return CountFailedWrite();
  const std::string shown = path.Shown();
  if (n > 0 && bytes == nullptr) {
    ZConsole::Error("Can't write file %s: no bytes to write\n", shown.c_str());
    return CountFailedWrite();
  }
  ZOutputTree* tree = path.Tree();
  ZPlatform::tDirectory directory = ZPlatform::CurrentDirectory();
  std::string name = path.Name();
  if (tree != nullptr && !tree->Locate(path.Name(), &directory, &name)) return CountFailedWrite();
  // The tree remembers what it holds of the write, whatever comes of it.
  auto done = [&](bool written) {
    if (tree != nullptr) tree->Written(directory, written);
    return written || CountFailedWrite();
  };
  // A new file, the common case of an extraction of thousands, is written
  // without a look at its name first: what is not there is no input and no
  // pipe, and no link. A name that is taken is looked at below.
  if (tree != nullptr) tree->BeforeWrite(directory, name, path.Name(), false);
  std::string reason;
  switch (ZPlatform::WriteNewFile(directory, name, bytes, n, &reason)) {
    case ZPlatform::tNewFileWrite::kWritten:
      return done(true);
    case ZPlatform::tNewFileWrite::kFailed:
      ZConsole::Error("Can't write file %s: %s\n", shown.c_str(), reason.c_str());
      return done(false);
    case ZPlatform::tNewFileWrite::kNotDone:
      break;
  }
  bool taken = false;
  if (RefusesTakenName(path, directory, name, &taken)) return done(false);
  if (tree != nullptr && !tree->BeforeWrite(directory, name, path.Name(), taken)) return done(false);
  if (ZPlatform::WriteWholeFile(directory, name, bytes, n, &reason)) return done(true);
  ZConsole::Error("Can't write file %s: %s\n", shown.c_str(), reason.c_str());
  return done(false);
}

bool ZFile::RefusesTakenName(const ZOutputPath& path, const ZPlatform::tDirectory& directory, const std::string& name,
                             bool* taken) {
  *taken = false;
  if (path.Tree() == nullptr) return RefusesOutput(path.Name().c_str());
  bool link = false;
  unsigned long long volume = 0;
  unsigned long long index = 0;
  const ZPlatform::tFileKind kind = ZPlatform::EntryKind(directory, name, &link, &volume, &index);
  if (link) {
    path.Tree()->RefuseLink(path.Name());
    return true;
  }
  const std::string shown = path.Shown();
  if (kind == ZPlatform::tFileKind::kMissing) return false;
  *taken = true;
  // What is no file is refused by its kind before anything is opened:
  // opening a pipe waits for a reader, and a rename would put a file in the
  // place of a device or a pipe.
  const char* notAFile = KindText(kind);
  if (notAFile != nullptr) {
    ZConsole::Error("Can't write file %s: it is %s\n", shown.c_str(), notAFile);
    return true;
  }
  // The file is known by its identity, taken through the directory's handle.
  return ZJob::RefuseOutput(shown.c_str(), volume, index);
}

const char* ZFile::NotAFile(const char* path) { return KindText(ZPlatform::FileKind(path)); }

bool ZFile::RefusesOutput(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  const std::string native = ZPlatform::NativePath(path);
  const ZPlatform::tFileKind kind = ZPlatform::FileKind(native.c_str());
  // What is not there is no input and no pipe.
  if (kind == ZPlatform::tFileKind::kMissing) return false;
  // What is no file is refused by its kind before anything is opened:
  // opening a pipe waits for a reader, and a rename would put a file in the
  // place of a device or a pipe.
  const char* notAFile = KindText(kind);
  if (notAFile != nullptr) {
    ZConsole::Error("Can't write file %s: it is %s\n", ZPlatform::ShownPath(path).c_str(), notAFile);
    return true;
  }
  return ZJob::RefuseOutput(path);
}

unsigned long ZFile::FailedWrites() { return tFailedWrites; }

bool ZFile::CountFailedWrite() {
  tFailedWrites++;
  return false;
}

void ZFile::Jump(int n) {
  const uint64_t last = std::numeric_limits<uint32_t>::max();
  if (n >= 0) {
    uint64_t target = static_cast<uint64_t>(cursor_) + static_cast<uint64_t>(n);
    cursor_ = static_cast<uint32_t>(target < last ? target : last);
    return;
  }
  uint64_t back = static_cast<uint64_t>(-static_cast<int64_t>(n));
  cursor_ = back < cursor_ ? static_cast<uint32_t>(cursor_ - back) : 0;
}

void ZFile::Back(int n) {
  if (n <= 0) return;
  uint32_t back = static_cast<uint32_t>(n);
  cursor_ = back < cursor_ ? cursor_ - back : 0;
}

bool ZFile::ReadInto(void* destination, uint32_t n) {
  if (length_ == 0 || data_ == nullptr) {
    ZConsole::Print("Can't read from an empty file!\n");
    return false;
  }
  if (static_cast<uint64_t>(cursor_) + n > length_) {
    cursor_ = length_;
    ZConsole::Print("(%s.%s) EOF! (+%u)\n", OrEmpty(name_), OrEmpty(extension_), n);
    return false;
  }
  if (!ZMem::IsValid(data_)) {
    ZConsole::Error("Reading from invalid p %p\n", static_cast<void*>(data_));
    return false;
  }
  TraceRead(OrEmpty(name_), data_ + cursor_, n);
  if (n > 0) std::memcpy(destination, data_ + cursor_, n);
  cursor_ += n;
  _ZCore_ZFile_iTotalBytesRead += n;
  return true;
}

bool ZFile::ReadByte(void* destination) { return ReadInto(destination, 1); }

bool ZFile::ReadWord(void* destination, int order) {
  return ReadOrdered<uint16_t>(this, destination, !StoredOrder(order));
}

bool ZFile::ReadDWord(void* destination, int order) {
  return ReadOrdered<uint32_t>(this, destination, !StoredOrder(order));
}

bool ZFile::StoredOrder(int order) const {
  return order == kLittleEndian || (order == kFileEndianness && endianness_ == kLittleEndian);
}

// Copies the bytes from the cursor up to the terminator (a '\n' is kept, a NUL
// is consumed but not kept), at most size - 1 of them, and terminates.
bool ZFile::ReadUntil(char terminator, bool zeroFirst, void* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return false;
  char* text = static_cast<char*>(buffer);
  if (zeroFirst) {
    std::memset(text, 0, size);
  } else {
    text[0] = '\0';
  }
  // A buffer with no room for one character could never move the cursor, and
  // a caller looping until false would never stop.
  if (size < 2) return false;
  if (data_ == nullptr || length_ == 0) return false;
  uint32_t count = 0;
  bool terminated = false;
  for (uint32_t i = cursor_; i < length_ && count < size - 1; i++) {
    if (data_[i] == static_cast<uint8_t>(terminator)) {
      terminated = true;
      break;
    }
    count++;
  }
  uint32_t next = cursor_ + count;
  // A NUL right after a full buffer still ends the string: it needs no room.
  if (!terminated && terminator == '\0' && next < length_ && data_[next] == 0) terminated = true;
  if (terminated && terminator != '\0' && count < size - 1) count++;  // the '\n' goes with the line
  if (count == 0 && !terminated) {
    // Nothing left: the one-byte read reports the end.
    char dummy;
    return ReadInto(&dummy, 1);
  }
  if (count > 0 && !ReadInto(text, count)) return false;
  text[count] = '\0';
  if (terminated && terminator == '\0') cursor_++;
  return true;
}

bool ZFile::ReadTextLine(void* buffer, uint32_t size) { return ReadUntil('\n', true, buffer, size); }

bool ZFile::ReadZString(void* buffer, uint32_t size) { return ReadUntil('\0', false, buffer, size); }

uint8_t* ZFile::DetachData() {
  uint8_t* data = data_;
  data_ = nullptr;
  Release();
  loaded_ = false;
  return data;
}

uint32_t ZFile::RequiresBytes(uint32_t n) {
  Release();
  if (n == 0) return 0;
  data_ = static_cast<uint8_t*>(ZMem::CallocSimple(n, false));
  if (data_ == nullptr) {
    ZConsole::Error("Unable to allocate %u bytes for file\n", n);
    return 0;
  }
  length_ = capacity_ = n;
  return n;
}

bool ZFile::RequestMem(uint32_t n) {
  const uint64_t required = static_cast<uint64_t>(cursor_) + n + 1;
  if (capacity_ > required) {
    length_ = capacity_;
    return true;
  }
  uint64_t size = data_ == nullptr
                      ? RoundUp(required, kFirstBlock)
                      : RoundUp(required > 2ull * capacity_ ? required : 2ull * capacity_, kGrowthBlock);
  const uint64_t limit = std::numeric_limits<uint32_t>::max() & ~(kGrowthBlock - 1);
  if (size > limit && required <= limit) size = limit;
  uint8_t* grown = size <= limit ? static_cast<uint8_t*>(ZMem::CallocSimple(size, false)) : nullptr;
  if (grown == nullptr) {
    ZConsole::Error("ZFILE: Can't allocate %llu bytes more (ZRequestMem).\n",
                    static_cast<unsigned long long>(size - capacity_));
    return false;
  }
  if (data_ != nullptr) std::memcpy(grown, data_, capacity_);
  ZMem::FreeSimple(data_);
  data_ = grown;
  length_ = capacity_ = static_cast<uint32_t>(size);
  return true;
}

bool ZFile::WriteFrom(const void* source, uint32_t n) {
  if (n == 0) return true;
  const uint8_t* bytes = static_cast<const uint8_t*>(source);
  if (data_ != nullptr && bytes >= data_ && bytes < data_ + capacity_) {
    // Bytes of this very buffer: growing would move them, so copy them first.
    std::string own(reinterpret_cast<const char*>(bytes), n);
    return WriteFrom(own.data(), n);
  }
  if (!RequestMem(n)) return false;
  written_ = true;
  if (!ZMem::IsValid(source)) {
    // The skipped bytes stay zero.
    cursor_ += n;
    return false;
  }
  std::memcpy(data_ + cursor_, source, n);
  cursor_ += n;
  return true;
}

bool ZFile::WritePadding(uint8_t value, uint32_t n) {
  if (n == 0) return true;
  if (!RequestMem(n)) return false;
  written_ = true;
  std::memset(data_ + cursor_, value, n);
  cursor_ += n;
  return true;
}

bool ZFile::WriteText(bool nativeLineEnds, const char* format, va_list args) {
  if (format == nullptr) return false;
  std::string text = ZVFormat(format, args);
  const std::string lineEnd = ZPlatform::NativeLineEnd();
  if (nativeLineEnds && lineEnd != "\n") {
    std::string native;
    for (char c : text) {
      if (c == '\n') {
        native += lineEnd;
      } else {
        native += c;
      }
    }
    text.swap(native);
  }
  if (text.size() > std::numeric_limits<uint32_t>::max()) return false;
  return WriteFrom(text.data(), static_cast<uint32_t>(text.size()));
}

bool ZFile::WriteString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  bool ok = WriteText(true, format, args);
  va_end(args);
  return ok;
}

bool ZFile::WriteRawString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  bool ok = WriteText(false, format, args);
  va_end(args);
  return ok;
}

bool ZFile::IncludeFile(const char* path) {
  ZFile other;
  if (!other.ReadFile(path, true)) return false;
  return WriteFrom(other.GetData(), other.GetLength());
}

bool ZFile::EndWrite() {
  if (written_) {
    uint32_t end = cursor_ < capacity_ ? cursor_ : capacity_;
    // Bytes past the new end are cleared, so that a later write never brings
    // old content back.
    if (end < length_) std::memset(data_ + end, 0, length_ - end);
    endMark_ = length_ = end;
  }
  written_ = false;
  cursor_ = 0;
  return true;
}

uint32_t ZFile::GetCheckSum(uint32_t from, uint32_t to) const {
  if (to == 0) to = cursor_;
  if (to > length_) to = length_;
  if (from > length_) from = length_;
  uint32_t sum = 0;
  for (uint32_t i = from; i < to; i++) sum += data_[i];
  return sum;
}

bool ZFile::CompareFiles(ZFile* a, ZFile* b) {
  if (a == nullptr || b == nullptr) return false;
  a->Rewind();
  b->Rewind();
  if (a->length_ != b->length_) return false;
  return a->length_ == 0 || std::memcmp(a->data_, b->data_, a->length_) == 0;
}

bool ZFile::Logging(bool on) {
  _ZCore_ZFile_bLogging = on;
  return on;
}

void ZFile::InitTrace() {
  if (!_ZCore_ZFile_bLogging || _ZCore_ZFile_bInitialized) return;
  if (_ZCore_ZFile_fLogFile != nullptr) std::fclose(_ZCore_ZFile_fLogFile);
  // The trace grows while the program runs, so it is written in place; a
  // name that is no file (a pipe would block) is not opened.
  std::string path(kTracePath);
  CorrectPathname(&path[0]);
  if (NotAFile(path.c_str()) == nullptr) _ZCore_ZFile_fLogFile = std::fopen(path.c_str(), "wt");
  if (_ZCore_ZFile_fLogFile == nullptr && NotAFile(kTraceFallback) == nullptr) {
    _ZCore_ZFile_fLogFile = std::fopen(kTraceFallback, "wt");
  }
  _ZCore_ZFile_bInitialized = true;
}

void ZFile::CloseTrace() {
  if (_ZCore_ZFile_fLogFile == nullptr) return;
  std::fprintf(_ZCore_ZFile_fLogFile, "\n\nTotal bytes read: %06u\n", _ZCore_ZFile_iTotalBytesRead);
  std::fclose(_ZCore_ZFile_fLogFile);
  _ZCore_ZFile_fLogFile = nullptr;
  _ZCore_ZFile_bInitialized = false;
}
