#ifndef VORNAK_CORE_ZFILE_H
#define VORNAK_CORE_ZFILE_H

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/ZOutputTree.h"
#include "core/ZPrintf.h"

// A whole file held in memory. Input is read whole with ReadFile and parsed
// through the cursor; every read is bounds-checked, and a read that would run
// past the end copies nothing, prints "(name.ext) EOF! (+n)" and fails. Output
// is built in a growing buffer through the same cursor, closed with EndWrite
// and written whole with WriteFile.
//
// While writing, GetLength is the capacity of the buffer; EndWrite cuts it to
// what was written.
class ZFile {
 public:
  // Byte orders of ReadWord/ReadDWord.
  static constexpr int kLittleEndian = 1;     // as stored on this (little-endian) host
  static constexpr int kFileEndianness = -1;  // the order set with SetEndianess
  static constexpr int kBigEndian = 0;        // any value other than 1 and -1 swaps

  // Why the last ReadFile failed.
  enum class tReadFailure {
    kNone,
    kCantOpen,  // missing, or not opened
    kNotAFile,  // a directory, a pipe, a device: nothing to read whole
    kEmpty,
    kTooLarge,  // more bytes than a buffer with a 32-bit length holds
    kRefused,   // refused by the check of its first bytes
    kIsTheLog,  // the log of the running job, which it never reads (said)
  };

  // A look at the first bytes of a file before the whole of it is read:
  // accepts gets the file holding at most `bytes` of them, and the size of
  // the whole file; it refuses the file, after saying why, with false.
  struct tHeadCheck {
    uint32_t bytes;
    bool (*accepts)(ZFile* head, uint64_t size);
  };

  // How the one line said for an empty file names it: "<what> <path> is
  // empty<outcome>" as an "ERROR:" line ("Table t.csv is empty: it has no
  // line of column names"), the path shown as every message shows one.
  // An empty what leaves the file's path first; a null what says nothing,
  // for a reader to which an empty file is no failure.
  struct tEmptyFile {
    const char* what;
    const char* outcome;
  };
  // "File <path> is empty, nothing read": what ReadFile says with report.
  static const tEmptyFile kAnyFile;
  // No line: the caller takes an empty file for what it holds (nothing).
  static const tEmptyFile kEmptyIsNoFailure;

  ZFile();
  virtual ~ZFile();
  ZFile(const ZFile&) = delete;
  ZFile& operator=(const ZFile&) = delete;

  // Reads the whole file; report prints "Can't open file <path>" on failure,
  // with the reason for what is no file (a directory, a pipe, a device: the
  // name is looked at before it is opened, so a pipe is never waited on),
  // names a file too large for the buffer with its size, and an empty file
  // as kAnyFile does. Without report every failure is silent. The log of
  // the running job is never read: that is said whatever report asks.
  // GetReadFailure says why a read failed.
  bool ReadFile(const char* path, bool report = false);
  // The same, with the head of the file checked before the rest is read.
  bool ReadFile(const char* path, bool report, const tHeadCheck& check);
  // Both as with report, an empty file named as empty says.
  bool ReadFile(const char* path, const tEmptyFile& empty);
  bool ReadFile(const char* path, const tEmptyFile& empty, const tHeadCheck& check);
  // The one line for an empty file at path (nothing for a null what); every
  // reader that finds a file empty says it through here.
  static void SayEmpty(const char* path, const tEmptyFile& empty);
  tReadFailure GetReadFailure() const { return readFailure_; }
  // Opens a file to be read a piece at a time, after the same look at what
  // the name stands for as ReadFile: the stream (the caller closes it) and
  // *size, or null with *failure saying why (and, with report, the same
  // message as ReadFile).
  static FILE* OpenForReading(const char* path, bool report, tReadFailure* failure, uint64_t* size);
  // Writes GetLength() bytes from the start of the buffer (call EndWrite first).
  bool WriteFile(const ZOutputPath& path);
  // Writes n bytes from memory as the whole file, without a file buffer. The
  // one way every output is written: whole or not at all (into a temporary
  // file beside it, renamed onto it; see ZPlatform::WriteWholeFile), never
  // over an input of the running job, never into what is no file (a pipe, a
  // device, a socket, a directory). A name in a tree is written through the
  // tree's directory handles and never through a link (ZOutputTree); a name
  // the user gave is written through its links. A failure prints one
  // "ERROR:" line naming the file and the reason, and leaves the file as it
  // was.
  static bool WriteBytes(const ZOutputPath& path, const void* bytes, uint32_t n);
  // The writes of the calling thread that failed so far: a caller that
  // writes many files compares it before and after a step to stop at the
  // first failure.
  static unsigned long FailedWrites();
  // What a name stands for when it is no file ("a pipe, not a file", "a
  // device, not a file", "a socket, not a file", "a directory"), or null for
  // a regular file or nothing at all. Nothing is opened.
  static const char* NotAFile(const char* path);
  // True, after the one "ERROR:" line the writer prints for it, when a write
  // to the name the user gave would be refused: it stands for an input of
  // the running job, or for what is no file. Nothing is opened. For a file
  // written later (from another thread, say) whose job must fail now.
  static bool RefusesOutput(const char* path);

  bool IsValidForRead() const { return loaded_; }
  uint8_t* GetData() const { return data_; }
  uint32_t GetLength() const { return length_; }
  uint32_t GetCurrentPos() const { return cursor_; }

  // Parts of the path last read: directory (no trailing separator), base name
  // (no extension) and extension (no dot); null where the path had none.
  char* GetFileName() const { return name_; }
  char* GetFileExtension() const { return extension_; }
  char* GetPathName() const { return path_; }
  // "name.ext" in a buffer shared by every ZFile, overwritten by the next call.
  char* GetFileNameX() const;
  // The path last read, from its parts ("dir/name.ext", '\\' read as '/');
  // empty for a buffer that no read named.
  std::string GetReadPath() const;

  void SetEndianess(int order) { endianness_ = order; }
  int GetEndianess() const { return endianness_; }
  bool IsAtEnd() const { return cursor_ >= length_; }
  void Rewind() { cursor_ = 0; }
  void SetPos(uint32_t position) { cursor_ = position; }
  // Forward by n, or back by -n (not below 0).
  void Jump(int n);
  // Back by n, not below 0; a negative n does nothing.
  void Back(int n);
  // 0 at or past the end.
  uint32_t HowManyRemainingToRead() const { return cursor_ < length_ ? length_ - cursor_ : 0; }

  // Copies n bytes from the cursor and advances it. When fewer than n remain,
  // nothing is copied, the end message is printed, the cursor goes to the end
  // and the result is false.
  bool ReadInto(void* destination, uint32_t n);
  bool ReadByte(void* destination);
  bool ReadWord(void* destination, int order);
  bool ReadDWord(void* destination, int order);
  // One line with its '\n' (a '\r' before it stays), at most size - 1 bytes,
  // always terminated; the rest of a longer line comes with the next call. A
  // last line without '\n' is returned whole. False at the end of the data,
  // and for a buffer of fewer than 2 bytes (no room for one character).
  bool ReadTextLine(void* buffer, uint32_t size);
  // One NUL-terminated string (the NUL is consumed), cut like ReadTextLine.
  bool ReadZString(void* buffer, uint32_t size);

  // Hands the buffer over to the caller, who frees it with
  // ZMem::FreeSimple; the file is left empty (length 0, nothing to read).
  uint8_t* DetachData();
  // Replaces the buffer by n zeroed bytes; returns n, or 0.
  uint32_t RequiresBytes(uint32_t n);
  // Makes room for n more bytes at the cursor.
  bool RequestMem(uint32_t n);
  // Formats and appends text; native Windows builds write each "\n" as "\r\n".
  bool WriteString(const char* format, ...) Z_PRINTF_FORMAT(2, 3);
  // The same with line ends as they are, in every build.
  bool WriteRawString(const char* format, ...) Z_PRINTF_FORMAT(2, 3);
  bool WriteFrom(const void* source, uint32_t n);
  bool WritePadding(uint8_t value, uint32_t n);
  // Appends the bytes of another file; false (nothing appended) when it can't
  // be read.
  bool IncludeFile(const char* path);
  // Closes a write: the length becomes the cursor when something was written
  // since the last EndWrite; then rewinds.
  bool EndWrite();

  // Sum of the unsigned bytes in [from, to), both clamped to the length; to 0
  // means the cursor.
  uint32_t GetCheckSum(uint32_t from = 0, uint32_t to = 0) const;
  uint32_t GetNaturalCheckSum() const { return GetCheckSum(0, cursor_); }

  // True when both hold the same bytes; rewinds both.
  static bool CompareFiles(ZFile* a, ZFile* b);
  // Turns every '\' into '/' in place (POSIX build); false for null.
  static bool CorrectPathname(char* path);
  // Switches the byte trace of every read to "trace/zfile.log".
  static bool Logging(bool on);
  // Opens the trace when it is switched on; closes it with its total.
  static void InitTrace();
  static void CloseTrace();

 private:
  void Release();
  static bool CountFailedWrite();
  // The refusals of a name that is taken, before it is replaced: a link in
  // a tree, what is no file, an input of the job. One "ERROR:" line each.
  // *taken: in a tree, whether a file is there.
  static bool RefusesTakenName(const ZOutputPath& path, const ZPlatform::tDirectory& directory,
                               const std::string& name, bool* taken);
  bool ReadWhole(const char* path, bool report, const tHeadCheck* check, const tEmptyFile& empty);
  // True when a value in this byte order is stored as the host holds it.
  bool StoredOrder(int order) const;
  void SplitPath(const char* path);
  bool WriteText(bool nativeLineEnds, const char* format, va_list args);
  bool ReadUntil(char terminator, bool zeroFirst, void* buffer, uint32_t size);

  int endianness_ = kLittleEndian;
  FILE* handle_ = nullptr;
  uint8_t* data_ = nullptr;
  uint32_t length_ = 0;
  uint32_t cursor_ = 0;
  uint32_t endMark_ = 0;
  bool loaded_ = false;
  char* path_ = nullptr;
  char* name_ = nullptr;
  char* extension_ = nullptr;
  uint32_t capacity_ = 0;  // bytes really allocated
  bool written_ = false;   // something was written since the last EndWrite
  tReadFailure readFailure_ = tReadFailure::kNone;
};

#endif
