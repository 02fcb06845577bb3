#ifndef VORNAK_PLATFORM_WIN32_WINDOWS_H
#define VORNAK_PLATFORM_WIN32_WINDOWS_H

// The few Win32 calls of the native forms (console colour, directory search,
// threads, time, current directory, file commands, version), carried out over
// POSIX. Only the native build on Linux (VRK_NATIVE) sees this header: it
// stands where <windows.h> would, so that the native forms compile unchanged.
// Types keep their Windows names; their widths are those of this platform.

#include <cstddef>

typedef unsigned long DWORD;
typedef unsigned short WORD;
typedef int BOOL;
typedef void* HANDLE;
typedef void* LPVOID;
typedef DWORD* LPDWORD;
typedef const char* LPCSTR;
typedef char* LPSTR;

#define WINAPI
#define TRUE 1
#define FALSE 0
#define MAX_PATH 260

#define STD_INPUT_HANDLE (static_cast<DWORD>(-10))
#define STD_OUTPUT_HANDLE (static_cast<DWORD>(-11))
#define STD_ERROR_HANDLE (static_cast<DWORD>(-12))
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::ptrdiff_t>(-1)))

#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_NOT_SAME_DEVICE 17L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_BROKEN_PIPE 109L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_GEN_FAILURE 31L

#define MOVEFILE_REPLACE_EXISTING 0x1
#define MOVEFILE_COPY_ALLOWED 0x2

#define FILE_ATTRIBUTE_DIRECTORY 0x10
#define FILE_ATTRIBUTE_NORMAL 0x80

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  char cFileName[MAX_PATH];
};

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  char szCSDVersion[128];
};

typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID);

void ZeroMemory(void* destination, std::size_t length);

DWORD GetLastError();
void SetLastError(DWORD code);

// Console: the standard handles, reads and the text attribute. An attribute
// is foreground | background << 4 in console numbering (1 blue, 2 green,
// 4 red, 8 intensity); this layer writes it as an ANSI escape sequence.
HANDLE GetStdHandle(DWORD which);
BOOL SetConsoleTextAttribute(HANDLE console, WORD attribute);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read, void* overlapped);
BOOL CloseHandle(HANDLE handle);

// Time and sleeping.
void Sleep(DWORD ms);
DWORD GetTickCount();
void GetSystemTimeAsFileTime(FILETIME* time);

// Directories and files. A search pattern may start with a directory
// ('\' or '/' separators); its last part takes the wildcards '*' and '?',
// case-insensitively, "*.*" also taking names without a dot. The search
// yields "." and ".." as Windows does, then the other names in
// case-insensitive order.
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR path);
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* found);
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* found);
BOOL FindClose(HANDLE search);
BOOL CreateDirectoryA(LPCSTR path, void* security);
BOOL RemoveDirectoryA(LPCSTR path);
BOOL DeleteFileA(LPCSTR path);
BOOL MoveFileA(LPCSTR from, LPCSTR to);
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);

// The version numbers of the running kernel (uname's release) and an empty
// service-pack text.
BOOL GetVersionExA(OSVERSIONINFOA* info);

// A detached thread that runs the function with its argument.
HANDLE CreateThread(void* security, std::size_t stackSize, LPTHREAD_START_ROUTINE function,
                    LPVOID argument, DWORD flags, LPDWORD threadId);

// windows.h maps these names to the ANSI forms.
#define CreateDirectory CreateDirectoryA
#define RemoveDirectory RemoveDirectoryA
#define DeleteFile DeleteFileA
#define MoveFile MoveFileA

#endif
