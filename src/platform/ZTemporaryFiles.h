#ifndef VORNAK_PLATFORM_ZTEMPORARYFILES_H
#define VORNAK_PLATFORM_ZTEMPORARYFILES_H

#include <cstdint>

// Inside the platform layer: the interrupt handlers' share of the temporary
// files that BeginTemporaryFile and its companions keep track of.

namespace ZPlatform {

// Removes, with remove, the temporary file of every thread that made one
// and holds its name, and makes every later BeginTemporaryFile,
// TemporaryFileMade and EndTemporaryFile wait for the end of the program. A
// thread of another caught inside the call that makes its file is waited
// for, then its file removed if it made it; the caller's own entry in that
// state (which the writer's blocked signals keep a handler from seeing) is
// left alone, since the file of that name may be someone else's. Makes no
// call but remove, takes no lock and allocates nothing, so that a signal
// handler may call it.
void RemoveTemporaryFiles(void (*remove)(intptr_t directory, const char* name));

// Said once the program's interrupt handler is installed: from then on the
// entries that it reads are never freed, and the writer blocks the
// interrupts around the making of each temporary file.
void HandlerInstalled();
bool IsHandlerInstalled();

}  // namespace ZPlatform

#endif
