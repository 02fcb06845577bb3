// The temporary file each thread is writing, for the interrupt handlers: the
// same in every build.
#include "platform/ZTemporaryFiles.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/ZPlatform.h"

namespace ZPlatform {

namespace {

// What a thread's entry holds. Its thread moves it from kNone to kMaking
// (around the call that makes the file) and on to kNamed once the file is
// made, or back to kNone when it was not (the name may be another's file);
// from kNamed back to kNone once the name is gone. The interrupt handler
// moves kNamed to kTaken, after which the thread never touches its entry
// again.
enum : int { kNone, kMaking, kNamed, kTaken };

struct tTemporaryEntry {
  std::atomic<bool> claimed{true};  // a thread's write holds it
  std::atomic<int> state{kNone};
  // Written by its thread only in the state kNone, read by the handler only
  // once it has taken the entry.
  intptr_t directory = 0;
  std::string name;
  // Set before the entry joins the list, never changed: the list only grows,
  // and the entries of writes that ended are claimed again by new ones.
  tTemporaryEntry* next = nullptr;
};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
                  std::atomic<tTemporaryEntry*>::is_always_lock_free,
              "the interrupt handler takes no lock");

std::atomic<tTemporaryEntry*> gEntries{nullptr};
std::atomic<bool> gEnding{false};
std::atomic<bool> gHandlerInstalled{false};

// The entries go with the library when its host unloads it: no writer runs
// by then, and a library installs no handler. A program's handler stays
// installed while its static objects end, so what it reads stays too.
struct tEntriesRelease {
  ~tEntriesRelease() {
    if (gHandlerInstalled.load()) return;
    tTemporaryEntry* entry = gEntries.exchange(nullptr);
    while (entry != nullptr) {
      tTemporaryEntry* next = entry->next;
      delete entry;
      entry = next;
    }
  }
} gEntriesRelease;

// The entry of the calling thread's write: a plain pointer, which a signal
// handler reads without the first-use work of a thread_local object. A
// thread holds an entry from the naming of its temporary file to the end of
// that name, no longer, so nothing has to run when a thread ends (a
// thread_local object with a destructor is not safe in every library
// build: MinGW's emulated TLS may free its storage first).
thread_local tTemporaryEntry* tOwnEntry = nullptr;

tTemporaryEntry* OwnEntry() {
  if (tOwnEntry != nullptr) return tOwnEntry;
  tTemporaryEntry* entry = gEntries.load();
  for (; entry != nullptr; entry = entry->next) {
    bool claimed = false;
    if (entry->claimed.compare_exchange_strong(claimed, true)) break;
  }
  if (entry == nullptr) {
    entry = new tTemporaryEntry;
    entry->next = gEntries.load();
    while (!gEntries.compare_exchange_weak(entry->next, entry)) {
    }
  }
  tOwnEntry = entry;
  return entry;
}

// The write holds no name any more: its entry is free for any thread.
void ReleaseOwnEntry() {
  tTemporaryEntry* entry = tOwnEntry;
  if (entry == nullptr) return;
  tOwnEntry = nullptr;
  entry->claimed.store(false);
}

// Once an interrupt has removed the temporary files, a writer makes no new
// one: it waits here for the handler to end the program.
[[noreturn]] void AwaitTheEnd() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace

void HandlerInstalled() { gHandlerInstalled.store(true); }
bool IsHandlerInstalled() { return gHandlerInstalled.load(); }

void BeginTemporaryFile(intptr_t directory, const std::string& name) {
  tTemporaryEntry* entry = OwnEntry();
  entry->directory = directory;
  entry->name = name;
  entry->state.store(kMaking);
  // Either the handler sees kMaking and waits for the file to be made, or
  // this sees the end coming and makes nothing.
  if (gEnding.load()) {
    int making = kMaking;
    entry->state.compare_exchange_strong(making, kNone);
    AwaitTheEnd();
  }
}

void TemporaryFileMade(bool made) {
  tTemporaryEntry* entry = OwnEntry();
  int making = kMaking;
  entry->state.compare_exchange_strong(making, made ? kNamed : kNone);
  if (gEnding.load()) AwaitTheEnd();
  if (!made) ReleaseOwnEntry();
}

void EndTemporaryFile() {
  tTemporaryEntry* entry = OwnEntry();
  int named = kNamed;
  // kTaken: the handler removes the name and ends the program.
  if (!entry->state.compare_exchange_strong(named, kNone) && named == kTaken) AwaitTheEnd();
  ReleaseOwnEntry();
}

void RemoveTemporaryFiles(void (*remove)(intptr_t directory, const char* name)) {
  gEnding.store(true);
  for (tTemporaryEntry* entry = gEntries.load(); entry != nullptr; entry = entry->next) {
    int state = entry->state.load();
    for (;;) {
      // Another thread inside the call that makes its file: its name is
      // removed once the file is there. The caller's own entry in that
      // state names a file that it may not have made: it stays.
      if (state == kMaking && entry != tOwnEntry) {
        state = entry->state.load();
        continue;
      }
      if (state != kNamed) break;
      if (entry->state.compare_exchange_strong(state, kTaken)) {
        remove(entry->directory, entry->name.c_str());
        break;
      }
    }
  }
}

}  // namespace ZPlatform
