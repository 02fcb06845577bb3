// Making a directory with its parents, one directory at a time, for both
// platforms. The library's create_directories is not used: it asks the
// system about every parent first, and Windows can't tell it what "Z:" of a
// drive-relative name such as "Z:rel" is, so it walks up until the name is too
// long. Here only the root of the name is left alone, and each directory
// below it is made or found in turn.

#include <cctype>
#include <string>
#include <vector>

#include "platform/ZPlatform.h"

namespace ZPlatform {

namespace {

// The "\\?\" prefix: the system takes the rest of the name as it is written.
const char kVerbatimPrefix[] = "\\\\?\\";
const size_t kVerbatimPrefixLength = sizeof(kVerbatimPrefix) - 1;

// Where the component that starts at `from` ends: at the next separator or at
// the end of the name.
size_t ComponentEnd(const std::string& path, size_t from, const char* separators) {
  const size_t end = path.find_first_of(separators, from);
  return end == std::string::npos ? path.size() : end;
}

// After `count` components from `from`, each with the separator after it.
size_t SkipComponents(const std::string& path, size_t from, int count, const char* separators) {
  for (int i = 0; i < count && from < path.size(); i++) {
    from = ComponentEnd(path, from, separators);
    if (from < path.size()) from++;
  }
  return from;
}

// The length of the root of a Windows name: the part that is no directory of
// ours to make.
size_t WindowsRootLength(const std::string& path, const char* separators) {
  auto separator = [&](size_t at) { return at < path.size() && (path[at] == '\\' || path[at] == '/'); };
  if (path.compare(0, kVerbatimPrefixLength, kVerbatimPrefix) == 0) {
    // "\\?\C:\", "\\?\Volume{...}\" or "\\?\UNC\server\share\".
    const size_t volumeEnd = ComponentEnd(path, kVerbatimPrefixLength, separators);
    const bool share = path.compare(kVerbatimPrefixLength, volumeEnd - kVerbatimPrefixLength, "UNC") == 0;
    return SkipComponents(path, kVerbatimPrefixLength, share ? 3 : 1, separators);
  }
  // A share: "\\server\share\".
  if (separator(0) && separator(1)) return SkipComponents(path, 2, 2, separators);
  if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
    return separator(2) ? 3 : 2;  // "C:\" or, drive-relative, "C:".
  }
  size_t root = 0;
  while (separator(root)) root++;
  return root;
}

}  // namespace

std::vector<std::string> DirectoryPrefixes(const std::string& path, bool windowsNames) {
  std::string name = path;
  const char* separators = "/";
  size_t root = 0;
  if (windowsNames) {
    const bool verbatim = name.compare(0, kVerbatimPrefixLength, kVerbatimPrefix) == 0;
    if (verbatim) {
      for (char& c : name) {
        if (c == '/') c = '\\';
      }
    }
    separators = verbatim ? "\\" : "\\/";
    root = WindowsRootLength(name, separators);
  } else {
    while (root < name.size() && name[root] == '/') root++;
  }
  std::vector<std::string> prefixes;
  for (size_t at = root; at < name.size();) {
    const size_t end = ComponentEnd(name, at, separators);
    if (end > at) prefixes.push_back(name.substr(0, end));
    at = end + 1;
  }
  return prefixes;
}

bool CreateDirectories(const std::string& path, std::string* error) {
  if (path.empty()) {
    if (error != nullptr) *error = "no directory name";
    return false;
  }
  const std::vector<std::string> prefixes = DirectoryPrefixes(path, UsesWindowsNames());
  // The whole name is tried first, then each parent up to the first that is
  // there or could be made: most calls find their directory made already or
  // make one in a parent that is there (an extraction asks for thousands).
  std::string why;
  size_t there = prefixes.size();
  while (there > 0 && !MakeDirectory(prefixes[there - 1], &why)) there--;
  // Those below it are made in turn; the first that fails is the one named.
  for (size_t i = there; i < prefixes.size(); i++) {
    if (!MakeDirectory(prefixes[i], &why)) {
      if (error != nullptr) *error = prefixes[i] + ": " + why;
      return false;
    }
  }
  return true;
}

std::string ShownPathIn(const std::string& directory, const std::string& name) {
  const std::string shownName = ShownPath(name);
  const std::string shownDirectory = ShownPath(directory);
  if (shownDirectory.empty() || shownDirectory == ".") return shownName;
  if (shownName.empty()) return shownDirectory;
  // The separator of a shown path is the system's own, as ShownPath makes it.
  const char separator = ShownPath("/")[0];
  if (shownDirectory.back() == separator) return shownDirectory + shownName;
  return shownDirectory + separator + shownName;
}

}  // namespace ZPlatform
