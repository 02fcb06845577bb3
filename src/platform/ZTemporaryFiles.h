#ifndef VORNAK_PLATFORM_ZTEMPORARYFILES_H
#define VORNAK_PLATFORM_ZTEMPORARYFILES_H

// Inside the platform layer: the interrupt handlers' share of the temporary
// files that BeginTemporaryFile and its companions keep track of.

namespace ZPlatform {

// Removes, with remove, the temporary file of every thread that has one, and
// makes every later BeginTemporaryFile, TemporaryFileMade and
// EndTemporaryFile wait for the end of the program. A thread caught inside
// the call that makes its file is waited for, unless it is the caller (a
// signal handler running on that thread): the name is removed then, made or
// not. Makes no call but remove, takes no lock and allocates nothing, so
// that a signal handler may call it.
void RemoveTemporaryFiles(void (*remove)(const char* name));

}  // namespace ZPlatform

#endif
