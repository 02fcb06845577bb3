// The platform layer in the form of the build it is compiled in. Where the
// platforms differ, each expectation says which one it holds for: "POSIX"
// for the Linux build, "Win32" for the Windows build (run under wine).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ZBoundLibrary.h"
#include "platform/ZPlatform.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#ifdef _WIN32
#include <windows.h>
// windows.h maps these to their ANSI functions; here they are the layer's.
#undef CreateDirectory
#undef RemoveDirectory
#undef DeleteFile
extern "C" {
#include <lauxlib.h>
}
#else
#include <fcntl.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace {

// The colours of the system, as callers give them (ANSI numbering), and the
// console attributes the native forms set for them.
TEST(PlatformConsole, TheSystemColoursHaveTheirConsoleAttributes) {
  struct Case {
    int a, f, b;  // as the callers give it
    int consoleFg, consoleBg;
  } cases[] = {
      {0, 7, 0, 7, 0},   {1, 3, 1, 14, 4},  {1, 7, 0, 15, 0}, {1, 2, 0, 10, 0}, {1, 1, 0, 12, 0},
      {1, 3, 0, 14, 0},  {1, 6, 0, 11, 0},  {1, 5, 0, 13, 0}, {1, 4, 6, 1, 11}, {1, 3, 2, 14, 2},
      {1, 3, 5, 14, 5},  {1, 1, 3, 12, 14}, {1, 7, 4, 7, 1},  {1, 7, 2, 15, 2}, {1, 4, 0, 9, 0},
      {1, 5, 4, 13, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZPlatform::ConsoleAttributeOf(c.a, c.f, c.b), c.consoleFg | c.consoleBg << 4)
        << c.a << "," << c.f << "," << c.b;
  }
}

TEST(PlatformText, LineEndAndPaths) {
#ifdef _WIN32
  // Win32: "\r\n", and a name is used as written.
  EXPECT_STREQ(ZPlatform::NativeLineEnd(), "\r\n");
  EXPECT_EQ(ZPlatform::NativePath("out\\data/x.bmp"), "out\\data/x.bmp");
#else
  // POSIX: "\n", and '\' separators become '/'.
  EXPECT_STREQ(ZPlatform::NativeLineEnd(), "\n");
  EXPECT_EQ(ZPlatform::NativePath("out\\data/x.bmp"), "out/data/x.bmp");
#endif
  EXPECT_EQ(ZPlatform::NativePath(nullptr), "");
}

// The listing matches as the native search does (Win32: FindFirstFileA
// itself; POSIX: our matcher over readdir), without "." and "..".
TEST(PlatformDirectory, TheListingMatchesWithoutCaseAndDropsTheDotEntries) {
  vtest::TempDir dir;
  for (const char* name : {"a.bmp", "noext", "Long Name.Txt"}) vtest::WriteWholeFile(dir / name, "x");
  std::string error;
  ASSERT_TRUE(ZPlatform::CreateDirectories(dir / "sub", &error)) << error;
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  } cases[] = {
      {"*.*", {"Long Name.Txt", "a.bmp", "noext", "sub"}},
      {"*.BMP", {"a.bmp"}},
      {"?OEXT", {"noext"}},
      {"long*.txt", {"Long Name.Txt"}},
      {"*.wav", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    ASSERT_TRUE(ZPlatform::ListMatchingNames(c.pattern, &names, &error, dir.path())) << c.pattern << error;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.names) << c.pattern;
  }
  std::vector<std::string> names = {"stale"};
  EXPECT_TRUE(ZPlatform::ListMatchingNames("*.*", &names, &error, dir / "sub"));
  EXPECT_TRUE(names.empty());
  error.clear();
  EXPECT_FALSE(ZPlatform::ListMatchingNames("*.*", &names, &error, dir / "nodir"));
  EXPECT_FALSE(error.empty());
}

// The directories of a name, in the order they are made: its root is no
// directory of ours, with POSIX or Windows names on either platform.
TEST(PlatformDirectory, TheDirectoriesOfANameBelowItsRoot) {
  struct Case {
    bool windows;
    const char* path;
    std::vector<std::string> prefixes;
  } cases[] = {
      {false, "a b/c/d", {"a b", "a b/c", "a b/c/d"}},
      {false, "/tmp//x/", {"/tmp", "/tmp//x"}},
      {false, "/", {}},
      {false, "C:rel\\sub", {"C:rel\\sub"}},
      {true, "rel/sub\\x", {"rel", "rel/sub", "rel/sub\\x"}},
      {true, "Z:rel", {"Z:rel"}},
      {true, "C:rel\\sub/", {"C:rel", "C:rel\\sub"}},
      {true, "C:\\out/data\\", {"C:\\out", "C:\\out/data"}},
      {true, "C:", {}},
      {true, "\\top\\d", {"\\top", "\\top\\d"}},
      {true, "\\\\server\\share\\a/b", {"\\\\server\\share\\a", "\\\\server\\share\\a/b"}},
      {true, "\\\\?\\C:\\long\\name/x", {"\\\\?\\C:\\long", "\\\\?\\C:\\long\\name", "\\\\?\\C:\\long\\name\\x"}},
      {true, "\\\\?\\UNC\\server\\share\\d", {"\\\\?\\UNC\\server\\share\\d"}},
      {true, "\\\\?\\C:\\", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZPlatform::DirectoryPrefixes(c.path, c.windows), c.prefixes) << c.path << " windows " << c.windows;
  }
}

TEST(PlatformDirectory, EachDirectoryIsMadeInTurnAndAFailureNamesIt) {
  vtest::TempDir dir;
  std::string error;
  ASSERT_TRUE(ZPlatform::CreateDirectories(dir / "a b/c/d", &error)) << error;
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a b/c/d"));
  EXPECT_TRUE(ZPlatform::CreateDirectories(dir / "a b/c/d/", &error)) << error;  // already there
  vtest::WriteWholeFile(dir / "plain", "x");
  struct Case {
    std::string path, failing;
  } cases[] = {
      {dir / "plain", dir / "plain"},
      {dir / "plain/sub/deeper", dir / "plain"},
      {dir / "a b/plain2/x", ""},
  };
  vtest::WriteWholeFile(dir / "a b/plain2", "y");
  cases[2].failing = dir / "a b/plain2";
  for (const Case& c : cases) {
    error.clear();
    EXPECT_FALSE(ZPlatform::CreateDirectories(c.path, &error)) << c.path;
    EXPECT_EQ(error.rfind(c.failing + ": ", 0), 0u) << error;
    EXPECT_GT(error.size(), c.failing.size() + 2) << error;
  }
  EXPECT_EQ(vtest::ReadWholeFile(dir / "plain"), "x");
}

// A directory name longer than the 260 characters of Windows' old limit is
// the current directory as it is, not an empty one.
TEST(PlatformDirectory, ALongCurrentDirectoryIsGivenWhole) {
  vtest::TempDir dir;
  std::string deep = dir.path();
  for (int i = 0; deep.size() <= 300; i++) deep += "/directory" + std::to_string(i);
  std::string error;
#ifdef _WIN32
  // Win32: only a "\\?\" name is made past the old limit.
  ASSERT_TRUE(ZPlatform::CreateDirectories("\\\\?\\" + deep, &error)) << error;
#else
  ASSERT_TRUE(ZPlatform::CreateDirectories(deep, &error)) << error;
#endif
  std::string before;
  ASSERT_TRUE(ZPlatform::GetCurrentDir(&before));
  ASSERT_TRUE(ZPlatform::SetCurrentDir(deep.c_str()));
  std::string current;
  const bool got = ZPlatform::GetCurrentDir(&current);
  ASSERT_TRUE(ZPlatform::SetCurrentDir(before.c_str()));
  ASSERT_TRUE(got);
  EXPECT_GT(current.size(), 260u);
  EXPECT_TRUE(std::filesystem::equivalent(current, deep)) << current;
}

#ifdef _WIN32
// Win32: a drive-relative name ("C:rel", the drive's current directory) and a
// "\\?\" name are made as the system reads them.
TEST(PlatformDirectory, DriveRelativeAndVerbatimNamesAreMade) {
  vtest::TempDir dir;
  vtest::ScopedChdir here(dir.path());
  std::string cwd, error;
  ASSERT_TRUE(ZPlatform::GetCurrentDir(&cwd));
  ASSERT_GT(cwd.size(), 2u);
  ASSERT_EQ(cwd[1], ':') << cwd;
  const std::string drive = cwd.substr(0, 2);
  struct Case {
    std::string name, made;
  } cases[] = {
      {drive + "rel", "rel"},
      {drive + "rel\\sub/deeper", "rel/sub/deeper"},
      {"\\\\?\\" + cwd + "\\long/name\\x", "long/name/x"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(ZPlatform::CreateDirectories(c.name, &error)) << c.name << ": " << error;
    EXPECT_TRUE(std::filesystem::is_directory(dir / c.made)) << c.name;
  }
}
#endif

TEST(PlatformFiles, CommandsFailWithTheSystemsReason) {
  vtest::TempDir dir;
  std::string error;
  EXPECT_FALSE(ZPlatform::DeleteFile(dir / "none.txt", &error));
  EXPECT_FALSE(error.empty());
  error.clear();
  EXPECT_FALSE(ZPlatform::CreateDirectories("", &error));
  EXPECT_FALSE(error.empty());
  vtest::WriteWholeFile(dir / "plain", "x");
  error.clear();
  EXPECT_FALSE(ZPlatform::CreateDirectories(dir / "plain", &error));
  EXPECT_FALSE(error.empty());
  vtest::WriteWholeFile(dir / "other", "y");
  error.clear();
  EXPECT_FALSE(ZPlatform::RenameFile(dir / "plain", dir / "other", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(vtest::ReadWholeFile(dir / "other"), "y");
}

// The names Windows takes for a device wherever they stand, with or
// without an extension; the same answer in every build.
TEST(PlatformNames, TheReservedDeviceNames) {
  const struct {
    const char* name;
    bool device;
  } cases[] = {
      {"CON", true},         {"con", true},           {"CONIN$", true},     {"conout$", true},
      {"NUL", true},         {"nul.txt", true},       {"AUX.tar.gz", true}, {"PRN", true},
      {"COM1", true},        {"lpt9.dat", true},      {"COM0", true},       {"NUL ", true},
      {"NUL .txt", true},    {"out\\sub/CON", true},  {"C:\\x\\com3.x", true},
      {"COM\xB9", true},     {"LPT\xB2.bin", true},   {"CON.", true},
      {"CONX", false},       {"CONSOLE", false},      {"COM10", false},     {"COM", false},
      {"NULL", false},       {"xNUL", false},         {"CON\\file", false}, {"", false},
      {".nul", false},       {"AUX_", false},         {"LPTA", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ZPlatform::IsReservedDeviceName(c.name), c.device) << c.name;
}

// A reparse point is a link for a write when it is a symbolic link or a
// junction; any other tag (a cloud placeholder, a deduplicated file) is a
// plain file. Recorded attributes and tags, as the system reports them.
TEST(PlatformNames, OnlyLinkReparsePointsAreLinks) {
  const unsigned long kReparsePoint = 0x400, kDirectory = 0x10, kArchive = 0x20;
  const struct {
    unsigned long attributes, tag;
    bool link;
  } cases[] = {
      {kReparsePoint | kArchive, 0xA000000C, true},    // a symbolic link to a file
      {kReparsePoint | kDirectory, 0xA000000C, true},  // a symbolic link to a directory
      {kReparsePoint | kDirectory, 0xA0000003, true},  // a junction
      {kReparsePoint | kArchive, 0x9000001A, false},   // a cloud files placeholder
      {kReparsePoint | kArchive, 0x80000013, false},   // a deduplicated file
      {kReparsePoint | kArchive, 0x8000001B, false},   // an application execution alias
      {kArchive, 0xA000000C, false},                   // a tag without the attribute: no reparse point
      {kDirectory, 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZPlatform::ReparsePointIsLink(c.attributes, c.tag), c.link) << std::hex << c.attributes << " " << c.tag;
  }
}

// A directory held open: the directories and files of one name in it are
// made and written through it.
TEST(PlatformTree, NamesAreMadeAndWrittenThroughADirectoryHeldOpen) {
  vtest::TempDir dir;
  std::string error;
  ZPlatform::tDirectory root, sub;
  ASSERT_EQ(ZPlatform::OpenDirectory(dir / "made/root", true, &root, &error), ZPlatform::tOpenDirectory::kOpened)
      << error;
  EXPECT_EQ(ZPlatform::OpenDirectoryIn(root, "sub", false, &sub, &error), ZPlatform::tOpenDirectory::kMissing);
  ASSERT_EQ(ZPlatform::MakeDirectoryIn(root, "sub", &error), ZPlatform::tOpenDirectory::kOpened) << error;
  EXPECT_EQ(ZPlatform::MakeDirectoryIn(root, "sub", &error), ZPlatform::tOpenDirectory::kOpened) << error;
  ASSERT_EQ(ZPlatform::OpenDirectoryIn(root, "sub", false, &sub, &error), ZPlatform::tOpenDirectory::kOpened) << error;
  // A new file, then the same name replaced whole.
  const ZPlatform::tNewFileWrite made = ZPlatform::WriteNewFile(sub, "a.bin", "first", 5, &error);
  if (made != ZPlatform::tNewFileWrite::kWritten) {
    ASSERT_EQ(made, ZPlatform::tNewFileWrite::kNotDone) << error;
    ASSERT_TRUE(ZPlatform::WriteWholeFile(sub, "a.bin", "first", 5, &error)) << error;
  }
  EXPECT_EQ(ZPlatform::WriteNewFile(sub, "a.bin", "again", 5, &error), ZPlatform::tNewFileWrite::kNotDone);
  ASSERT_TRUE(ZPlatform::WriteWholeFile(sub, "a.bin", "second", 6, &error)) << error;
  EXPECT_EQ(vtest::ReadWholeFile(dir / "made/root/sub/a.bin"), "second");
  bool link = true;
  EXPECT_EQ(ZPlatform::EntryKind(sub, "a.bin", &link), ZPlatform::tFileKind::kRegular);
  EXPECT_FALSE(link);
  EXPECT_EQ(ZPlatform::EntryKind(root, "sub", &link), ZPlatform::tFileKind::kDirectory);
  EXPECT_EQ(ZPlatform::EntryKind(root, "none", &link), ZPlatform::tFileKind::kMissing);
  ZPlatform::tDirectory file;
  EXPECT_EQ(ZPlatform::OpenDirectoryIn(sub, "a.bin", false, &file, &error), ZPlatform::tOpenDirectory::kNotADirectory);
  // A second name keeps the old file while the name is replaced; renamed
  // back, it is the file again.
  std::string aside;
  ASSERT_TRUE(ZPlatform::LinkAside(sub, "a.bin", &aside, &error)) << error;
  EXPECT_EQ(aside.rfind(".a.bin.", 0), 0u) << aside;
  ASSERT_TRUE(ZPlatform::WriteWholeFile(sub, "a.bin", "third", 5, &error)) << error;
  EXPECT_EQ(vtest::ReadWholeFile(dir / "made/root/sub/" + aside), "second");
  ASSERT_TRUE(ZPlatform::RenameIn(sub, aside, "a.bin", &error)) << error;
  EXPECT_EQ(vtest::ReadWholeFile(dir / "made/root/sub/a.bin"), "second");
  ASSERT_TRUE(ZPlatform::RemoveIn(sub, "a.bin", &error)) << error;
  EXPECT_TRUE(std::filesystem::is_empty(dir / "made/root/sub"));
  // Of the names asked about, those that are no directory now.
  vtest::WriteWholeFile(dir / "made/root/plain", "x");
  const auto others = ZPlatform::NotDirectoriesIn(root, {"sub", "plain", "gone"});
  const std::vector<std::pair<std::string, bool>> expected = {{"plain", false}, {"gone", false}};
  EXPECT_EQ(others, expected);
  ZPlatform::CloseDirectory(&sub);
  ZPlatform::CloseDirectory(&root);
  EXPECT_EQ(ZPlatform::OpenDirectory(dir / "none", false, &root, &error), ZPlatform::tOpenDirectory::kMissing);
  EXPECT_FALSE(error.empty());
}

#ifndef _WIN32
// POSIX: a link at a name of a directory held open is met, and nothing is
// made, opened or written through it, whether it leads to a directory, a
// file or nowhere. The root itself is opened as named, its links followed.
TEST(PlatformTree, ALinkInADirectoryHeldOpenIsNeverFollowed) {
  vtest::TempDir dir;
  std::filesystem::create_directories(dir / "tree");
  std::filesystem::create_directories(dir / "elsewhere");
  vtest::WriteWholeFile(dir / "victim", "keep");
  std::filesystem::create_symlink(dir / "elsewhere", dir / "tree/todir");
  std::filesystem::create_symlink(dir / "victim", dir / "tree/tofile");
  std::filesystem::create_symlink(dir / "elsewhere/none", dir / "tree/nowhere");
  std::filesystem::create_symlink("tree", dir / "named");
  std::string error;
  ZPlatform::tDirectory root, sub;
  ASSERT_EQ(ZPlatform::OpenDirectory(dir / "named", false, &root, &error), ZPlatform::tOpenDirectory::kOpened) << error;
  for (const char* name : {"todir", "tofile", "nowhere"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ZPlatform::OpenDirectoryIn(root, name, false, &sub, &error), ZPlatform::tOpenDirectory::kLink);
    EXPECT_EQ(error, "it is a symbolic link");
    EXPECT_EQ(ZPlatform::OpenDirectoryIn(root, name, true, &sub, &error), ZPlatform::tOpenDirectory::kLink);
    EXPECT_EQ(ZPlatform::MakeDirectoryIn(root, name, &error), ZPlatform::tOpenDirectory::kLink);
    bool link = false;
    EXPECT_EQ(ZPlatform::EntryKind(root, name, &link), ZPlatform::tFileKind::kOther);
    EXPECT_TRUE(link);
    EXPECT_EQ(ZPlatform::WriteNewFile(root, name, "new", 3, &error), ZPlatform::tNewFileWrite::kNotDone);
    EXPECT_FALSE(ZPlatform::WriteWholeFile(root, name, "new", 3, &error));
    EXPECT_EQ(error, "it is a symbolic link");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / ("tree/" + std::string(name))));
  }
  const auto others = ZPlatform::NotDirectoriesIn(root, {"todir", "nowhere"});
  const std::vector<std::pair<std::string, bool>> expected = {{"todir", true}, {"nowhere", true}};
  EXPECT_EQ(others.size(), 2u);
  for (const auto& other : expected) EXPECT_NE(std::find(others.begin(), others.end(), other), others.end());
  ZPlatform::CloseDirectory(&root);
  EXPECT_EQ(vtest::ReadWholeFile(dir / "victim"), "keep");
  EXPECT_TRUE(std::filesystem::is_empty(dir / "elsewhere"));
}
#endif

#ifdef _WIN32
// Win32: a device name is refused by its kind before anything is made, as a
// tree's root or as a name in it, and a name is a device wherever it is.
TEST(PlatformTree, ADeviceNameIsRefusedByItsKindBeforeAnythingIsMade) {
  vtest::TempDir dir;
  vtest::ScopedChdir here(dir.path());
  std::string error;
  ZPlatform::tDirectory root, sub;
  for (const char* name : {"CON", "conout$", "NUL.txt", "sub\\COM1", "AUX\\deeper"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ZPlatform::OpenDirectory(name, true, &root, &error), ZPlatform::tOpenDirectory::kNotADirectory);
    EXPECT_EQ(error, "it is a device, not a directory");
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  ASSERT_EQ(ZPlatform::OpenDirectory(".", false, &root, &error), ZPlatform::tOpenDirectory::kOpened) << error;
  EXPECT_EQ(ZPlatform::MakeDirectoryIn(root, "CONIN$", &error), ZPlatform::tOpenDirectory::kNotADirectory);
  EXPECT_EQ(ZPlatform::OpenDirectoryIn(root, "prn.dat", true, &sub, &error), ZPlatform::tOpenDirectory::kNotADirectory);
  bool link = false;
  EXPECT_EQ(ZPlatform::EntryKind(root, "NUL", &link), ZPlatform::tFileKind::kDevice);
  EXPECT_EQ(ZPlatform::FileKind("CON"), ZPlatform::tFileKind::kDevice);
  EXPECT_EQ(ZPlatform::FileKind("out\\nul.txt"), ZPlatform::tFileKind::kDevice);
  ZPlatform::CloseDirectory(&root);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// Win32: a tree's root is held by its whole "\\?\" name, so that a relative
// name deeper than 260 characters, and a "\\?\" name, are made and written
// into, names joined with '\'.
TEST(PlatformTree, ADeepRelativeRootAndAVerbatimRootAreWrittenInto) {
  vtest::TempDir dir;
  vtest::ScopedChdir here(dir.path());
  std::string deep = "d";
  for (int i = 0; deep.size() <= 300; i++) deep += "/directory" + std::to_string(i);
  std::string cwd, error;
  ASSERT_TRUE(ZPlatform::GetCurrentDir(&cwd));
  for (const std::string& name : {deep, "\\\\?\\" + cwd + "\\verbatim/o"}) {
    SCOPED_TRACE(name);
    ZPlatform::tDirectory root, sub;
    ASSERT_EQ(ZPlatform::OpenDirectory(name, true, &root, &error), ZPlatform::tOpenDirectory::kOpened) << error;
    EXPECT_EQ(root.name.rfind("\\\\?\\", 0), 0u) << root.name;
    EXPECT_EQ(root.name.find('/'), std::string::npos) << root.name;
    ASSERT_EQ(ZPlatform::OpenDirectoryIn(root, "data", true, &sub, &error), ZPlatform::tOpenDirectory::kOpened) << error;
    ASSERT_TRUE(ZPlatform::WriteWholeFile(sub, "x.bin", "bytes", 5, &error)) << error;
    ZPlatform::CloseDirectory(&sub);
    ZPlatform::CloseDirectory(&root);
  }
  EXPECT_EQ(vtest::ReadWholeFile(dir / "verbatim/o/data/x.bin"), "bytes");
  std::string verbatim = "\\\\?\\" + cwd + "\\" + deep + "\\data\\x.bin";
  for (char& c : verbatim) {
    if (c == '/') c = '\\';
  }
  EXPECT_EQ(vtest::ReadWholeFile(verbatim), "bytes");
}
#endif

std::atomic<int> gSeen{0};
std::atomic<bool> gWasCurrent{false};
std::atomic<void*> gRunning{nullptr};

void* Note(void* argument) {
  gSeen = *static_cast<int*>(argument);
  return nullptr;
}

// Win32: CreateThread and WaitForSingleObject; POSIX: pthread_create and
// pthread_join.
TEST(PlatformThreads, AThreadRunsTheFunctionWithItsArgumentAndIsJoined) {
  static int argument = 42;
  void* thread = ZPlatform::StartThread(Note, &argument);
  ASSERT_NE(thread, nullptr);
  EXPECT_FALSE(ZPlatform::IsCurrentThread(thread));
  EXPECT_FALSE(ZPlatform::IsCurrentThread(nullptr));
  ZPlatform::JoinThread(thread);
  EXPECT_EQ(gSeen, 42);
}

// Reads the thread's own handle once the starter has stored it, then joins
// itself, which only releases the handle.
void* JoinItself(void*) {
  while (gRunning == nullptr) std::this_thread::yield();
  gWasCurrent = ZPlatform::IsCurrentThread(gRunning.load());
  ZPlatform::JoinThread(gRunning.load());
  gSeen = 7;
  return nullptr;
}

TEST(PlatformThreads, AThreadThatJoinsItselfRunsOnDetached) {
  gSeen = 0;
  void* thread = ZPlatform::StartThread(JoinItself, nullptr);
  ASSERT_NE(thread, nullptr);
  gRunning = thread;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (gSeen != 7 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(gSeen, 7);
  EXPECT_TRUE(gWasCurrent);
}

// Standard input replaced by a pipe that the test writes; the old one comes
// back at the end.
class StandardInputPipe {
 public:
  StandardInputPipe() {
#ifdef _WIN32
    saved_ = GetStdHandle(STD_INPUT_HANDLE);
    HANDLE readEnd = nullptr;
    ok_ = CreatePipe(&readEnd, &writeEnd_, nullptr, 0) && SetStdHandle(STD_INPUT_HANDLE, readEnd);
    readEnd_ = readEnd;
#else
    saved_ = dup(0);
    int ends[2];
    ok_ = pipe(ends) == 0 && dup2(ends[0], 0) == 0;
    close(ends[0]);
    writeEnd_ = ends[1];
#endif
  }
  ~StandardInputPipe() {
#ifdef _WIN32
    SetStdHandle(STD_INPUT_HANDLE, saved_);
    CloseHandle(readEnd_);
    if (writeEnd_ != nullptr) CloseHandle(writeEnd_);
#else
    dup2(saved_, 0);
    close(saved_);
    if (writeEnd_ >= 0) close(writeEnd_);
#endif
  }
  bool ok() const { return ok_; }
  void Write(const std::string& bytes) {
#ifdef _WIN32
    DWORD n = 0;
    WriteFile(writeEnd_, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
#else
    EXPECT_EQ(write(writeEnd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
#endif
  }
  void CloseWriteEnd() {
#ifdef _WIN32
    CloseHandle(writeEnd_);
    writeEnd_ = nullptr;
#else
    close(writeEnd_);
    writeEnd_ = -1;
#endif
  }

 private:
  bool ok_ = false;
#ifdef _WIN32
  HANDLE saved_ = nullptr;
  HANDLE readEnd_ = nullptr;
  HANDLE writeEnd_ = nullptr;
#else
  int saved_ = -1;
  int writeEnd_ = -1;
#endif
};

struct tRead {
  void* wake;
  long result;
  char bytes[16];
};

void* ReadWithWake(void* argument) {
  tRead* read = static_cast<tRead*>(argument);
  read->result = ZPlatform::ReadStandardInput(read->bytes, sizeof(read->bytes), read->wake);
  return nullptr;
}

// A reader waiting on an input where nothing comes is ended by its wake;
// with the wake not signalled, what comes is read, and the end is the end.
TEST(PlatformInput, AWakeEndsAWaitForStandardInputAndNothingElse) {
  StandardInputPipe input;
  ASSERT_TRUE(input.ok());
  void* wake = ZPlatform::OpenInputWake();
  ASSERT_NE(wake, nullptr);
  tRead read{wake, 0, {}};
  void* reader = ZPlatform::StartThread(ReadWithWake, &read);
  ASSERT_NE(reader, nullptr);
  ZPlatform::SignalInputWake(wake);
  ZPlatform::JoinThread(reader);
  EXPECT_EQ(read.result, ZPlatform::kInputWoken);
  // Signalled for good: input there or not, the read ends at once.
  input.Write("abc");
  EXPECT_EQ(ZPlatform::ReadStandardInput(read.bytes, sizeof(read.bytes), wake), ZPlatform::kInputWoken);
  ZPlatform::CloseInputWake(wake);

  void* quiet = ZPlatform::OpenInputWake();
  ASSERT_NE(quiet, nullptr);
  ASSERT_EQ(ZPlatform::ReadStandardInput(read.bytes, sizeof(read.bytes), quiet), 3);
  EXPECT_EQ(std::string(read.bytes, 3), "abc");
  input.CloseWriteEnd();
  EXPECT_EQ(ZPlatform::ReadStandardInput(read.bytes, sizeof(read.bytes), quiet), 0);
  ZPlatform::CloseInputWake(quiet);
}

TEST(PlatformTime, SleepAndTheTickCounter) {
  const unsigned long before = ZPlatform::TickCount();
  const auto start = std::chrono::steady_clock::now();
  ZPlatform::SleepMillis(50);
  const auto slept = std::chrono::steady_clock::now() - start;
  const unsigned long after = ZPlatform::TickCount();
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(slept).count(), 45);
#ifdef _WIN32
  // Win32: GetTickCount counts milliseconds, in steps of 10 to 16.
  EXPECT_GE(after - before, 30u);
  EXPECT_LT(after - before, 60000u);
#else
  // POSIX: there is no tick counter; every reading is 0.
  EXPECT_EQ(before, 0u);
  EXPECT_EQ(after, 0u);
#endif
}

TEST(PlatformSystem, TheOperatingSystemsName) {
  for (const char* label : {"MinGW32/Win", "Windows"}) {
    const std::string name = ZPlatform::OperatingSystemName(label);
#ifdef _WIN32
    // Win32: the caller's label and GetVersionExA's numbers and service pack.
    OSVERSIONINFOA info;
    std::memset(&info, 0, sizeof(info));
    info.dwOSVersionInfoSize = sizeof(info);
    ASSERT_TRUE(GetVersionExA(&info));
    char expected[256];
    std::snprintf(expected, sizeof(expected), "%s %lu.%lu.%lu %s", label, info.dwMajorVersion, info.dwMinorVersion,
                  info.dwBuildNumber, info.szCSDVersion);
    EXPECT_EQ(name, expected);
#else
    // POSIX: uname's system name and release; the label is Windows' alone.
    EXPECT_EQ(name.rfind("Linux ", 0), 0u) << name;
#endif
  }
}

TEST(PlatformLibraries, ALibraryOpensAndAMissingOneIsNamed) {
#ifdef _WIN32
  const char* present = "kernel32.dll";
  const char* function = "GetTickCount";
  const char* missing = "vornak-missing.dll";
#else
  const char* present = "libc.so.6";
  const char* function = "getpid";
  const char* missing = "libvornak-missing.so.0";
#endif
  std::string error;
  void* library = ZPlatform::OpenSharedLibrary(present, &error);
  ASSERT_NE(library, nullptr) << error;
  EXPECT_NE(ZPlatform::SharedLibraryFunction(library, function), nullptr);
  EXPECT_EQ(ZPlatform::SharedLibraryFunction(library, "vornak_no_such_function"), nullptr);
  EXPECT_EQ(ZPlatform::OpenSharedLibrary(missing, &error), nullptr);
  EXPECT_NE(error.find(missing), std::string::npos) << error;

  ZPlatform::BoundLibrary bound(missing);
  EXPECT_STREQ(bound.Error(), "");
  EXPECT_EQ(bound.Function(function), nullptr);
  EXPECT_NE(std::string(bound.Error()).find(missing), std::string::npos) << bound.Error();
  ZPlatform::BoundLibrary found(present);
  EXPECT_NE(found.Function(function), nullptr);
  EXPECT_TRUE(found.Provides({function}));
  EXPECT_FALSE(found.Provides({function, "vornak_no_such_function"}));
  EXPECT_STREQ(found.Error(), "");
}

// The file names of the libraries bound at their first call are the
// platform's, and a bound library takes its name from them.
TEST(PlatformLibraries, TheBoundLibrariesNames) {
  struct Case {
    const char* (*nameOf)();
    const char* win32;
    const char* posix;
  } cases[] = {
      {ZPlatform::SDLLibraryName, "SDL.dll", "libSDL-1.2.so.0"},
      {ZPlatform::LuaLibraryName, "lua51.dll", "liblua5.1.so.0"},
      {ZPlatform::GlutLibraryName, "freeglut.dll", "libglut.so.3.12"},
  };
  for (const Case& c : cases) {
#ifdef _WIN32
    const char* expected = c.win32;
#else
    const char* expected = c.posix;
#endif
    EXPECT_STREQ(c.nameOf(), expected);
    ZPlatform::BoundLibrary bound(c.nameOf);
    EXPECT_STREQ(bound.Name(), expected);
  }
}

TEST(PlatformLibraries, WithoutFreeglutTheOpenGLProbeGivesZeroAndLeavesTheText) {
  // Win32: freeglut.dll is not there (nothing installs it); POSIX: no probe.
  // Not asked for, the probe does not even look.
  for (bool enabled : {false, true}) {
    ZPlatform::EnableOpenGLProbe(enabled);
    char text[ZPlatform::kOpenGLTextSize] = "untouched";
    EXPECT_EQ(ZPlatform::OpenGLVersion(text), 0.0f) << enabled;
    EXPECT_STREQ(text, "untouched") << enabled;
    EXPECT_EQ(ZPlatform::OpenGLVersion(text), 0.0f) << enabled;
  }
  ZPlatform::EnableOpenGLProbe(false);
}

#ifdef _WIN32
// Win32: Lua is bound to lua51.dll at its first call; without it no state
// can be made.
TEST(PlatformLibraries, WithoutLua51NoLuaStateIsMade) { EXPECT_EQ(luaL_newstate(), nullptr); }

// Win32: the colour reaches the console as its attribute (SetConsoleTextAttribute
// on the standard output); output that is no console gets none.
TEST(PlatformConsole, TheColourIsTheConsolesTextAttribute) {
  const HANDLE original = GetStdHandle(STD_OUTPUT_HANDLE);
  const bool ownConsole = AllocConsole() != 0;
  HANDLE buffer = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (buffer == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (ownConsole) FreeConsole();
    // wine makes a console only for a program started on a terminal: the
    // wine checks run this test once more that way, and require it there.
    if (std::getenv("VORNAK_REQUIRE_CONSOLE") != nullptr) FAIL() << "no console: " << error;
    GTEST_SKIP() << "no console can be made here: " << error;
  }
  ASSERT_TRUE(SetStdHandle(STD_OUTPUT_HANDLE, buffer));
  struct Case {
    int attribute, foreground, background;
  } cases[] = {{1, 3, 1}, {0, 7, 0}, {1, 4, 6}, {1, 2, 0}};
  for (const Case& c : cases) {
    ZPlatform::SetConsoleColor(c.attribute, c.foreground, c.background);
    CONSOLE_SCREEN_BUFFER_INFO info;
    ASSERT_TRUE(GetConsoleScreenBufferInfo(buffer, &info));
    EXPECT_EQ(info.wAttributes & 0xFF, ZPlatform::ConsoleAttributeOf(c.attribute, c.foreground, c.background))
        << c.attribute << "," << c.foreground << "," << c.background;
  }
  SetStdHandle(STD_OUTPUT_HANDLE, original);
  CloseHandle(buffer);
  if (ownConsole) FreeConsole();

  // A file as the standard output: nothing is written to it.
  vtest::TempDir dir;
  HANDLE file = CreateFileA((dir / "out.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(SetStdHandle(STD_OUTPUT_HANDLE, file));
  ZPlatform::SetConsoleColor(1, 3, 1);
  SetStdHandle(STD_OUTPUT_HANDLE, original);
  CloseHandle(file);
  EXPECT_EQ(vtest::ReadWholeFile(dir / "out.txt"), "");
}
#endif

#ifndef _WIN32
// A file made as the writer makes its temporary files: named first, made,
// then said to be there (or, with made false, left as if the thread were
// still inside the call that makes it).
void MakeTemporaryFile(const std::string& name, bool made) {
  ZPlatform::BeginTemporaryFile(ZPlatform::CurrentDirectory().handle, name);
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd >= 0) close(fd);
  if (made) ZPlatform::TemporaryFileMade(fd >= 0);
}

// A byte through a pipe, each way, between the test and its child process or
// between two threads.
void Send(int fd) {
  const char byte = 1;
  while (write(fd, &byte, 1) < 0 && errno == EINTR) {
  }
}
void Receive(int fd) {
  char byte = 0;
  while (read(fd, &byte, 1) < 0 && errno == EINTR) {
  }
}

struct tHolder {
  std::string name;
  int ready;  // written once the file is there
  int go;     // read before the file is made; -1: made at once
};

// Holds a temporary file in a thread of its own until the program ends.
void* HoldTemporaryFile(void* argument) {
  const tHolder* holder = static_cast<const tHolder*>(argument);
  if (holder->go >= 0) {
    ZPlatform::BeginTemporaryFile(ZPlatform::CurrentDirectory().handle, holder->name);
    Send(holder->ready);
    Receive(holder->go);
    const int fd = open(holder->name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) close(fd);
    ZPlatform::TemporaryFileMade(fd >= 0);
  } else {
    MakeTemporaryFile(holder->name, true);
    Send(holder->ready);
  }
  for (;;) pause();
}

// Whatever the test was started to ignore.
void AtItsDefaultAction(int signal) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigaction(signal, &byDefault, nullptr);
}

// The status of a child process once it has ended.
int Ended(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Installs the program's handler, as a program does at its start.
void CatchInterrupts() {
  std::string error;
  if (!ZPlatform::EndProgramOnInterrupt(&error)) _exit(4);
}

// POSIX: the signal's handler, on the thread that got the signal, removes the
// temporary file of every thread that made one (its own, another's), a file
// whose name was given up stays, and so does the file of its own thread's
// name that it was still making: that one may be someone else's. The
// program ends by the signal, which a shell reports as 128 + its number.
TEST(PlatformInterrupt, ASignalRemovesTheTemporaryFileOfEveryThreadAndEndsTheProgram) {
  const struct {
    int signal;
    bool ownMade;  // the own thread's file made, or its making under way
  } cases[] = {{SIGINT, true}, {SIGTERM, false}, {SIGHUP, true}};
  for (const auto& c : cases) {
    const int signal = c.signal;
    SCOPED_TRACE(signal);
    vtest::TempDir dir;
    const std::string own = dir / ".own.tmp", other = dir / ".other.tmp", kept = dir / "kept";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      AtItsDefaultAction(signal);
      CatchInterrupts();
      int ready[2];
      if (pipe(ready) != 0) _exit(2);
      tHolder holder = {other, ready[1], -1};
      if (ZPlatform::StartThread(HoldTemporaryFile, &holder) == nullptr) _exit(2);
      Receive(ready[0]);
      MakeTemporaryFile(dir / ".kept.tmp", true);
      if (rename((dir / ".kept.tmp").c_str(), kept.c_str()) != 0) _exit(2);
      ZPlatform::EndTemporaryFile();
      MakeTemporaryFile(own, c.ownMade);
      raise(signal);
      _exit(3);
    }
    const int status = Ended(child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(std::filesystem::exists(own), !c.ownMade);
    EXPECT_FALSE(std::filesystem::exists(other));
    EXPECT_TRUE(std::filesystem::exists(kept));
  }
}

// POSIX: a handler on another thread than the one making its file waits until
// the file is there, then removes it.
TEST(PlatformInterrupt, AFileBeingMadeByAnotherThreadIsRemovedOnceMade) {
  vtest::TempDir dir;
  const std::string name = dir / ".making.tmp";
  int toTest[2], go[2];
  ASSERT_EQ(pipe(toTest), 0);
  ASSERT_EQ(pipe(go), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    AtItsDefaultAction(SIGTERM);
    CatchInterrupts();
    // The thread that holds the file never gets the signal.
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &term, nullptr);
    tHolder holder = {name, toTest[1], go[0]};
    if (ZPlatform::StartThread(HoldTemporaryFile, &holder) == nullptr) _exit(2);
    pthread_sigmask(SIG_UNBLOCK, &term, nullptr);
    for (;;) pause();
  }
  close(toTest[1]);
  close(go[0]);
  // The thread is inside the making of its file; the signal's handler then
  // runs on the main thread, the only one that takes it.
  Receive(toTest[0]);
  ASSERT_EQ(kill(child, SIGTERM), 0);
  Send(go[1]);
  const int status = Ended(child);
  close(toTest[0]);
  close(go[1]);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_FALSE(std::filesystem::exists(name));
}

// POSIX: a file that has one of the names the writer tries for its
// temporary files (another process's, or one left by a killed run) is never
// removed by an interrupt, whenever it comes: the writer marks a name as
// its own only once it made the file, with the interrupts blocked between
// the two. The first name of each write is planted, so that the writer
// meets one at each write; 100 runs, each interrupted after a random number
// of writes.
TEST(PlatformInterrupt, AFileOfATemporaryNameThatWasThereBeforeIsNeverRemoved) {
  std::mt19937 random(std::random_device{}());
  const int kWrites = 40;
  // The file of write i.
  auto target = [](const vtest::TempDir& dir, int i) { return dir / ("out" + std::to_string(i) + ".bin"); };
  for (int run = 0; run < 100; run++) {
    SCOPED_TRACE(run);
    vtest::TempDir dir;
    int toTest[2], go[2];
    ASSERT_EQ(pipe(toTest), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      AtItsDefaultAction(SIGINT);
      CatchInterrupts();
      close(toTest[0]);
      close(go[1]);
      // The counter of the names goes on from this one.
      const std::string probe = ZPlatform::TemporaryNameBeside("probe", 777);
      const unsigned long next = std::strtoul(probe.c_str() + probe.rfind(".777.") + 5, nullptr, 10) + 1;
      if (write(toTest[1], &next, sizeof(next)) != sizeof(next)) _exit(2);
      Receive(go[0]);
      const ZPlatform::tDirectory here = ZPlatform::CurrentDirectory();
      for (int i = 0; i < kWrites; i++) {
        std::string error;
        if (!ZPlatform::WriteWholeFile(here, target(dir, i), "new", 3, &error)) _exit(5);
        Send(toTest[1]);
      }
      for (;;) pause();
    }
    close(toTest[1]);
    close(go[0]);
    unsigned long next = 0;
    ASSERT_EQ(read(toTest[0], &next, sizeof(next)), static_cast<ssize_t>(sizeof(next)));
    // Write i tries the numbers next + 2i (planted) and next + 2i + 1, under
    // the writer's process number: the child's own, or the one it was
    // forked with when the writer had asked for it before.
    std::vector<std::string> planted;
    for (unsigned long process : {static_cast<unsigned long>(child), static_cast<unsigned long>(getpid())}) {
      for (int i = 0; i < kWrites; i++) {
        const std::string name = dir / (".out" + std::to_string(i) + ".bin." + std::to_string(process) + "." +
                                        std::to_string(next + 2 * i) + ".tmp");
        vtest::WriteWholeFile(name, "someone else's");
        planted.push_back(name);
      }
    }
    Send(go[1]);
    const int writes = std::uniform_int_distribution<int>(0, kWrites - 1)(random);
    for (int i = 0; i < writes; i++) Receive(toTest[0]);
    ASSERT_EQ(kill(child, SIGINT), 0);
    const int status = Ended(child);
    close(toTest[0]);
    close(go[1]);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    for (const std::string& name : planted) EXPECT_EQ(vtest::ReadWholeFile(name), "someone else's") << name;
    // Nothing of the writer's own is left.
    size_t hidden = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      hidden += entry.path().filename().string()[0] == '.' ? 1 : 0;
    }
    EXPECT_EQ(hidden, planted.size());
  }
}

// POSIX: a signal that the program was started to ignore (nohup, a background
// job of a script) stays ignored, and its temporary file stays its own.
TEST(PlatformInterrupt, AnIgnoredSignalStaysIgnored) {
  vtest::TempDir dir;
  const std::string name = dir / ".ignored.tmp";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGINT, SIG_IGN);
    CatchInterrupts();
    MakeTemporaryFile(name, true);
    raise(SIGINT);
    ZPlatform::EndTemporaryFile();
    _exit(0);
  }
  const int status = Ended(child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(std::filesystem::exists(name));
}
#endif

// A window has somewhere to show when the user chose SDL's video driver,
// whatever it is; otherwise POSIX needs a display and Win32 a desktop the user
// sees (which a program under wine has).
TEST(PlatformDisplay, ADriverTheUserChoseOrADisplay) {
  struct Case {
    const char* display;  // null: not set
    const char* driver;
    bool has;
  } cases[] = {
      {nullptr, "dummy", true},
      {"", "x11", true},
#ifdef _WIN32
      {nullptr, nullptr, true},
#else
      {":7", nullptr, true},
      {nullptr, nullptr, false},
      {"", "", false},
#endif
  };
  for (const Case& c : cases) {
    vtest::ScopedEnv display("DISPLAY", c.display);
    vtest::ScopedEnv driver("SDL_VIDEODRIVER", c.driver);
    std::string why;
    EXPECT_EQ(ZPlatform::HasDisplay(&why), c.has) << (c.display ? c.display : "-") << (c.driver ? c.driver : "-");
    EXPECT_EQ(why, c.has ? "" : "neither DISPLAY nor SDL_VIDEODRIVER is set");
  }
}

// Messages name a path with the system's separator, however it was built;
// a path that is not there is named by what the caller gives for it.
TEST(PlatformPaths, AMessageShowsAPathWithTheSystemsSeparator) {
  struct Case {
    const char* path;
    const char* posix;
    const char* win32;
  } cases[] = {
      {"output\\MOUSE.SHP_ALT1.BMP", "output/MOUSE.SHP_ALT1.BMP", "output\\MOUSE.SHP_ALT1.BMP"},
      {"PAK\\dune2_SCENARIO.PAK\\_header.csv", "PAK/dune2_SCENARIO.PAK/_header.csv",
       "PAK\\dune2_SCENARIO.PAK\\_header.csv"},
      {"data\\dm2\\pc/pcsk_beta.dat", "data/dm2/pc/pcsk_beta.dat", "data\\dm2\\pc\\pcsk_beta.dat"},
      {"/tmp/a b/c.dat", "/tmp/a b/c.dat", "\\tmp\\a b\\c.dat"},
      {"C:/games/x", "C:/games/x", "C:\\games\\x"},
      {"name.ext", "name.ext", "name.ext"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZPlatform::ShownPath(c.path), ZPlatform::UsesWindowsNames() ? c.win32 : c.posix) << c.path;
    EXPECT_EQ(ZPlatform::ShownPath(std::string(c.path), "unnamed"), ZPlatform::ShownPath(c.path)) << c.path;
  }
  EXPECT_EQ(ZPlatform::ShownPath(nullptr), "");
  EXPECT_EQ(ZPlatform::ShownPath(nullptr, "the dungeon"), "the dungeon");
  EXPECT_EQ(ZPlatform::ShownPath(std::string(), "an archive in memory"), "an archive in memory");
}

// A name in a directory is shown as one path: one separator between the
// two, the system's own, whichever either was built with.
TEST(PlatformPaths, ANameInADirectoryIsShownWithOneSeparator) {
  struct Case {
    const char* directory;
    const char* name;
    const char* posix;
    const char* win32;
  } cases[] = {
      {"out", "data/a.bmp", "out/data/a.bmp", "out\\data\\a.bmp"},
      {"out/", "a.bmp", "out/a.bmp", "out\\a.bmp"},
      {"out\\", "PAK\\x.pak", "out/PAK/x.pak", "out\\PAK\\x.pak"},
      {"/", "a", "/a", "\\a"},
      {".", "a/b", "a/b", "a\\b"},
      {"", "a", "a", "a"},
      {"out", "", "out", "out"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZPlatform::ShownPathIn(c.directory, c.name), ZPlatform::UsesWindowsNames() ? c.win32 : c.posix)
        << c.directory << " " << c.name;
  }
}

}  // namespace
