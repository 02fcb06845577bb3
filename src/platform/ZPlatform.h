#ifndef VORNAK_PLATFORM_ZPLATFORM_H
#define VORNAK_PLATFORM_ZPLATFORM_H

// What differs between operating systems. The POSIX forms are built on Linux;
// the Win32 forms live behind _WIN32 in ZPlatformWin32.cpp. Nothing outside
// this folder includes a system header of one platform.

#include <string>
#include <vector>

namespace ZPlatform {

// Console colour from an (attribute, foreground, background) triple in the
// numbering of the build: ANSI numbers on POSIX, console attributes on Win32.
void SetConsoleColor(int attribute, int foreground, int background);

void SleepMillis(unsigned int ms);

// Reads what is there of standard input, up to size bytes, straight from the
// operating system and without the C library's stream (whose lock a blocked
// reader would hold while the program ends). The count read; 0 at the end of
// the input, -1 on an error.
long ReadStandardInput(void* buffer, unsigned long size);

// Wall-clock time split into whole seconds and milliseconds.
void Now(long long* seconds, int* millis);

bool GetCurrentDir(std::string* out);
bool SetCurrentDir(const char* path);

// "<system> <release>" on POSIX, "<label> <major>.<minor>.<build> <sp>" on Win32.
std::string OperatingSystemName();

typedef void* (*tThreadFunc)(void*);
// Starts a detached thread; false when the system refuses one.
bool StartDetachedThread(tThreadFunc function, void* argument);

// File commands, straight through the operating system. Each returns its real
// result and, on failure, fills *error with the system's reason.
bool CreateDirectories(const std::string& path, std::string* error);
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

// The line end of the platform's own text files: "\n" on POSIX, "\r\n" on Win32.
const char* NativeLineEnd();

}  // namespace ZPlatform

#endif
