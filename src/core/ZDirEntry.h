#ifndef VORNAK_CORE_ZDIRENTRY_H
#define VORNAK_CORE_ZDIRENTRY_H

#include <string>
#include <vector>

// Walks the names in the current directory that match a wildcard filter:
//   SetFilters, RefreshDirEntries, GetOnFirst, then while HasMoreFiles: use
//   GetCurrentFilename, GetNext.
// SetDirectory lists another directory than the current one.
// RefreshDirEntries takes the object's own snapshot of the matching names, so
// several listings can be walked at once. Subdirectories are entries; "." and
// ".." never are. Every name is kept whole, however long the file system
// lets it be.
class ZDirEntry {
 public:
  ZDirEntry();
  virtual ~ZDirEntry();
  ZDirEntry(const ZDirEntry&) = delete;
  ZDirEntry& operator=(const ZDirEntry&) = delete;

  bool SetFilters(const char* pattern);
  // Lists the named directory ('\' separators work) instead of the current
  // one; null goes back to the current one.
  bool SetDirectory(const char* path);
  // Counts the matches; false when nothing matches or the directory can't be
  // read.
  bool RefreshDirEntries();
  bool GetOnFirst();
  bool HasMoreFiles() const { return index_ < count_ && !end_; }
  bool GetNext();
  // The current name; "" before the first and when nothing matches.
  const char* GetCurrentFilename() const { return name_.c_str(); }
  int GetCount() const { return count_; }

  // The entry of a directory ("" for the current one) whose name is `name`
  // but for the case of its letters, as the directory spells it: the exact
  // name when several differ only in case. True, with "<directory>/<entry>"
  // (the entry alone for the current directory) in *path, when there is one.
  static bool FindName(const char* directory, const char* name, std::string* path);

 private:
  void TakeName();

  int count_ = 0;
  int index_ = 0;
  char* filter_ = nullptr;
  std::string directory_ = ".";
  std::string name_;
  bool end_ = true;
  bool refreshed_ = false;  // a snapshot was taken for the current filter
  std::vector<std::string> matches_;
};

#endif
