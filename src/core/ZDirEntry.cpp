/*
 * Lists a directory into a sorted snapshot and walks it by index, copying out one name at a time.
 * Changing the filter or directory only marks the snapshot stale; the next move to the first entry
 * lists again. The case-insensitive lookup needs no object and makes its own listing.
 */
#include "core/ZDirEntry.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "core/ZConsole.h"
#include "core/ZMem.h"
#include "core/ZSystem.h"
#include "platform/ZPlatform.h"

namespace {

const char* const kAllFiles = "*.*";

std::string Lower(std::string text) {
  // The unsigned cast matters because tolower is undefined for negative char values other than
  // EOF.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

ZDirEntry::ZDirEntry() : filter_(ZMem::CopyText(kAllFiles)) {}

ZDirEntry::~ZDirEntry() { ZMem::FreeSimple(filter_); }

bool ZDirEntry::SetFilters(const char* pattern) {
  ZMem::FreeSimple(filter_);
  filter_ = ZMem::CopyText(pattern != nullptr ? pattern : kAllFiles);
  refreshed_ = false;
  return true;
}

bool ZDirEntry::SetDirectory(const char* path) {
  directory_ = path != nullptr ? path : ".";
  refreshed_ = false;
  return true;
}

bool ZDirEntry::RefreshDirEntries() {
  end_ = false;
  count_ = 0;
  index_ = 0;
  matches_.clear();
  // Set before listing, so after a failure GetOnFirst sees an empty snapshot instead of trying
  // again and repeating the error.
  refreshed_ = true;
  std::vector<std::string> names;
  std::string error;
  if (!ZPlatform::ListMatchingNames(filter_ != nullptr ? filter_ : kAllFiles, &names, &error,
                                    directory_)) {
    ZConsole::Error("Impossible to open directory %s\n",
                    ZPlatform::ShownPath(directory_ == "." ? ZSystem::ZSys_GetCurrentDirectory() : directory_.c_str())
                        .c_str());
    return false;
  }
  matches_ = std::move(names);
  // readdir has no order of its own; the native search lists names much like
  // a case-insensitive sort, which also keeps every walk reproducible.
  std::sort(matches_.begin(), matches_.end(), [](const std::string& a, const std::string& b) {
    std::string la = Lower(a), lb = Lower(b);
    // Names equal but for case fall back to byte order, since std::sort does not keep the order of
    // equal elements.
    return la != lb ? la < lb : a < b;
  });
  count_ = static_cast<int>(matches_.size());
  return count_ > 0;
}

// Needs an index inside the snapshot; both callers check the count first.
void ZDirEntry::TakeName() { name_ = matches_[static_cast<size_t>(index_)]; }

bool ZDirEntry::GetOnFirst() {
  if (!refreshed_) RefreshDirEntries();
  index_ = 0;
  end_ = false;
  if (count_ == 0) {
    name_.clear();
    return false;
  }
  TakeName();
  return true;
}

bool ZDirEntry::GetNext() {
  if (end_ || index_ + 1 >= count_) {
    // The index stays on the last entry, so this flag is what ends a HasMoreFiles loop: with 3
    // names, the third call leaves index 2, still below 3.
    end_ = true;
    return false;
  }
  index_++;
  TakeName();
  return true;
}

bool ZDirEntry::FindName(const char* directory, const char* name, std::string* path) {
  if (name == nullptr || *name == 0 || path == nullptr) return false;
  const std::string dir = directory != nullptr ? directory : "";
  std::vector<std::string> names;
  std::string error;
  if (!ZPlatform::ListMatchingNames("*", &names, &error, dir.empty() ? "." : dir)) return false;
  const std::string wanted = Lower(name);
  const std::string* found = nullptr;
  for (const std::string& entry : names) {
    if (entry == name) {
      found = &entry;
      break;
    }
    // Without an exact match the smallest spelling in byte order wins, whatever the listing order:
    // for "data.bin", "DATA.BIN" beats "Data.bin".
    if (Lower(entry) == wanted && (found == nullptr || entry < *found)) found = &entry;
  }
  if (found == nullptr) return false;
  *path = dir.empty() ? *found : dir + "/" + *found;
  return true;
}
