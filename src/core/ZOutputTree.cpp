#include "core/ZOutputTree.h"

#include <map>
#include <vector>

#include "core/ZConsole.h"
#include "core/ZSystem.h"

namespace {


// Separators of the names in a tree: '/' on POSIX, where names are made
// native when they are given, and '\' too on Windows.
bool IsSeparator(char c) { return c == '/' || (ZPlatform::UsesWindowsNames() && c == '\\'); }

// The names that make up a name of the tree; false for a ".." among them,
// which would leave the tree. Empty and "." parts are no names.
bool Parts(const std::string& relative, std::vector<std::string>* parts) {
  parts->clear();
  size_t at = 0;
  while (at <= relative.size()) {
    size_t end = at;
    while (end < relative.size() && !IsSeparator(relative[end])) end++;
    const std::string part = relative.substr(at, end - at);
    if (part == "..") return false;
    if (!part.empty() && part != ".") parts->push_back(part);
    at = end + 1;
  }
  return true;
}

// The key of the first count parts: the names joined with '/'.
std::string Key(const std::vector<std::string>& parts, size_t count) {
  std::string key;
  for (size_t i = 0; i < count && i < parts.size(); i++) {
    if (i > 0) key += '/';
    key += parts[i];
  }
  return key;
}

// The parent's key and the last name of a key.
void SplitKey(const std::string& key, std::string* parent, std::string* name) {
  const size_t slash = key.rfind('/');
  *parent = slash == std::string::npos ? std::string() : key.substr(0, slash);
  *name = slash == std::string::npos ? key : key.substr(slash + 1);
}

}  // namespace

ZOutputTree::~ZOutputTree() { Release(); }

void ZOutputTree::Release() {
  for (auto& held : held_) ZPlatform::CloseDirectory(&held.second.directory);
  held_.clear();
  uses_.clear();
  if (open_) ZPlatform::CloseDirectory(&root_);
  open_ = false;
}

bool ZOutputTree::Open(const char* root, bool make, bool report) {
  Release();
  refused_ = false;
  opened_.clear();
  links_.clear();
  if (root == nullptr || root[0] == '\0') {
    if (report) ZConsole::Error("Can't write into a directory without a name\n");
    return false;
  }
  // A "\\?\" name has '\' for its only separator, as ShownPath shows every
  // name on Windows.
  shownRoot_ = ZPlatform::ShownPath(root);
  std::string error;
  if (ZPlatform::OpenDirectory(shownRoot_, make, &root_, &error) != ZPlatform::tOpenDirectory::kOpened) {
    if (report) ZConsole::Error("Can't write into %s: %s\n", shownRoot_.c_str(), error.c_str());
    return false;
  }
  open_ = true;
  return true;
}

bool ZOutputTree::OpenBelow(ZOutputTree& parent, const std::string& relative, bool make) {
  Release();
  refused_ = false;
  opened_.clear();
  links_.clear();
  shownRoot_ = parent.Shown(relative);
  if (!parent.open_) return false;
  std::vector<std::string> parts;
  if (!Parts(ZPlatform::NativePath(relative.c_str()), &parts) || parts.empty()) {
    ZConsole::Error("Can't write into %s: it leaves its tree\n", shownRoot_.c_str());
    return false;
  }
  if (make && !parent.MakeDirectories(relative)) return false;
  const std::string key = Key(parts, parts.size());
  std::string parentKey, name, error, link;
  SplitKey(key, &parentKey, &name);
  ZPlatform::tDirectory above;
  if (!parent.Directory(parentKey, false, &above, &error, &link)) {
    if (!link.empty()) {
      parent.Refuse(key, link);
    } else {
      ZConsole::Error("Can't write into %s: %s\n", shownRoot_.c_str(), error.c_str());
    }
    return false;
  }
  // A handle of its own, which this tree closes.
  switch (ZPlatform::OpenDirectoryIn(above, name, false, &root_, &error)) {
    case ZPlatform::tOpenDirectory::kOpened:
      break;
    case ZPlatform::tOpenDirectory::kLink:
      parent.Refuse(key, key);
      return false;
    default:
      ZConsole::Error("Can't write into %s: %s\n", shownRoot_.c_str(), error.c_str());
      return false;
  }
  // The other tree writes into it through this one: its check sees it.
  parent.opened_.insert(key);
  open_ = true;
  return true;
}

std::string ZOutputTree::Shown(const std::string& relative) const {
  return ZPlatform::ShownPathIn(shownRoot_, relative);
}

bool ZOutputTree::Directory(const std::string& key, bool make, ZPlatform::tDirectory* out, std::string* error,
                            std::string* link) {
  if (key.empty()) {
    *out = root_;
    return true;
  }
  auto found = held_.find(key);
  if (found != held_.end()) {
    uses_.splice(uses_.begin(), uses_, found->second.use);
    *out = found->second.directory;
    return true;
  }
  std::string parentKey, name;
  SplitKey(key, &parentKey, &name);
  ZPlatform::tDirectory parent;
  if (!Directory(parentKey, make, &parent, error, link)) return false;
  ZPlatform::tDirectory directory;
  switch (ZPlatform::OpenDirectoryIn(parent, name, make, &directory, error)) {
    case ZPlatform::tOpenDirectory::kOpened:
      break;
    case ZPlatform::tOpenDirectory::kLink:
      *link = key;
      return false;
    default:
      return false;
  }
  uses_.push_front(key);
  held_[key] = tHeld{directory, uses_.begin()};
  opened_.insert(key);
  // The parent was used just before: the one closed is another.
  static const size_t limit = ZPlatform::DirectoryHandleLimit();
  while (held_.size() > limit) {
    auto oldest = held_.find(uses_.back());
    ZPlatform::CloseDirectory(&oldest->second.directory);
    held_.erase(oldest);
    uses_.pop_back();
  }
  *out = directory;
  return true;
}

void ZOutputTree::Refuse(const std::string& file, const std::string& link) {
  refused_ = true;
  if (!links_.insert(link).second) return;
  if (link == file) {
    ZConsole::Error("Can't write into %s: it is a symbolic link\n", Shown(link).c_str());
  } else {
    ZConsole::Error("Can't write file %s: %s is a symbolic link\n", Shown(file).c_str(), Shown(link).c_str());
  }
}

void ZOutputTree::RefuseLink(const std::string& relative) {
  std::vector<std::string> parts;
  Parts(relative, &parts);
  const std::string key = Key(parts, parts.size());
  refused_ = true;
  if (links_.insert(key).second) ZConsole::Error("Can't write file %s: it is a symbolic link\n", Shown(relative).c_str());
}

bool ZOutputTree::MakeDirectories(const std::string& relative) {
  if (!open_) return false;
  std::vector<std::string> parts;
  if (!Parts(ZPlatform::NativePath(relative.c_str()), &parts)) {
    ZConsole::Error("Can't make directory %s: it leaves its tree\n", Shown(relative).c_str());
    return false;
  }
  if (parts.empty()) return true;
  const std::string key = Key(parts, parts.size());
  std::string parentKey, name;
  SplitKey(key, &parentKey, &name);
  ZPlatform::tDirectory parent;
  std::string error, link;
  bool ok = Directory(parentKey, true, &parent, &error, &link);
  // The last directory is made, and opened once a file is written into it.
  if (ok && held_.count(key) == 0) {
    switch (ZPlatform::MakeDirectoryIn(parent, name, &error)) {
      case ZPlatform::tOpenDirectory::kOpened:
        break;
      case ZPlatform::tOpenDirectory::kLink:
        link = key;
        ok = false;
        break;
      default:
        ok = false;
        break;
    }
  }
  if (ok) return true;
  if (!link.empty()) {
    Refuse(link, link);
  } else {
    ZConsole::Error("Can't create directory %s: %s\n", Shown(key).c_str(), error.c_str());
  }
  return false;
}

bool ZOutputTree::Enter(bool report) {
  std::string error;
  if (open_ && ZPlatform::EnterDirectory(root_, &error)) {
    shownRoot_ = ".";
    return true;
  }
  if (report) {
    ZConsole::Error("Can't enter directory %s: %s\n", shownRoot_.c_str(), open_ ? error.c_str() : "it is not open");
  }
  return false;
}

bool ZOutputTree::Find(const std::string& relative, ZPlatform::tDirectory* directory, std::string* name,
                       std::string* error, std::string* link) {
  std::vector<std::string> parts;
  if (!open_ || !Parts(relative, &parts) || parts.empty()) {
    *error = "it leaves its tree";
    return false;
  }
  if (!Directory(Key(parts, parts.size() - 1), false, directory, error, link)) {
    if (!link->empty()) *error = Shown(*link) + " is a symbolic link";
    return false;
  }
  *name = parts.back();
  return true;
}

bool ZOutputTree::Locate(const std::string& relative, ZPlatform::tDirectory* directory, std::string* name) {
  if (!open_) return false;
  std::string error, link;
  if (Find(relative, directory, name, &error, &link)) return true;
  if (!link.empty()) {
    std::vector<std::string> parts;
    Parts(relative, &parts);
    Refuse(Key(parts, parts.size()), link);
  } else {
    ZConsole::Error("Can't write file %s: %s\n", Shown(relative).c_str(), error.c_str());
  }
  return false;
}

bool ZOutputTree::Close() {
  if (!open_) return false;
  bool ok = !refused_;
  // Each directory written into is still a directory at its name: one
  // listing of each parent tells.
  std::map<std::string, std::vector<std::string>> byParent;
  for (const std::string& key : opened_) {
    std::string parent, name;
    SplitKey(key, &parent, &name);
    byParent[parent].push_back(name);
  }
  for (auto at = byParent.begin(); ok && at != byParent.end(); ++at) {
    ZPlatform::tDirectory parent;
    std::string error, link;
    // A parent that can't be reached is found as its own parent is listed.
    if (!Directory(at->first, false, &parent, &error, &link)) continue;
    const auto others = ZPlatform::NotDirectoriesIn(parent, at->second);
    if (others.empty()) continue;
    const std::string key = at->first.empty() ? others[0].first : at->first + "/" + others[0].first;
    ZConsole::Error("Can't write into %s: %s while the job wrote into it\n", Shown(key).c_str(),
                    others[0].second ? "a symbolic link was put in its place" : "it was moved away");
    ok = false;
  }
  Release();
  return ok;
}

void ZOutputTree::HoldReplaced() {
  holding_ = true;
  changes_.clear();
}

bool ZOutputTree::BeforeWrite(const ZPlatform::tDirectory& directory, const std::string& name,
                              const std::string& relative, bool taken) {
  if (!holding_) return true;
  pending_ = tChange{relative, std::string()};
  if (!taken) return true;
  std::string error;
  if (ZPlatform::LinkAside(directory, name, &pending_.aside, &error)) return true;
  ZConsole::Error("Can't write file %s: its old file can't be kept until the job is whole: %s\n",
                  Shown(relative).c_str(), error.c_str());
  return false;
}

void ZOutputTree::Written(const ZPlatform::tDirectory& directory, bool written) {
  if (!holding_) return;
  if (written) {
    changes_.push_back(pending_);
  } else if (!pending_.aside.empty()) {
    // The file is as it was: its second name goes.
    std::string error;
    ZPlatform::RemoveIn(directory, pending_.aside, &error);
  }
  pending_ = tChange();
}

void ZOutputTree::Keep() {
  for (const tChange& change : changes_) {
    ZPlatform::tDirectory directory;
    std::string name, error, link;
    if (!change.aside.empty() && Find(change.relative, &directory, &name, &error, &link)) {
      ZPlatform::RemoveIn(directory, change.aside, &error);
    }
  }
  changes_.clear();
  holding_ = false;
}

bool ZOutputTree::TakeBack() {
  // Taken back last first, so that a file written twice gets its first
  // old one back.
  bool ok = true;
  for (auto change = changes_.rbegin(); change != changes_.rend(); ++change) {
    ZPlatform::tDirectory directory;
    std::string name, error, link;
    bool done = Find(change->relative, &directory, &name, &error, &link);
    if (done) {
      done = change->aside.empty() ? ZPlatform::RemoveIn(directory, name, &error)
                                   : ZPlatform::RenameIn(directory, change->aside, name, &error);
    }
    if (!done && ok) ZConsole::Error("Can't take back %s: %s\n", Shown(change->relative).c_str(), error.c_str());
    ok = done && ok;
  }
  changes_.clear();
  holding_ = false;
  return ok;
}

ZOutputPath::ZOutputPath(const char* path) : name_(ZPlatform::NativePath(path)), null_(path == nullptr) {}

ZOutputPath::ZOutputPath(const std::string& path) : name_(ZPlatform::NativePath(path.c_str())) {}

ZOutputPath::ZOutputPath(ZOutputTree* tree, const std::string& relative)
    : tree_(tree), name_(ZPlatform::NativePath(relative.c_str())), null_(tree == nullptr) {}

std::string ZOutputPath::Shown() const { return tree_ != nullptr ? tree_->Shown(name_) : ZPlatform::ShownPath(name_); }

ZOutputPath ZOutputPath::operator+(const std::string& suffix) const {
  ZOutputPath more = *this;
  more.name_ += ZPlatform::NativePath(suffix.c_str());
  return more;
}

bool ZOutputPath::MakeDirectories() const {
  if (null_) return false;
  return tree_ != nullptr ? tree_->MakeDirectories(name_) : ZSystem::CreateDirectory(name_.c_str());
}
