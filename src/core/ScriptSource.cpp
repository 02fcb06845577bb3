/*
 * Splits a script, held in a file or in a ZFile, into lines of bounded length. Both kinds share
 * one window, next_ to end_, from which Take and Peek serve bytes: for a file Fill reloads it
 * through piece_, for memory NextLine sets it from the cursor on each call. Next wraps NextLine to
 * drop a byte-order mark from the first line. Opening a file goes through Close first, which
 * clears the reading state of the previous source.
 */
#include "core/ScriptSource.h"

#include <algorithm>
#include <cstdint>

#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "core/ZJob.h"
#include "platform/ZPlatform.h"

// A piece of 0 bytes would make every fread return 0, which Fill takes for the end of the file, so
// the least size is 1.
ScriptSource::ScriptSource(size_t pieceSize) : piece_(pieceSize > 0 ? pieceSize : 1) {}

namespace {

const char kByteOrderMark[] = "\xEF\xBB\xBF";
const size_t kByteOrderMarkLength = sizeof(kByteOrderMark) - 1;

}  // namespace

ScriptSource::ScriptSource(ZFile* memory, tLineEnds ends) : memory_(memory), ends_(ends) {
  if (memory == nullptr) return;
  const std::string path = memory->GetReadPath();
  if (!path.empty()) SetPath(path);
  const char* directory = memory->GetPathName();
  directory_ = directory != nullptr && directory[0] != '\0' ? directory : ".";
}

ScriptSource::~ScriptSource() {
  if (file_ != nullptr) std::fclose(file_);
}

void ScriptSource::SetPath(const std::string& path) {
  named_ = true;
  name_ = path;
  for (char& c : name_) {
    if (c == '\\') c = '/';
  }
  // "a/b/c.txt" gives "a/b", "/c.txt" gives "/" and "c.txt" gives ".".
  const size_t separator = name_.find_last_of('/');
  if (separator == std::string::npos) directory_ = ".";
  else if (separator == 0) directory_ = "/";
  else directory_ = name_.substr(0, separator);
}

void ScriptSource::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  memory_ = nullptr;
  next_ = end_ = nullptr;
  stopped_ = readError_ = false;
  atFileStart_ = true;
  lineNumber_ = 0;
}

bool ScriptSource::OpenFile(const char* path, const char* role, const ZFile::tEmptyFile& empty, uint64_t* size) {
  Close();
  *size = 0;
  if (path == nullptr || path[0] == '\0') return false;
  ZFile::tReadFailure failure = ZFile::tReadFailure::kNone;
  file_ = ZFile::OpenForReading(path, true, &failure, size);
  if (file_ == nullptr) return false;
  SetPath(path);
  // Registered before the size is looked at, so an empty file counts as an input too.
  if (role != nullptr) ZJob::AddInput(path, role);
  if (*size > 0) return true;
  ZFile::SayEmpty(name_.c_str(), empty);
  std::fclose(file_);
  file_ = nullptr;
  return false;
}

bool ScriptSource::OpenText(const char* path, const char* role, const ZFile::tEmptyFile& empty, uint64_t* size) {
  if (path == nullptr) {
    Close();
    *size = 0;
    return false;
  }
  return OpenFile(ZPlatform::NativePath(path).c_str(), role, empty, size);
}

bool ScriptSource::Open(const char* path) {
  if (path == nullptr || path[0] == '\0') {
    Close();
    ZConsole::Error("Script: no file named, nothing run\n");
    return false;
  }
  // Every script read is an input of the job; its runner may have named its
  // role already.
  static const ZFile::tEmptyFile kEmptyScript = {"Script", ", nothing run"};
  uint64_t size = 0;
  return OpenFile(path, "a script of this job", kEmptyScript, &size);
}

// Overwrites piece_, so it may run only once next_ has reached end_. Bytes read ahead of an error
// are still served; the error shows at the following call and then sticks.
bool ScriptSource::Fill() {
  if (file_ == nullptr || readError_) return false;
  const size_t n = std::fread(piece_.data(), 1, piece_.size(), file_);
  if (n == 0) {
    if (std::ferror(file_)) readError_ = true;
    return false;
  }
  next_ = piece_.data();
  end_ = next_ + n;
  return true;
}

int ScriptSource::Take() {
  if (next_ == end_ && !Fill()) return -1;
  return *next_++;
}

int ScriptSource::Peek() {
  if (next_ == end_ && !Fill()) return -1;
  return *next_;
}

ScriptSource::tLine ScriptSource::Next(std::string* line, size_t maxLength) {
  // A text in memory is at its start when its cursor is.
  const bool atStart = memory_ != nullptr ? memory_->GetCurrentPos() == 0 : file_ != nullptr && atFileStart_;
  if (!atStart) return NextLine(line, maxLength);
  atFileStart_ = false;
  // The first line is taken with room for the mark, which neither counts
  // towards its length nor moves its NUL column.
  const size_t widened = maxLength <= SIZE_MAX - kByteOrderMarkLength ? maxLength + kByteOrderMarkLength : maxLength;
  tLine got = NextLine(line, widened);
  if (line->compare(0, kByteOrderMarkLength, kByteOrderMark) == 0) {
    line->erase(0, kByteOrderMarkLength);
    if (got == tLine::kNulByte) nulColumn_ -= kByteOrderMarkLength;
  }
  // Without a mark, the three spare bytes may have let in a line that is too long, so it is cut
  // here.
  if (line->size() > maxLength) {
    line->resize(maxLength);
    if (got == tLine::kLine) got = tLine::kTooLong;
  }
  return got;
}

ScriptSource::tLine ScriptSource::NextLine(std::string* line, size_t maxLength) {
  line->clear();
  // After a NUL byte further calls give kEnd; after a read error they repeat kReadError.
  if (stopped_) return readError_ ? tLine::kReadError : tLine::kEnd;
  // A script in memory is read from wherever its cursor stands now.
  const uint8_t* memoryData = memory_ != nullptr ? memory_->GetData() : nullptr;
  if (memoryData != nullptr) {
    next_ = memoryData + std::min(memory_->GetCurrentPos(), memory_->GetLength());
    end_ = memoryData + memory_->GetLength();
  }
  int c = Take();
  bool tooLong = false;
  size_t length = 0;
  for (; c >= 0; c = Take()) {
    if (c == '\n') break;
    if (c == '\r' && ends_ == tLineEnds::kAny) {
      // Peek may load the next piece, so "\r\n" split between two pieces still ends one line.
      if (Peek() == '\n') Take();
      break;
    }
    // Counts dropped characters as well, which keeps the NUL column right in a line longer than
    // maxLength.
    length++;
    if (c == '\0') {
      // Nothing after a NUL byte is read: a file that holds one is no text.
      nulColumn_ = length;
      stopped_ = true;
      break;
    }
    if (line->size() < maxLength) {
      line->push_back(static_cast<char>(c));
      continue;
    }
    tooLong = true;
    // The rest of a long line is only looked through for its end or a NUL
    // byte, a piece at a time.
    const uint8_t* p = next_;
    while (p < end_ && !IsLineEnd(*p) && *p != '\0') p++;
    length += static_cast<size_t>(p - next_);
    next_ = p;
  }
  if (memoryData != nullptr) memory_->SetPos(static_cast<uint32_t>(next_ - memoryData));
  // An empty line has c at its line end, not below 0, so it isn't mistaken for the end.
  if (c < 0 && length == 0 && !stopped_ && !readError_) return tLine::kEnd;
  lineNumber_++;
  if (stopped_) return tLine::kNulByte;
  if (c < 0 && readError_) {
    stopped_ = true;
    return tLine::kReadError;
  }
  return tooLong ? tLine::kTooLong : tLine::kLine;
}

std::string ScriptSource::WhyNotRead(tLine got, size_t maxLength) const {
  const std::string line = std::to_string(lineNumber_);
  switch (got) {
    case tLine::kTooLong:
      return "line " + line + " is longer than " + std::to_string(maxLength) + " characters";
    case tLine::kNulByte:
      return "line " + line + " holds a NUL byte at column " + std::to_string(nulColumn_);
    case tLine::kReadError:
      return "the file can't be read past line " + std::to_string(lineNumber_ - 1);
    default:
      return std::string();
  }
}
