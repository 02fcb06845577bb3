#ifndef VORNAK_PLATFORM_ZPLATFORM_H
#define VORNAK_PLATFORM_ZPLATFORM_H

// What differs between operating systems. The POSIX forms
// (ZPlatformPosix.cpp) are built on Linux, the Win32 forms
// (ZPlatformWin32.cpp) by the Windows build; what the console program and the
// shared library do differently is theirs to ask for (the system's label, the
// timer resolution, the OpenGL probe), so that both link the same build of
// this layer. Nothing outside this folder includes a system header of one
// platform.

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace ZPlatform {

// Console colour from an (attribute, foreground, background) triple in ANSI
// numbering (1 red, 2 green, 4 blue; attribute 1 bright), as every caller
// gives it, and only when standard output is a terminal (a file or a pipe
// gets no colour). POSIX writes the escape sequence; Win32 sets the console
// attribute of the same colour (see ConsoleAttributeOf).
void SetConsoleColor(int attribute, int foreground, int background);
// While held (by the job of a whole command line or library call; holds may
// nest), whether standard output is a terminal is asked once, when the
// outermost hold begins, not at every change of colour: an extraction
// changes colour several times a file. The answer is let go with the last
// hold, since a host may give the next call another standard output.
void HoldConsoleKind(bool hold);

// The console attribute (foreground | background << 4, 1 blue, 2 green,
// 4 red, 8 intensity) that the native builds use for an ANSI triple.
int ConsoleAttributeOf(int attribute, int foreground, int background);

void SleepMillis(unsigned int ms);

// The system's tick counter in milliseconds; 0 where there is none (POSIX),
// so that a difference of two readings is 0 there.
unsigned long TickCount();

// Win32: raises the system's timer resolution to the smallest period the
// timer reports, until RestoreTimerResolution; a second raise before the
// restore does nothing. POSIX: nothing to do. The shared library raises it for
// the length of each entry call.
void RaiseTimerResolution();
void RestoreTimerResolution();

// The OpenGL version probe, for a product that asks for it
// (EnableOpenGLProbe; none does by default): on Win32, the version of the
// context of a GLUT test window, with "<version> <vendor> (<renderer>)" cut to
// the 128 bytes of text. 0 with the text untouched when no window can be
// opened (GLUT, freeglut.dll, is bound at the first probe), when the probe is
// not asked for, and on POSIX.
inline constexpr int kOpenGLTextSize = 128;
void EnableOpenGLProbe(bool on);
float OpenGLVersion(char* text);

// Whether a window has somewhere to show: a video driver that the user chose
// for SDL (SDL_VIDEODRIVER) is taken as given; otherwise POSIX needs a display
// (DISPLAY), Win32 a desktop the user sees. False with *why saying what is
// missing; SDL is never asked then, so it does not fall back to drawing text
// art over the terminal.
bool HasDisplay(std::string* why);

// A wake for a thread that waits for standard input, so that the thread can
// be stopped and joined while nothing comes: made before the reader starts,
// signalled to stop it (for good: every later read with it returns at once),
// closed once the reader has been joined.
void* OpenInputWake();
void SignalInputWake(void* wake);
void CloseInputWake(void* wake);
// What ReadStandardInput returns when its wake was signalled.
inline constexpr long kInputWoken = -2;

// Reads what is there of standard input, up to size bytes, straight from the
// operating system and without the C library's stream (whose lock a blocked
// reader would hold while the program ends). The count read; 0 at the end of
// the input, -1 on an error; kInputWoken, with nothing read, once the wake
// (when one is given) has been signalled.
long ReadStandardInput(void* buffer, unsigned long size, void* wake = nullptr);

// What a name stands for, looked at without opening it (opening a pipe
// waits for its other end); a link is followed. kMissing also when the system
// can't tell. On Win32 a reserved device name
// (IsReservedDeviceName) is kDevice wherever it is, before anything is opened.
enum class tFileKind { kMissing, kRegular, kDirectory, kPipe, kDevice, kSocket, kOther };
tFileKind FileKind(const char* path);

// A directory held open, through which the names in it are made and opened
// one at a time, so that a link or a rename elsewhere never changes which
// directory a write lands in. POSIX: its descriptor (O_PATH), or AT_FDCWD
// for the current directory. Win32: its handle, held without
// FILE_SHARE_DELETE so that it can be neither renamed nor replaced while it
// is held, and its whole name ("\\?\C:\...", '\' its only separator), by
// which the names in it are made; a null handle and an empty name for the
// current directory. The current directory takes a whole name, separators
// and all, whose links are followed; any other takes one name.
// A default one is no directory at all.
struct tDirectory {
  intptr_t handle = -1;
  std::string name;
};
tDirectory CurrentDirectory();
bool IsCurrentDirectory(const tDirectory& directory);

enum class tOpenDirectory { kOpened, kMissing, kLink, kNotADirectory, kFailed };
// Opens the directory a name stands for, as it is named: the links on the
// way and the name itself are followed. With make it is made first, with
// its parents (CreateDirectories). kLink is never the result; *error holds
// the system's reason of any other failure (the directory that could not be
// made, with make).
tOpenDirectory OpenDirectory(const std::string& path, bool make, tDirectory* out, std::string* error);
// Opens the directory of one name in a directory, without following a
// link: kLink when the name is a link (Win32: a reparse point that is a
// link, see ReparsePointIsLink), kNotADirectory when it stands for
// something else. With make it is made first when nothing is there.
tOpenDirectory OpenDirectoryIn(const tDirectory& parent, const std::string& name, bool make, tDirectory* out,
                               std::string* error);
// Makes the directory of one name in a directory, without opening it:
// kOpened when it was made or is a directory already, kLink when the name is
// a link, which nothing is made through.
tOpenDirectory MakeDirectoryIn(const tDirectory& parent, const std::string& name, std::string* error);
void CloseDirectory(tDirectory* directory);
// Makes the directory the current one.
bool EnterDirectory(const tDirectory& directory, std::string* error);
// How many directories a tree may hold open at once: a quarter of the
// descriptors the process may open (POSIX, RLIMIT_NOFILE), within 16 and
// 4096, so that the process keeps the rest; 4096 on Win32.
size_t DirectoryHandleLimit();

// What a name in a directory stands for, without opening it and without
// following a link (*link tells; the kind is then kOther), and its identity
// (see FileIdentity) when asked. A name in the current directory is looked
// at the same way.
tFileKind EntryKind(const tDirectory& directory, const std::string& name, bool* link,
                    unsigned long long* volume = nullptr, unsigned long long* index = nullptr);
// Of the given names in a directory, those that are no directory there now,
// each with whether it is a link (a name with nothing there is no link):
// all looked at with one listing of the directory where the system tells
// each name's kind in it.
std::vector<std::pair<std::string, bool>> NotDirectoriesIn(const tDirectory& directory,
                                                           const std::vector<std::string>& names);

// Writes n bytes as the whole content of the file of that name in the
// directory, whole or not at all: into a new temporary file beside it,
// closed, then renamed onto it (renameat on POSIX, MoveFileExW replacing on
// Win32). The caller checks first that the name stands for a regular file
// or nothing; which of the two is looked at here. A file replaced is not
// replaced when it may not be written; the temporary file is flushed to disk
// (fsync, FlushFileBuffers) before the rename and takes over its
// permissions. A link at the name is followed in the current directory (the
// file it names is replaced) and refused in any other. A new file needs no
// flush: there is nothing to lose. On failure the temporary file is
// removed, the file is as it was, and *error holds the system's reason.
bool WriteWholeFile(const tDirectory& directory, const std::string& name, const void* bytes, unsigned long n,
                    std::string* error);

// Writes n bytes as a new file of that name in the directory when nothing is
// there, without a look at the name first: the file is written unnamed in
// its directory and linked to the name once whole (POSIX with O_TMPFILE), so
// that a kill leaves nothing behind. kNotDone, with nothing written and
// nothing said, when the name is taken (a file to replace, a pipe, a
// link...), the directory is missing or the system has no unnamed files
// (Win32): the caller looks at the name then and writes with
// WriteWholeFile. kFailed with the system's reason in *error.
enum class tNewFileWrite { kWritten, kFailed, kNotDone };
tNewFileWrite WriteNewFile(const tDirectory& directory, const std::string& name, const void* bytes,
                           unsigned long n, std::string* error);

// A second name for the file of a name in a directory, a new temporary name
// beside it (TemporaryNameBeside) in *aside, so that the file outlives its
// replacement under its own name. A hard link: no byte is copied, and a full
// disk takes it. False with the system's reason when the file system has no
// hard links or refuses one.
bool LinkAside(const tDirectory& directory, const std::string& name, std::string* aside, std::string* error);
// Renames a name of a directory onto another of the same directory,
// replacing what is there.
bool RenameIn(const tDirectory& directory, const std::string& from, const std::string& to, std::string* error);
// Removes the file of a name in a directory.
bool RemoveIn(const tDirectory& directory, const std::string& name, std::string* error);

// Opens the file at path to be written from its start, as the log is: made
// when nothing is there, emptied when a regular file is. The stream is
// unbuffered, so that each write reaches the system at once and a failed one
// is seen at once; it writes the platform's line ends. Null, with nothing
// opened or emptied and the reason in *error, when the file can't be opened,
// and also, with *refused set, when the name is a symbolic link (on Win32, a
// reparse point that is a link, see ReparsePointIsLink), the file has more
// than one hard link (emptying it would empty it under its other names too)
// or what is there is no regular file.
FILE* OpenLogFile(const char* path, std::string* error, bool* refused);

// A name for a new temporary file beside target (a name, with or without
// its directory): "<dir>/.<name>.<process>.<n>.tmp", another one at each call.
std::string TemporaryNameBeside(const std::string& target, unsigned long process);

// The temporary file each thread is writing, at most one a thread, so that
// an interrupt removes it before the program ends (EndProgramOnInterrupt).
// The writer says it is about to make a file of that name in that directory
// (BeginTemporaryFile), then whether it made it (TemporaryFileMade): only a
// file it made is ever removed, never one of that name that was there
// already. It gives the name up once it is gone by a rename or a removal
// (EndTemporaryFile). The platform's writer blocks the interrupts around
// the making and the marking, so that the thread's own handler never finds
// its file half made; a handler on another thread waits until the file is
// made or not. Once an interrupt has come, each of the three waits for the
// end of the program instead of returning, so that no file is made after the
// interrupt has removed the others.
void BeginTemporaryFile(intptr_t directory, const std::string& name);
void TemporaryFileMade(bool made);
void EndTemporaryFile();

// From the start of a program (never from a library, whose host owns its
// signals): SIGINT, SIGTERM and SIGHUP (Ctrl-C, Ctrl-Break and the closing of
// the console on Win32) remove the temporary file of every thread, then end
// the program as the signal would have (status 128 + the signal to a POSIX
// shell; STATUS_CONTROL_C_EXIT on Win32). On POSIX the handler makes only
// async-signal-safe calls (unlinkat, signal, raise), and a signal that the
// program was started to ignore (nohup, a background job) stays ignored.
// False, with the system's reason in *error, when a handler can't be
// installed; the others are installed all the same.
bool EndProgramOnInterrupt(std::string* error);

// Windows names that stand for a device wherever they are, with or without
// an extension and whatever their case: CON, PRN, AUX, NUL, CONIN$, CONOUT$,
// COM0-COM9 and LPT0-LPT9 (and COM and LPT with a superscript digit of code
// page 1252), trailing blanks and dots aside. Only the last component of
// name is looked at. The same answer in every build; only the Win32 forms
// use it.
bool IsReservedDeviceName(const std::string& name);
// Whether a reparse point (FILE_ATTRIBUTE_REPARSE_POINT among the
// attributes) is a link that a write must not follow: a symbolic link
// (IO_REPARSE_TAG_SYMLINK) or a junction (IO_REPARSE_TAG_MOUNT_POINT). Any
// other tag (a cloud placeholder, a deduplicated file) is a plain file or
// directory. The same answer in every build.
bool ReparsePointIsLink(unsigned long attributes, unsigned long tag);


// Wall-clock time split into whole seconds and milliseconds.
void Now(long long* seconds, int* millis);

bool GetCurrentDir(std::string* out);
bool SetCurrentDir(const char* path);

// "<system> <release>" on POSIX; "<label> <major>.<minor>.<build> <sp>" on
// Win32, where the label is the caller's (each product names Windows its own
// way).
std::string OperatingSystemName(const char* label);

typedef void* (*tThreadFunc)(void*);
// Starts a thread running function(argument): its handle, or nullptr when the
// system refuses one, with *error (when given) saying why. Every handle is
// given to JoinThread once.
void* StartThread(tThreadFunc function, void* argument, std::string* error = nullptr);
// Waits until the thread's function has returned, then releases the handle.
// From the thread itself, which can't wait for its own end, it only releases
// the handle.
void JoinThread(void* thread);
// True when the caller runs in that thread.
bool IsCurrentThread(void* thread);

// File commands, straight through the operating system. Each returns its real
// result and, on failure, fills *error with the system's reason.
//
// CreateDirectories makes each directory of the name in turn, from the first
// one below its root (DirectoryPrefixes); one that is there already is kept.
// Its error names the directory that could not be made: "<prefix>: <reason>".
bool CreateDirectories(const std::string& path, std::string* error);
// One directory, whose parent is there: true when it was made or is a
// directory already.
bool MakeDirectory(const std::string& path, std::string* error);
// The directories that make up a name, each with those above it, in the order
// they are made. The root of the name is never one of them: '/' with POSIX
// names; with Windows names (either separator) a drive ("C:\", or "C:" of a
// drive-relative name such as "C:rel\sub"), a share ("\\server\share\"), a
// leading separator, or a "\\?\" name's prefix with its volume ("\\?\C:\",
// "\\?\UNC\server\share\"). The system takes a "\\?\" name as it is, '\'
// its only separator: a '/' in one is turned into '\' here.
std::vector<std::string> DirectoryPrefixes(const std::string& path, bool windowsNames);
// Whether this platform's names are Windows names.
bool UsesWindowsNames();
bool RemoveDirectory(const std::string& path, std::string* error);
bool DeleteFile(const std::string& path, std::string* error);
bool RenameFile(const std::string& from, const std::string& to, std::string* error);
// Moves a file or directory; an existing target file is replaced, an existing
// target directory receives the source under its own name.
bool MoveFiles(const std::string& from, const std::string& to, std::string* error);

// The names in a directory (the current one by default) that match a
// wildcard pattern, as the native search gives them: '*' any run of
// characters, '?' one character, case-insensitive, and a pattern ending in
// ".*" also takes names without a dot. Directories are names too; "." and ".."
// never are. False, with the reason in *error, when the directory can't be
// read.
bool ListMatchingNames(const std::string& pattern, std::vector<std::string>* names,
                       std::string* error, const std::string& directory = ".");
// The match that ListMatchingNames applies to each name.
bool WildcardMatch(const char* pattern, const char* name);

// Names built with '\' separators work on every platform.
std::string NativePath(const char* path);

// A path as a message names it: every separator, '\' or '/', the system's
// own ('/' on POSIX, '\' on Win32), so a name built with either reads one
// way; unnamed for no path (null or ""), such as "the dungeon" for one held
// in memory. Every message that names a file or a directory shows it through
// here.
std::string ShownPath(const char* path, const char* unnamed = "");
inline std::string ShownPath(const std::string& path, const char* unnamed = "") {
  return ShownPath(path.c_str(), unnamed);
}
// A name in a directory as a message names it: the two shown as ShownPath
// shows them, joined by one separator; the name alone in no directory or in
// ".", the directory alone for no name.
std::string ShownPathIn(const std::string& directory, const std::string& name);

// The line end of the platform's own text files: "\n" on POSIX, "\r\n" on Win32.
const char* NativeLineEnd();

// The identity of the file a name stands for, whatever its spelling or the
// links on its way: device and inode on POSIX, volume serial and file index on
// Win32. False when nothing is there or the system can't tell.
bool FileIdentity(const char* path, unsigned long long* volume, unsigned long long* index);

// The file names of the libraries that the programs bind at their first call
// (BoundLibrary), as this platform's loader searches for them.
const char* SDLLibraryName();   // SDL 1.2
const char* LuaLibraryName();   // Lua 5.1
const char* GlutLibraryName();  // freeglut, for the OpenGL probe

// A shared library of the system by its file name (dlopen on POSIX,
// LoadLibraryA on Win32): its handle, or nullptr with the reason, which names
// the library, in *error.
void* OpenSharedLibrary(const char* name, std::string* error);
// A function of an opened library by its name; nullptr when it has none.
void* SharedLibraryFunction(void* library, const char* name);

}  // namespace ZPlatform

#endif
