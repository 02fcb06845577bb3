/*
 * Tests ZFile as its callers use it: a whole file is loaded into memory and read through a cursor,
 * or a growing buffer is written, cut by EndWrite and stored by WriteFile. Most tests build their
 * input in a vtest::TempDir of their own and compare return values, the cursor and the captured
 * output. Reads past the end report on stdout, while files that can't be opened or written report
 * on stderr. The count of failed writes, the inputs of the running job and the byte trace are
 * reached through static calls and outlast a single ZFile, so tests that touch them compare
 * differences or restore the setting.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/ZFile.h"
#include "core/ZJob.h"
#include "core/ZMem.h"
#include "platform/ZPlatform.h"
#ifndef _WIN32
#include "support/SmallDisk.h"
#endif
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// Writes the bytes as the file <dir>/<name> and reads it into file.
void Load(ZFile& file, const vtest::TempDir& dir, const std::string& name, const std::string& bytes) {
  vtest::WriteWholeFile(dir / name, bytes);
  // A failed ASSERT returns from this helper, not from the test that called it, which then goes
  // on.
  ASSERT_TRUE(file.ReadFile((dir / name).c_str(), true)) << name;
}

// Gives a missing path part a text of its own, so that the tables can expect it and no std::string
// is built from a null pointer.
std::string Text(const char* p) { return p != nullptr ? p : "<null>"; }

// The bytes 12 34 give 0x3412 in little-endian order and 0x1234 in big-endian order.
// kFileEndianness takes the order set with SetEndianess, while an explicit order overrides it. The
// value 7 gives the big-endian result even when the file is set to little-endian.
TEST(ZFile, WordOrderFollowsTheArgumentAndTheFileSetting) {
  vtest::TempDir dir;
  ZFile f;
  Load(f, dir, "w.bin", "\x12\x34\x56\x78");
  struct Case {
    int fileOrder;
    int order;
    uint16_t word;
    uint32_t dword;
  };
  const Case cases[] = {
      {ZFile::kLittleEndian, ZFile::kLittleEndian, 0x3412, 0x78563412u},
      {ZFile::kLittleEndian, ZFile::kBigEndian, 0x1234, 0x12345678u},
      {ZFile::kLittleEndian, 7, 0x1234, 0x12345678u},
      {ZFile::kLittleEndian, ZFile::kFileEndianness, 0x3412, 0x78563412u},
      {ZFile::kBigEndian, ZFile::kFileEndianness, 0x1234, 0x12345678u},
      {ZFile::kBigEndian, ZFile::kLittleEndian, 0x3412, 0x78563412u},
  };
  for (const Case& c : cases) {
    f.SetEndianess(c.fileOrder);
    // Both reads of a case must start at offset 0, and each moves the cursor, so it is put back
    // before either one.
    f.Rewind();
    uint16_t w = 0;
    EXPECT_TRUE(f.ReadWord(&w, c.order));
    EXPECT_EQ(w, c.word) << c.fileOrder << " " << c.order;
    f.Rewind();
    uint32_t d = 0;
    EXPECT_TRUE(f.ReadDWord(&d, c.order));
    EXPECT_EQ(d, c.dword) << c.fileOrder << " " << c.order;
  }
}

// The extension begins at the last dot of the name: y.tar.gz splits into y.tar and gz, while the
// dot of a.b\c belongs to the directory. A leading dot begins no extension. GetFileNameX puts the
// dot in even when there is no extension, so "file" comes back as "file.".
TEST(ZFile, PathSplitsIntoDirectoryNameAndExtension) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
    const char* nameX;
  };
  // The directory part keeps the separators of the name on Win32; POSIX
  // turns '\\' into '/' first.
#ifdef _WIN32
  const char* const subDirectory = "dir\\sub";
  const char* const dataDirectory = "..\\data";
#else
  const char* const subDirectory = "dir/sub";
  const char* const dataDirectory = "../data";
#endif
  const Case cases[] = {
      {"dir\\sub\\file.dat", subDirectory, "file", "dat", "file.dat"},
      {"file", "<null>", "file", "<null>", "file."},
      {"..\\data\\file", dataDirectory, "file", "<null>", "file."},
      {"a.b\\c", "a.b", "c", "<null>", "c."},
      {"x/y.tar.gz", "x", "y.tar", "gz", "y.tar.gz"},
      {".hidden", "<null>", ".hidden", "<null>", ".hidden."},
  };
  vtest::TempDir dir;
  // The table holds relative paths; resolving them from a fresh directory makes the expected
  // failures independent of where the tests are started.
  vtest::ScopedChdir here(dir.path());
  for (const Case& c : cases) {
    ZFile f;
    // The split is made whether or not the file exists.
    EXPECT_FALSE(f.ReadFile(c.path, false));
    EXPECT_EQ(Text(f.GetPathName()), c.dir) << c.path;
    EXPECT_EQ(Text(f.GetFileName()), c.name) << c.path;
    EXPECT_EQ(Text(f.GetFileExtension()), c.ext) << c.path;
    EXPECT_EQ(Text(f.GetFileNameX()), c.nameX) << c.path;
  }
}

TEST(ZFile, JumpAndBackNeverWrap) {
  vtest::TempDir dir;
  ZFile f;
  Load(f, dir, "j.bin", "0123456789");
  f.SetPos(3);
  // 3 - 5 would wrap to a huge unsigned position; the cursor stops at 0 instead.
  f.Jump(-5);
  EXPECT_EQ(f.GetCurrentPos(), 0u);
  f.SetPos(3);
  // A negative distance does not turn Back into a forward move: the cursor stays at 3.
  f.Back(-5);
  EXPECT_EQ(f.GetCurrentPos(), 3u);
  f.Back(2);
  EXPECT_EQ(f.GetCurrentPos(), 1u);
  f.Jump(4);
  EXPECT_EQ(f.GetCurrentPos(), 5u);
  f.Jump(-2);
  EXPECT_EQ(f.GetCurrentPos(), 3u);
  f.Back(100);
  EXPECT_EQ(f.GetCurrentPos(), 0u);
  // INT32_MIN has no positive counterpart in 32 bits, so code that simply negates the distance
  // would overflow here.
  f.Jump(INT32_MIN);
  EXPECT_EQ(f.GetCurrentPos(), 0u);
  // SetPos accepts a position far beyond the ten bytes. Adding INT32_MAX would wrap to 0x7FFFFFEF,
  // so the cursor stops at the largest 32-bit value, and the remaining count is 0 rather than a
  // wrapped difference.
  f.SetPos(0xFFFFFFF0u);
  f.Jump(INT32_MAX);
  EXPECT_EQ(f.GetCurrentPos(), 0xFFFFFFFFu);
  EXPECT_TRUE(f.IsAtEnd());
  EXPECT_EQ(f.HowManyRemainingToRead(), 0u);
}

TEST(ZFile, AShortReadCopiesNothingAndStopsAtTheEnd) {
  vtest::TempDir dir;
  ZFile f;
  Load(f, dir, "f.bin", std::string("\x01\x02\x03\x04\x05\x06", 6));
  EXPECT_EQ(f.GetLength(), 6u);
  EXPECT_EQ(f.HowManyRemainingToRead(), 6u);
  f.SetPos(4);
  // A recognisable value shows whether the two bytes that are left were copied. The failed read
  // must leave it whole, yet the cursor goes from 4 to 6. The +4 in the message is the number of
  // bytes asked for, not the number missing.
  uint32_t d = 0xCAFEBABE;
  CaptureStdout();
  EXPECT_FALSE(f.ReadDWord(&d, ZFile::kLittleEndian));
  EXPECT_EQ(GetCapturedStdout(), "(f.bin) EOF! (+4)\n");
  EXPECT_EQ(d, 0xCAFEBABEu);
  EXPECT_EQ(f.GetCurrentPos(), 6u);
  EXPECT_EQ(f.HowManyRemainingToRead(), 0u);
  uint8_t b = 0x77;
  CaptureStdout();
  EXPECT_FALSE(f.ReadByte(&b));
  EXPECT_EQ(GetCapturedStdout(), "(f.bin) EOF! (+1)\n");
  EXPECT_EQ(b, 0x77);
  EXPECT_EQ(f.GetCurrentPos(), 6u);

  // A read that fits exactly succeeds.
  f.SetPos(2);
  uint8_t four[4];
  EXPECT_TRUE(f.ReadInto(four, 4));
  EXPECT_EQ(std::memcmp(four, "\x03\x04\x05\x06", 4), 0);
  EXPECT_TRUE(f.IsAtEnd());

  // A cursor set far beyond the end: still no copy and no wrap.
  f.SetPos(0xFFFFFFFEu);
  CaptureStdout();
  EXPECT_FALSE(f.ReadDWord(&d, ZFile::kBigEndian));
  // The text is not compared here, but the capture has to end: gtest allows one capture of a
  // stream at a time.
  GetCapturedStdout();
  EXPECT_EQ(f.GetCurrentPos(), 6u);

  // The second argument is an end offset, not a length, and is cut to the file: (0, 1000) sums 1
  // to 6, which is 21, and (2, 4) sums 3 + 4 = 7. A range that starts beyond the end sums to 0.
  EXPECT_EQ(f.GetCheckSum(0, 1000), 21u);
  EXPECT_EQ(f.GetCheckSum(2, 4), 7u);
  EXPECT_EQ(f.GetCheckSum(900, 1000), 0u);
  f.SetPos(3);
  // Without arguments the sum covers the bytes before the cursor: 1 + 2 + 3 = 6.
  EXPECT_EQ(f.GetCheckSum(), 6u);
  EXPECT_EQ(f.GetNaturalCheckSum(), 6u);
}

TEST(ZFile, BytesInMemoryAreWrittenAsAWholeFileAndAReadTakesTheBufferOver) {
  vtest::TempDir dir;
  const std::string bytes("\x01\x02\x00\xFF", 4);
  ASSERT_TRUE(ZFile::WriteBytes((dir / "four.bin").c_str(), bytes.data(), 4));
  // A null pointer is accepted with length 0 and makes an empty file; with length 4, as below, it
  // is refused.
  ASSERT_TRUE(ZFile::WriteBytes((dir / "none.bin").c_str(), nullptr, 0));
  EXPECT_FALSE(ZFile::WriteBytes(nullptr, bytes.data(), 4));
  EXPECT_FALSE(ZFile::WriteBytes((dir / "null.bin").c_str(), nullptr, 4));
  EXPECT_FALSE(ZFile::WriteBytes((dir / "no/such/dir.bin").c_str(), bytes.data(), 4));
  EXPECT_TRUE(std::filesystem::exists(dir / "none.bin"));
  EXPECT_EQ(std::filesystem::file_size(dir / "none.bin"), 0u);

  ZFile f;
  ASSERT_TRUE(f.ReadFile((dir / "four.bin").c_str()));
  uint8_t* taken = f.DetachData();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(taken), 4), bytes);
  // DetachData passes ownership to the caller, who frees the block with ZMem::FreeSimple. The
  // ZFile keeps no pointer to it and behaves as if nothing had been read, so a second detach gives
  // null.
  ZMem::FreeSimple(taken);
  EXPECT_EQ(f.GetData(), nullptr);
  EXPECT_EQ(f.GetLength(), 0u);
  EXPECT_FALSE(f.IsValidForRead());
  EXPECT_EQ(f.HowManyRemainingToRead(), 0u);
  EXPECT_EQ(f.DetachData(), nullptr);
}

// An empty file is said by the reader, once, in the words the caller gives
// for what the file is; never without report, never for a caller to which
// it is no failure. The head of an empty file is not looked at.
TEST(ZFile, AnEmptyFileIsSaidOnceInTheCallersWords) {
  vtest::TempDir dir;
  const std::string empty = dir / "e.bin";
  vtest::WriteWholeFile(empty, "");
  // As the system shows it.
  const std::string shown = vtest::MessagePath(empty);
  // Static, so that the lambda below can count its calls without capturing anything. The count
  // must still be 0 after the last case.
  static int looks = 0;
  static const ZFile::tHeadCheck kLook = {4, [](ZFile*, uint64_t) { return ++looks > 0; }};
  // The first text takes the place of "File" at the start of the message and the second takes the
  // place of ", nothing read" after "is empty".
  static const ZFile::tEmptyFile kTable = {"Table", ": it has no line of column names"};
  static const ZFile::tEmptyFile kInput = {"", ": nothing to convert"};
  const struct {
    const char* what;
    // Wraps the different ReadFile overloads in one signature, so that one loop can make the same
    // checks on each of them.
    std::function<bool(ZFile*)> read;
    std::string err;
  } cases[] = {
      {"without report", [&](ZFile* f) { return f->ReadFile(empty.c_str()); }, ""},
      {"with report", [&](ZFile* f) { return f->ReadFile(empty.c_str(), true); },
       "ERROR:File " + shown + " is empty, nothing read\n"},
      {"with report and a check", [&](ZFile* f) { return f->ReadFile(empty.c_str(), true, kLook); },
       "ERROR:File " + shown + " is empty, nothing read\n"},
      {"as a table", [&](ZFile* f) { return f->ReadFile(empty.c_str(), kTable); },
       "ERROR:Table " + shown + " is empty: it has no line of column names\n"},
      {"its path first", [&](ZFile* f) { return f->ReadFile(empty.c_str(), kInput, kLook); },
       "ERROR:" + shown + " is empty: nothing to convert\n"},
      {"no failure", [&](ZFile* f) { return f->ReadFile(empty.c_str(), ZFile::kEmptyIsNoFailure); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZFile f;
    CaptureStderr();
    EXPECT_FALSE(c.read(&f));
    EXPECT_EQ(vtest::StripAnsi(GetCapturedStderr()), c.err);
    // The reason is kEmpty in each case, also where nothing is printed. kEmptyIsNoFailure silences
    // the message, but ReadFile still returns false, so such a caller has to ask for the reason.
    EXPECT_EQ(f.GetReadFailure(), ZFile::tReadFailure::kEmpty);
    EXPECT_FALSE(f.IsValidForRead());
  }
  EXPECT_EQ(looks, 0);
}

TEST(ZFile, EmptyMissingAndDirectoryReadsFail) {
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "empty.bin", "");
  ZFile f;
  CaptureStdout();
  CaptureStderr();
  EXPECT_FALSE(f.ReadFile((dir / "empty.bin").c_str()));
  // A null path fails without a message even though a report was asked for.
  EXPECT_FALSE(f.ReadFile(nullptr, true));
  EXPECT_FALSE(f.ReadFile("", true));
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_FALSE(f.IsValidForRead());
  EXPECT_EQ(f.GetLength(), 0u);
  // The reason belongs to the latest read. The unusable path left kCantOpen in place of the
  // earlier kEmpty, and reading the empty file again brings kEmpty back.
  EXPECT_EQ(f.GetReadFailure(), ZFile::tReadFailure::kCantOpen);
  EXPECT_FALSE(f.ReadFile((dir / "empty.bin").c_str()));
  EXPECT_EQ(f.GetReadFailure(), ZFile::tReadFailure::kEmpty);

  CaptureStdout();
  uint8_t b;
  // With no content loaded the read says so in words of its own, not with the EOF message of a
  // read that runs past the end.
  EXPECT_FALSE(f.ReadByte(&b));
  EXPECT_EQ(GetCapturedStdout(), "Can't read from an empty file!\n");

  CaptureStderr();
  EXPECT_FALSE(f.ReadFile(dir.path().c_str(), true));
  // The comparison stops at the name, so the reason that follows it may differ between systems.
  EXPECT_NE(GetCapturedStderr().find("ERROR:Can't open file " + dir.path()), std::string::npos);
  EXPECT_FALSE(f.IsValidForRead());

  CaptureStderr();
  EXPECT_FALSE(f.ReadFile((dir / "missing.bin").c_str(), true));
  EXPECT_NE(GetCapturedStderr().find("ERROR:Can't open file " + ZPlatform::ShownPath(dir / "missing.bin")),
            std::string::npos);
  CaptureStderr();
  EXPECT_FALSE(f.ReadFile((dir / "missing.bin").c_str(), false));
  EXPECT_EQ(GetCapturedStderr(), "");
}

#ifndef _WIN32
// Binds a socket at path: its descriptor, which the caller closes, or -1.
int BindSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path is an array of fixed size. A path as long as the array would leave no room for the
  // terminating NUL, so it is rejected before the copy.
  if (path.size() >= sizeof(address.sun_path)) return -1;
  std::strcpy(address.sun_path, path.c_str());
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  if (listener < 0) return -1;
  // bind creates the name in the file system, which is what the tests need; no one connects, so
  // there is no listen. The name stays after the descriptor is closed.
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    // The caller learns only -1 and could not close the descriptor itself.
    close(listener);
    return -1;
  }
  return listener;
}
#endif

// What is no file is refused by its kind, before it is opened: a pipe
// without a writer is not waited on, and a device is not read forever.
TEST(ZFile, WhatIsNoFileIsRefusedByItsKind) {
  vtest::TempDir dir;
  const std::string pipe = dir / "pipe";
#ifndef _WIN32
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string socketPath = dir / "socket";
  const int listener = BindSocket(socketPath);
  ASSERT_GE(listener, 0);
  const struct {
    std::string path;
    const char* why;
  } cases[] = {{"/dev/null", "it is a device, not a file"},
               {"/dev/zero", "it is a device, not a file"},
               {pipe, "it is a pipe, not a file"},
               {socketPath, "it is a socket, not a file"},
               {dir.path(), "it is a directory"}};
  for (const auto& c : cases) {
    ZFile f;
    CaptureStderr();
    EXPECT_FALSE(f.ReadFile(c.path.c_str(), true));
    EXPECT_EQ(GetCapturedStderr(), "ERROR:Can't open file " + c.path + ": " + c.why + "\n");
    // A path of the wrong kind has a reason of its own, apart from the kCantOpen of a path that
    // can't be used.
    EXPECT_EQ(f.GetReadFailure(), ZFile::tReadFailure::kNotAFile);
    CaptureStderr();
    // The report flag decides about the message alone: the same path is refused again, in silence.
    EXPECT_FALSE(f.ReadFile(c.path.c_str(), false));
    EXPECT_EQ(GetCapturedStderr(), "");
  }
  close(listener);
#endif
}

// The names in a directory, sorted: a write leaves no temporary file behind.
std::vector<std::string> NamesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  // directory_iterator gives the names in no particular order, so they are sorted to be compared
  // with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// Every output is written whole into a temporary file beside it and renamed
// onto it: a new file and a replaced one hold exactly the bytes written, and
// a write that fails says why, leaves nothing behind and counts as failed.
TEST(ZFile, AWriteIsWholeOrNothingAndLeavesNoTemporaryFile) {
  vtest::TempDir dir;
  const std::string out = dir / "out.bin";
  // The counter belongs to the class and other tests can raise it, so the checks below use the
  // difference from this value.
  const unsigned long failed = ZFile::FailedWrites();
  ASSERT_TRUE(ZFile::WriteBytes(out.c_str(), "first bytes", 11));
  EXPECT_EQ(vtest::ReadWholeFile(out), "first bytes");
  // The new content is shorter than the old, so bytes of "first bytes" left behind after the third
  // would show.
  ASSERT_TRUE(ZFile::WriteBytes(out.c_str(), "new", 3));
  EXPECT_EQ(vtest::ReadWholeFile(out), "new");
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"out.bin"});
  EXPECT_EQ(ZFile::FailedWrites(), failed);

  const std::string lost = dir / "no/such/dir.bin";
  CaptureStderr();
  EXPECT_FALSE(ZFile::WriteBytes(lost.c_str(), "x", 1));
  const std::string err = GetCapturedStderr();
  // rfind with position 0 succeeds only at the very start, so this tests a prefix; the system's
  // reason follows it. The single line end checked next proves that the failure is said once.
  EXPECT_EQ(err.rfind("ERROR:Can't write file " + ZPlatform::ShownPath(lost) + ": ", 0), 0u) << err;
  EXPECT_EQ(vtest::Occurrences(err, "\n"), 1u) << err;
#ifndef _WIN32
  EXPECT_EQ(err, "ERROR:Can't write file " + lost + ": No such file or directory\n");
#endif
  EXPECT_EQ(ZFile::FailedWrites(), failed + 1);
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"out.bin"});
}

#ifndef _WIN32
// A replaced file keeps its permissions; a new one gets those of any new file
// (0666 less the umask). A link is followed: the file it names is replaced and
// the link stays a link.
TEST(ZFile, AReplacedFileKeepsItsPermissionsAndItsLinks) {
  namespace fs = std::filesystem;
  vtest::TempDir dir;
  const std::string kept = dir / "kept.bin";
  vtest::WriteWholeFile(kept, "old");
  // This is mode 0640. Under a umask of 022 a new file would get 0644, so permissions that were
  // not carried over would show.
  fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(ZFile::WriteBytes(kept.c_str(), "replaced", 8));
  EXPECT_EQ(vtest::ReadWholeFile(kept), "replaced");
  EXPECT_EQ(fs::status(kept).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // umask can be read only by setting it, so the old mask is put back at once. With a mask of 022
  // the new file must have 0666 & ~022 = 0644.
  const mode_t mask = umask(022);
  umask(mask);
  ASSERT_TRUE(ZFile::WriteBytes((dir / "new.bin").c_str(), "n", 1));
  EXPECT_EQ(static_cast<mode_t>(fs::status(dir / "new.bin").permissions()), 0666 & ~mask);

  fs::create_directory(dir / "real");
  vtest::WriteWholeFile(dir / "real/target.bin", "old target");
  // The target is relative to the directory of the link, not to the working directory.
  fs::create_symlink("real/target.bin", dir / "link.bin");
  ASSERT_TRUE(ZFile::WriteBytes((dir / "link.bin").c_str(), "through the link", 16));
  EXPECT_TRUE(fs::is_symlink(dir / "link.bin"));
  EXPECT_EQ(vtest::ReadWholeFile(dir / "real/target.bin"), "through the link");
  EXPECT_EQ(NamesIn(dir / "real"), std::vector<std::string>{"target.bin"});
}

// What is no file is refused by its kind and never opened: a pipe without a
// reader is not waited on, a device or a socket is not written into, and a
// directory is not replaced.
TEST(ZFile, WhatIsNoFileIsNeverWrittenInto) {
  namespace fs = std::filesystem;
  vtest::TempDir dir;
  const std::string pipe = dir / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string socketPath = dir / "socket";
  const int listener = BindSocket(socketPath);
  ASSERT_GE(listener, 0);
  fs::create_directory(dir / "directory");
  const struct {
    std::string path;
    const char* why;
    // The kind the path must still have after the refused write; a file renamed onto it would make
    // it a regular file.
    fs::file_type type;
  } cases[] = {{"/dev/null", "it is a device, not a file", fs::file_type::character},
               {pipe, "it is a pipe, not a file", fs::file_type::fifo},
               {socketPath, "it is a socket, not a file", fs::file_type::socket},
               {dir / "directory", "it is a directory", fs::file_type::directory}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const unsigned long failed = ZFile::FailedWrites();
    CaptureStderr();
    EXPECT_FALSE(ZFile::WriteBytes(c.path.c_str(), "x", 1));
    EXPECT_EQ(GetCapturedStderr(), "ERROR:Can't write file " + c.path + ": " + c.why + "\n");
    EXPECT_EQ(ZFile::FailedWrites(), failed + 1);
    EXPECT_EQ(fs::status(c.path).type(), c.type);
    // NotAFile gives the kind without the six characters of "it is ", so "it is a directory" is
    // compared as "a directory".
    EXPECT_EQ(ZFile::NotAFile(c.path.c_str()), std::string(c.why).substr(6));
    // The same refusal, asked before a write.
    CaptureStderr();
    EXPECT_TRUE(ZFile::RefusesOutput(c.path.c_str()));
    EXPECT_EQ(GetCapturedStderr(), "ERROR:Can't write file " + c.path + ": " + c.why + "\n");
  }
  close(listener);
  // The outer parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"directory", "pipe", "socket"}));
  EXPECT_TRUE(fs::is_empty(dir / "directory"));
  // Null means no objection, which is also the answer for a name that does not exist yet;
  // otherwise no new file could be made.
  EXPECT_EQ(ZFile::NotAFile((dir / "missing").c_str()), nullptr);
  vtest::WriteWholeFile(dir / "plain", "x");
  EXPECT_FALSE(ZFile::RefusesOutput((dir / "missing").c_str()));
  EXPECT_FALSE(ZFile::RefusesOutput((dir / "plain").c_str()));
}

// A full disk: the write fails with the system's reason, and the file it was
// to replace keeps its bytes.
TEST(ZFile, AFullDiskKeepsTheFileItWasToReplace) {
  vtest::SmallDisk disk(64 * 1024);
  // Without the mounted disk there is nothing to fill, so the test is skipped with the reason
  // instead of failing.
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  const std::string out = disk / "out.bin";
  const std::string old(1000, 'o');
  // The old content has to be stored while there is still room, before Fill takes it.
  ASSERT_TRUE(ZFile::WriteBytes(out.c_str(), old.data(), static_cast<uint32_t>(old.size())));
  disk.Fill();
  // These 102400 bytes exceed even the 65536 asked for the whole disk, so the write can't succeed
  // in space that Fill might have left.
  const std::string large(100 * 1024, 'n');
  CaptureStderr();
  EXPECT_FALSE(ZFile::WriteBytes(out.c_str(), large.data(), static_cast<uint32_t>(large.size())));
  EXPECT_EQ(GetCapturedStderr(), "ERROR:Can't write file " + out + ": No space left on device\n");
  EXPECT_EQ(vtest::ReadWholeFile(out), old);
  // Besides the file made by Fill only the old output remains: the unfinished temporary file is
  // gone, although the write broke off part way.
  EXPECT_EQ(NamesIn(disk.path()), (std::vector<std::string>{"filler", "out.bin"}));
}
#endif

// A file that the running job reads is not written over, whatever name the
// output gives it.
TEST(ZFile, AnInputOfTheJobIsNotWrittenOver) {
  vtest::TempDir dir;
  const std::string in = dir / "in.dat";
  vtest::WriteWholeFile(in, "input");
  {
    // AddInput is called without an object, so this job has to stay alive until the write has been
    // tried. The block ends it before the content is checked.
    ZJob job;
    ZJob::AddInput(in.c_str(), "the -fin file");
    // The extra "/./" names the same file in other words, so a plain comparison of the path texts
    // would not recognise the input.
    const std::string other = dir.path() + "/./in.dat";
    CaptureStderr();
    EXPECT_FALSE(ZFile::WriteBytes(other.c_str(), "x", 1));
    EXPECT_EQ(GetCapturedStderr(),
              "ERROR:" + ZPlatform::ShownPath(other) + " is an input of this job (the -fin file): not written\n");
  }
  EXPECT_EQ(vtest::ReadWholeFile(in), "input");
}

// A file longer than a 32-bit length is named with its size (a sparse file,
// which takes no room on the disk).
TEST(ZFile, AFileTooLargeForTheBufferIsNamedWithItsSize) {
  vtest::TempDir dir;
  const std::string path = dir / "huge.bin";
  vtest::WriteWholeFile(path, "");
  // The size is 4294967297, two more than a 32-bit length can hold. Cut to 32 bits it would be 1,
  // and the file would pass for one of a single byte.
  std::filesystem::resize_file(path, (4ull << 30) + 1);
  ZFile f;
  CaptureStderr();
  EXPECT_FALSE(f.ReadFile(path.c_str(), true));
  EXPECT_EQ(GetCapturedStderr(),
            "ERROR:File " + ZPlatform::ShownPath(path) + " is too large to read: 4294967297 bytes, at most 4294967295\n");
  EXPECT_EQ(f.GetReadFailure(), ZFile::tReadFailure::kTooLarge);
}

// The head check sees the first bytes and the size of the whole file; a
// refusal reads no more, an acceptance reads the whole file.
namespace head {
// Carry data between a test and Check, whose parameters hold just the head and the size. A test
// sets accept before it reads and looks at seen and size afterwards; they keep their values until
// the next call.
std::string seen;
uint64_t size = 0;
bool accept = false;
bool Check(ZFile* head, uint64_t whole) {
  // The length is passed along because file data has no terminating NUL.
  seen.assign(reinterpret_cast<const char*>(head->GetData()), head->GetLength());
  size = whole;
  return accept;
}
}  // namespace head

TEST(ZFile, TheHeadCheckSeesTheFirstBytesAndTheWholeSize) {
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "f.bin", "0123456789abcdef");
  // Asks for a head of 4 bytes: of the 16 in the file, Check must see "0123" while the size it
  // gets is 16.
  const ZFile::tHeadCheck check = {4, head::Check};
  for (bool accept : {false, true}) {
    head::accept = accept;
    ZFile f;
    CaptureStderr();
    EXPECT_EQ(f.ReadFile((dir / "f.bin").c_str(), true, check), accept);
    // A refusal prints nothing of its own even with the report on.
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(head::seen, "0123");
    EXPECT_EQ(head::size, 16u);
    EXPECT_EQ(f.GetLength(), accept ? 16u : 0u);
    // An accepted file starts at offset 0, not behind the 4 bytes that the check has looked at.
    EXPECT_EQ(f.GetCurrentPos(), 0u);
    EXPECT_EQ(f.GetReadFailure(), accept ? ZFile::tReadFailure::kNone : ZFile::tReadFailure::kRefused);
  }
  // A head larger than the file is the whole file.
  const ZFile::tHeadCheck wide = {100, head::Check};
  ZFile f;
  EXPECT_TRUE(f.ReadFile((dir / "f.bin").c_str(), true, wide));
  EXPECT_EQ(head::seen, "0123456789abcdef");
}

TEST(ZFile, ReadingAgainReplacesTheContent) {
  vtest::TempDir dir;
  ZFile f;
  Load(f, dir, "a.bin", "abcdef");
  // Leaves the cursor at 4, beyond the two bytes of the next file, so a position that survived the
  // second read would show.
  f.SetPos(4);
  Load(f, dir, "b.txt", "xy");
  EXPECT_EQ(f.GetLength(), 2u);
  EXPECT_EQ(f.GetCurrentPos(), 0u);
  EXPECT_EQ(Text(f.GetFileNameX()), "b.txt");
  EXPECT_TRUE(f.IsValidForRead());
}

TEST(ZFile, BackslashPathsOpenOnThisSystem) {
  vtest::TempDir dir;
  vtest::ScopedChdir here(dir.path());
  std::filesystem::create_directories("vrk");
  vtest::WriteWholeFile("vrk/t.csv", "z");
  ZFile f;
  EXPECT_TRUE(f.ReadFile("vrk\\t.csv", true));
  EXPECT_EQ(f.GetLength(), 1u);
  // On a file that was read this only rewinds, so the "z" just loaded is what WriteFile stores
  // under the new name.
  f.EndWrite();
  EXPECT_TRUE(f.WriteFile("vrk\\u.csv"));
  EXPECT_EQ(vtest::ReadWholeFile("vrk/u.csv"), "z");
  // CorrectPathname changes the text in place, so it needs a writable array and not a string
  // literal.
  char path[] = "a\\b\\c";
  EXPECT_TRUE(ZFile::CorrectPathname(path));
#ifdef _WIN32
  EXPECT_STREQ(path, "a\\b\\c");  // Win32: the name stays as written
#else
  EXPECT_STREQ(path, "a/b/c");  // POSIX: '\\' becomes '/'
#endif
  EXPECT_FALSE(ZFile::CorrectPathname(nullptr));
}

// Reads lines until the first failure; returns them and what was printed.
std::vector<std::string> ReadLines(ZFile& f, uint32_t size, std::string* printed) {
  std::vector<std::string> lines;
  // The filler makes the terminator visible: after each successful read the last byte of the
  // buffer is NUL, even when a line of 3 characters sits in a buffer of 16. The size must be at
  // least 1, since the first and last bytes are looked at.
  std::vector<char> buffer(size, 'Q');
  CaptureStdout();
  while (f.ReadTextLine(buffer.data(), size)) {
    EXPECT_EQ(buffer[size - 1], '\0');
    lines.emplace_back(buffer.data());
  }
  *printed = GetCapturedStdout();
  // The failed read leaves an empty string, not the last line once more.
  EXPECT_EQ(buffer[0], '\0');
  return lines;
}

TEST(ZFile, TextLinesKeepTheirLineEnds) {
  vtest::TempDir dir;
  ZFile f;
  Load(f, dir, "t.txt", "a\r\nbb\nccc");
  std::string printed;
  EXPECT_EQ(ReadLines(f, 16, &printed), (std::vector<std::string>{"a\r\n", "bb\n", "ccc"}));
  // The last line has no line end and still succeeds without a message. The report comes from the
  // next call, which finds no byte left.
  EXPECT_EQ(printed, "(t.txt) EOF! (+1)\n");
  EXPECT_EQ(f.GetCurrentPos(), f.GetLength());
}

TEST(ZFile, ALongLineComesInPiecesThatFitTheBuffer) {
  vtest::TempDir dir;
  ZFile f;
  Load(f, dir, "long.txt", std::string(600, 'x') + "\nend\n");
  std::string printed;
  // 511 bytes hold 510 characters and the terminator, so the 600 come as 510 and then 90 with the
  // line end. The next line starts a piece of its own.
  std::vector<std::string> lines = ReadLines(f, 511, &printed);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::string(510, 'x'));
  EXPECT_EQ(lines[1], std::string(90, 'x') + "\n");
  EXPECT_EQ(lines[2], "end\n");

  // A buffer of one byte holds only the terminator: no character fits, so the
  // read fails rather than succeed for ever without moving.
  f.Rewind();
  char one = 'Q';
  EXPECT_FALSE(f.ReadTextLine(&one, 1));
  EXPECT_EQ(one, '\0');
  EXPECT_FALSE(f.ReadZString(&one, 1));
  EXPECT_FALSE(f.ReadTextLine(&one, 0));
  EXPECT_EQ(f.GetCurrentPos(), 0u);
}

TEST(ZFile, ZeroTerminatedStrings) {
  vtest::TempDir dir;
  ZFile f;
  // The length is given because the text contains NULs; built from the bare literal the string
  // would stop after "ab".
  Load(f, dir, "z.bin", std::string("ab\0\0cdefgh\0ij", 13));
  // Room for four characters and the terminator.
  char buffer[5];
  std::vector<std::string> got;
  CaptureStdout();
  while (f.ReadZString(buffer, sizeof(buffer))) got.emplace_back(buffer);
  EXPECT_EQ(GetCapturedStdout(), "(z.bin) EOF! (+1)\n");
  // "cdefgh" is cut at 4 characters; the NUL right after a full buffer still
  // ends the string.
  EXPECT_EQ(got, (std::vector<std::string>{"ab", "", "cdef", "gh", "ij"}));

  Load(f, dir, "y.bin", std::string("abcd\0", 5));
  EXPECT_TRUE(f.ReadZString(buffer, sizeof(buffer)));
  EXPECT_STREQ(buffer, "abcd");
  // The cursor has also passed the NUL at offset 4. Left there, it would give an extra empty
  // string on the next read.
  EXPECT_TRUE(f.IsAtEnd());
}

TEST(ZFile, WriteBufferGrowsAndEndWriteCutsIt) {
  vtest::TempDir dir;
  ZFile f;
  const std::string ten = "0123456789";
  EXPECT_TRUE(f.WriteFrom(ten.data(), 10));
  // While writing, GetLength gives the size of the buffer, not the number of bytes written; the
  // cursor tells that. EndWrite cuts the length from 1024 to the cursor at 10 and then rewinds.
  EXPECT_EQ(f.GetLength(), 1024u);
  EXPECT_EQ(f.GetCurrentPos(), 10u);
  EXPECT_TRUE(f.EndWrite());
  EXPECT_EQ(f.GetLength(), 10u);
  EXPECT_EQ(f.GetCurrentPos(), 0u);
  EXPECT_TRUE(f.WriteFile((dir / "ten.bin").c_str()));
  EXPECT_EQ(vtest::ReadWholeFile(dir / "ten.bin"), ten);

  ZFile g;
  std::string more(1090, 'm');
  EXPECT_TRUE(g.WriteFrom(ten.data(), 10));
  EXPECT_TRUE(g.WriteFrom(more.data(), 1090));
  // 1100 bytes no longer fit into the first 1024, and the buffer grows to 16384 at once, not to
  // the next multiple of 1024.
  EXPECT_EQ(g.GetLength(), 16384u);
  g.EndWrite();
  EXPECT_EQ(g.GetLength(), 1100u);

  // The first buffer is the requirement rounded up to 1024 bytes.
  ZFile h;
  EXPECT_TRUE(h.WritePadding(0xEE, 1100));
  EXPECT_EQ(h.GetLength(), 2048u);
  h.EndWrite();
  EXPECT_EQ(h.GetCheckSum(0, 1100), 1100u * 0xEE);
}

TEST(ZFile, ALargeOutputGrowsByDoubling) {
  ZFile f;
  std::vector<uint8_t> piece(1024, 0x5A);
  std::vector<uint32_t> capacities;
  for (int i = 0; i < 4096; i++) {  // 4 MiB
    ASSERT_TRUE(f.WriteFrom(piece.data(), 1024));
    // Notes a size only when it changes, so the list has one entry for each buffer that was
    // allocated.
    if (capacities.empty() || capacities.back() != f.GetLength()) capacities.push_back(f.GetLength());
  }
  ASSERT_GE(capacities.size(), 3u);
  // A first write of exactly 1024 bytes already gets 2048: the first buffer is the next multiple
  // of 1024 above the requirement, while 10 bytes get 1024.
  EXPECT_EQ(capacities[0], 2048u);
  EXPECT_EQ(capacities[1], 16384u);
  for (size_t i = 2; i < capacities.size(); i++) {
    EXPECT_EQ(capacities[i] % 16384, 0u);
    // Doubling takes 16384 to 4194304 in eight steps, which gives about ten sizes in all. Growing
    // by 16384 bytes each time would need more than 250 and copy the content as often.
    EXPECT_GE(capacities[i], 2 * capacities[i - 1]);
  }
  EXPECT_LE(capacities.size(), 12u) << "each growth copies the whole content";
  f.EndWrite();
  EXPECT_EQ(f.GetLength(), 4u << 20);
  EXPECT_EQ(f.GetCheckSum(0, f.GetLength()), (4u << 20) * 0x5Au);
}

TEST(ZFile, ASecondWriteKeepsOnlyWhatItWrote) {
  vtest::TempDir dir;
  ZFile f;
  f.WriteString("abcdefghij");
  f.EndWrite();
  // EndWrite has put the cursor at 0, so this overwrites the first three of the ten old bytes, and
  // the next EndWrite drops the other seven.
  f.WriteString("xyz");
  f.EndWrite();
  // The cursor is at 0 after the first EndWrite. A second one with no write in between must not
  // cut the file there, so the length stays 3.
  f.EndWrite();
  EXPECT_EQ(f.GetLength(), 3u);
  EXPECT_TRUE(f.WriteFile((dir / "x.bin").c_str()));
  EXPECT_EQ(vtest::ReadWholeFile(dir / "x.bin"), "xyz");

  // Writing past the earlier end brings back zeros, not the old bytes.
  f.SetPos(5);
  f.WriteString("!");
  f.EndWrite();
  f.WriteFile((dir / "y.bin").c_str());
  EXPECT_EQ(vtest::ReadWholeFile(dir / "y.bin"), std::string("xyz\0\0!", 6));

  // EndWrite on a read file changes nothing but the cursor.
  ZFile r;
  Load(r, dir, "y.bin", "hello");
  r.SetPos(2);
  r.EndWrite();
  EXPECT_EQ(r.GetLength(), 5u);
  EXPECT_EQ(r.GetCurrentPos(), 0u);
}

TEST(ZFile, WriteStringFormatsAnyLength) {
  // WriteString ends its lines as the platform's text files do (Win32
  // "\r\n", POSIX "\n"); WriteRawString writes them as they are.
  const std::string lineEnd = vtest::NativeText("\n");
  ZFile f;
  EXPECT_TRUE(f.WriteString("a\nb"));
  // Two letters and the line end make 3 bytes on POSIX and 4 on Win32. The raw string below adds 3
  // on both.
  EXPECT_EQ(f.GetCurrentPos(), 2u + lineEnd.size());
  EXPECT_TRUE(f.WriteRawString("a\nb"));
  EXPECT_EQ(f.GetCurrentPos(), 5u + lineEnd.size());
  // The formatted result is longer than the first write buffer of 1024 bytes and must still arrive
  // whole.
  std::string big(5000, 'k');
  EXPECT_TRUE(f.WriteString("%s", big.c_str()));
  EXPECT_EQ(f.GetCurrentPos(), 5005u + lineEnd.size());
  EXPECT_TRUE(f.WriteString("<%d:%s>", 42, "v"));
  f.EndWrite();
  EXPECT_EQ(f.GetLength(), 5011u + lineEnd.size());
  std::string all(reinterpret_cast<char*>(f.GetData()), f.GetLength());
  EXPECT_EQ(all, "a" + lineEnd + "ba\nb" + big + "<42:v>");
}

TEST(ZFile, WriteFromAnInvalidSourceLeavesZerosAndFails) {
  vtest::TempDir dir;
  ZFile f;
  EXPECT_TRUE(f.WriteFrom("ab", 2));
  EXPECT_TRUE(f.WriteFrom(nullptr, 0));
  // The call fails, but four zero bytes are still written and the cursor moves over them, so the
  // file is 6 bytes long. Null with length 0, as above, writes nothing and succeeds.
  EXPECT_FALSE(f.WriteFrom(nullptr, 4));
  f.EndWrite();
  EXPECT_TRUE(f.WriteFile((dir / "z.bin").c_str()));
  EXPECT_EQ(vtest::ReadWholeFile(dir / "z.bin"), std::string("ab\0\0\0\0", 6));
}

TEST(ZFile, WriteFromItsOwnBufferSurvivesAGrowth) {
  ZFile f;
  std::string block(1000, 'q');
  f.WriteFrom(block.data(), 1000);
  // The source lies in the buffer that has to grow from 1024 bytes to hold 2000. The growth may
  // move that block, so the bytes must be copied from memory that is still valid.
  f.WriteFrom(f.GetData(), 1000);  // needs a bigger buffer
  f.EndWrite();
  ASSERT_EQ(f.GetLength(), 2000u);
  EXPECT_EQ(f.GetCheckSum(0, 2000), 2000u * 'q');
}

TEST(ZFile, IncludeFileAppendsAnotherFile) {
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "part.bin", "PART");
  ZFile f;
  f.WriteString("<");
  EXPECT_TRUE(f.IncludeFile((dir / "part.bin").c_str()));
  CaptureStderr();
  // The failed include is reported and adds nothing: in the final text ">" follows "PART"
  // directly.
  EXPECT_FALSE(f.IncludeFile((dir / "none.bin").c_str()));
  EXPECT_NE(GetCapturedStderr().find("Can't open file"), std::string::npos);
  f.WriteString(">");
  f.EndWrite();
  EXPECT_EQ(std::string(reinterpret_cast<char*>(f.GetData()), f.GetLength()), "<PART>");
}

TEST(ZFile, RequiresBytesAndCompareFiles) {
  ZFile a, b;
  CaptureStdout();
  CaptureStderr();
  // Asking for no bytes returns 0 and prints nothing, so 0 alone is not a sign of failure.
  EXPECT_EQ(a.RequiresBytes(0), 0u);
  EXPECT_EQ(GetCapturedStdout() + GetCapturedStderr(), "");
  EXPECT_EQ(a.RequiresBytes(8), 8u);
  // The length is exactly the 8 bytes asked for, not rounded up as for a write, and the bytes are
  // zero.
  EXPECT_EQ(a.GetLength(), 8u);
  EXPECT_EQ(a.GetCheckSum(0, 8), 0u);
  b.WritePadding(0, 8);
  b.EndWrite();
  // The comparison must cover the whole content wherever the cursor stands, and it leaves this one
  // at 0.
  a.SetPos(3);
  EXPECT_TRUE(ZFile::CompareFiles(&a, &b));
  EXPECT_EQ(a.GetCurrentPos(), 0u);
  // Overwrites the last byte, so the cursor ends at 8 and EndWrite keeps the length. The two files
  // then differ in content alone.
  b.SetPos(7);
  b.WriteFrom("\x01", 1);
  b.EndWrite();
  EXPECT_FALSE(ZFile::CompareFiles(&a, &b)) << "length 8 against 8 with another last byte";
  EXPECT_FALSE(ZFile::CompareFiles(&a, nullptr));
}

TEST(ZFile, WriteFileFailsQuietlyWithoutAPathOrPlace) {
  vtest::TempDir dir;
  ZFile f;
  f.WriteString("x");
  // The content is complete, so the two failures below come from the path alone.
  f.EndWrite();
  EXPECT_FALSE(f.WriteFile(nullptr));
  EXPECT_FALSE(f.WriteFile((dir / "no/such/dir/x.bin").c_str()));
  // An empty buffer writes an empty file.
  ZFile empty;
  EXPECT_TRUE(empty.WriteFile((dir / "e.bin").c_str()));
  EXPECT_TRUE(vtest::FileExists(dir / "e.bin"));
  EXPECT_EQ(vtest::ReadWholeFile(dir / "e.bin"), "");
}

TEST(ZFile, TheByteTraceListsEveryRead) {
  vtest::TempDir dir;
  vtest::ScopedChdir here(dir.path());
  // The trace goes to trace/zfile.log below the working directory, so the directory is made before
  // logging is turned on.
  std::filesystem::create_directories("trace");
  vtest::WriteWholeFile("data.bin", "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  ZFile::Logging(true);
  {
    ZFile f;
    ASSERT_TRUE(f.ReadFile("data.bin", true));
    uint8_t bytes[20];
    f.ReadByte(bytes);
    f.ReadInto(bytes, 0);
    // The three reads give the three forms of entry: one byte on a single line, none, and a dump
    // of 16 bytes a row. The first read took A (41), so the dump starts with B (42), and its
    // second row, at hexadecimal offset 10, holds the last 4 of the 20.
    f.ReadInto(bytes, 20);
  }
  // The trace is closed before its file is read back below, and after the block has ended the
  // ZFile that wrote to it.
  ZFile::CloseTrace();
  // Logging is a setting of the class, so it is turned off again to keep the reads of other tests
  // out of a trace.
  ZFile::Logging(false);
  // A text file, with the platform's line ends.
  std::string trace = vtest::ReadWholeFile("trace/zfile.log");
  EXPECT_NE(trace.find(vtest::NativeText("[data]:Reading 0001 octet: 41\n[data]:Reading no octet.\n")),
            std::string::npos);
  EXPECT_NE(trace.find(vtest::NativeText("[data]:Reading 0020 octets:\n[data]:00000000: 42 43 44 45 46 47 48 49 "
                                         "4A 4B 4C 4D 4E 4F 50 51 \n[data]:00000010: 52 53 54 55 \n\n")),
            std::string::npos);
  EXPECT_NE(trace.find(vtest::NativeText("\n\nTotal bytes read: ")), std::string::npos);
}

}  // namespace
