#include "core/ZOutputDirectory.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "core/ZConsole.h"
#include "platform/ZPlatform.h"

namespace fs = std::filesystem;

namespace {

struct tTree {
  unsigned long long id;
  std::vector<std::string> parts;  // the absolute name, part by part
};

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::vector<tTree>& Trees() {
  static std::vector<tTree> trees;
  return trees;
}

unsigned long long sNextId = 0;
std::atomic<unsigned long> sLiveTrees{0};
// Changes whenever a tree is made or ends.
std::atomic<unsigned long long> sGeneration{0};

// The directories that writes found to hold no link below the trees of that
// generation: an extraction writes thousands of files into far fewer
// directories, which are looked at once. Guarded by Lock(); one set for the
// process, not one a thread, since a thread_local object with a destructor
// is not safe in every library build (MinGW's emulated TLS may free its
// storage before the destructor runs when a host's thread ends).
struct tVerified {
  unsigned long long generation = ~0ull;
  std::unordered_set<std::string> directories;
};
tVerified& Verified() {
  static tVerified verified;
  return verified;
}
// Forgotten all at once beyond this many.
const size_t kVerifiedLimit = 16384;

bool IsRoot(const std::string& part) { return part == "/" || (part.size() == 2 && part[1] == ':'); }

// The absolute form of a name, part by part, without following any link:
// the current directory before a relative name; empty and "." parts
// dropped. With collapse a ".." takes back the part before it; without, it
// stays a part (what it leads to depends on the links on the way).
std::vector<std::string> AbsoluteParts(const std::string& native, bool collapse) {
  fs::path name(native);
  std::error_code error;
  if (!name.is_absolute()) name = fs::current_path(error) / name;
  std::vector<std::string> parts;
  for (const fs::path& part : name) {
    const std::string text = part.generic_string();
    if (text.empty() || text == ".") continue;
    if (collapse && text == ".." && !parts.empty() && !IsRoot(parts.back())) {
      parts.pop_back();
      continue;
    }
    parts.push_back(text);
  }
  return parts;
}

fs::path Joined(const std::vector<std::string>& parts, size_t count) {
  fs::path joined;
  for (size_t i = 0; i < count && i < parts.size(); i++) joined /= parts[i];
  return joined;
}

// True when the name has parts below the whole of the tree.
bool IsBelow(const std::vector<std::string>& tree, const std::vector<std::string>& name) {
  return name.size() > tree.size() && std::equal(tree.begin(), tree.end(), name.begin());
}

}  // namespace

ZOutputDirectory::ZOutputDirectory(const char* path) : id_(0) {
  if (path == nullptr) return;
  tTree tree{0, AbsoluteParts(ZPlatform::NativePath(path), true)};
  // A name with no part (the current directory unknown) would hold every file.
  if (tree.parts.empty()) return;
  std::lock_guard<std::mutex> hold(Lock());
  id_ = tree.id = ++sNextId;
  Trees().push_back(tree);
  sLiveTrees++;
  sGeneration++;
}

ZOutputDirectory::~ZOutputDirectory() {
  if (id_ == 0) return;
  std::lock_guard<std::mutex> hold(Lock());
  std::vector<tTree>& trees = Trees();
  trees.erase(std::remove_if(trees.begin(), trees.end(), [&](const tTree& tree) { return tree.id == id_; }),
              trees.end());
  sLiveTrees--;
  sGeneration++;
}

bool ZOutputDirectory::RefusesWrite(const char* path, bool directoriesOnly) {
  if (path == nullptr || path[0] == '\0' || sLiveTrees.load() == 0) return false;
  const std::string native = ZPlatform::NativePath(path);
  const std::vector<std::string> parts = AbsoluteParts(native, false);
  std::vector<std::vector<std::string>> under;
  unsigned long long generation = 0;
  {
    std::lock_guard<std::mutex> hold(Lock());
    generation = sGeneration.load();
    for (const tTree& tree : Trees()) {
      if (IsBelow(tree.parts, parts)) under.push_back(tree.parts);
    }
  }
  if (under.empty()) return false;
  // Walked from the outermost tree down: every link on the way is found.
  size_t outermost = parts.size();
  for (const auto& tree : under) outermost = std::min(outermost, tree.size());

  const size_t last = parts.size() - 1;
  const std::string directory = Joined(parts, last).generic_string();
  bool directoriesKnown = false;
  {
    std::lock_guard<std::mutex> hold(Lock());
    tVerified& verified = Verified();
    if (verified.generation != generation || verified.directories.size() >= kVerifiedLimit) {
      verified.directories.clear();
      verified.generation = generation;
    }
    directoriesKnown = verified.directories.count(directory) > 0;
  }
  bool linked = false;
  std::error_code error;
  fs::path walk = Joined(parts, directoriesKnown ? last : outermost);
  for (size_t i = directoriesKnown ? last : outermost; i < parts.size(); i++) {
    if (i == last) {
      // Every directory on the way is there, and none is a link.
      if (!directoriesKnown) {
        std::lock_guard<std::mutex> hold(Lock());
        tVerified& verified = Verified();
        if (verified.generation == generation) verified.directories.insert(directory);
      }
      if (directoriesOnly) break;
    }
    walk /= parts[i];
    const fs::file_status status = fs::symlink_status(walk, error);
    // Nothing there: nothing below it either.
    if (error || !fs::exists(status)) break;
    if (fs::is_symlink(status)) {
      linked = true;
      break;
    }
  }
  if (!linked) return false;

  // Where the write lands: every link followed, a part not there yet taken
  // as it is named (a link that leads nowhere is replaced, not followed).
  const fs::path target = fs::weakly_canonical(Joined(parts, parts.size()), error);
  if (error) return false;
  std::vector<std::string> landing;
  for (const fs::path& part : target) landing.push_back(part.generic_string());
  for (const auto& tree : under) {
    const fs::path real = fs::weakly_canonical(Joined(tree, tree.size()), error);
    if (error) continue;
    std::vector<std::string> inside;
    for (const fs::path& part : real) inside.push_back(part.generic_string());
    if (IsBelow(inside, landing)) continue;
    ZConsole::Error("Can't write file %s: a symbolic link leads it to %s, outside %s\n",
                    ZPlatform::ShownPath(native).c_str(), ZPlatform::ShownPath(target.generic_string()).c_str(),
                    ZPlatform::ShownPath(Joined(tree, tree.size()).generic_string()).c_str());
    return true;
  }
  return false;
}
