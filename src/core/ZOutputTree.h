#ifndef VORNAK_CORE_ZOUTPUTTREE_H
#define VORNAK_CORE_ZOUTPUTTREE_H

#include <list>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ZPlatform.h"

// A tree of outputs that a job writes (an extraction's directory, a site of
// pages), written through directory handles. Its root is opened once, as
// the user named it: the links on the way to it, and the root itself when
// it is a link, are the user's and are followed. Every directory and file
// below it is made and opened relative to its parent's handle, one name at a
// time, and a symbolic link met there (Windows: a symbolic link or a
// junction) is refused when it is met, before anything is made through it,
// whenever it was planted: one "ERROR:" line names it, a write that meets
// the same link again fails without a word more, and the job fails (Close
// says false). No name is compared as text and no current
// directory is asked for: "..", "." and repeated separators in the root's
// name are what the file system says they are. A name in the tree never
// leaves it: a ".." in one is refused.
//
// The handles of the directories written into are kept (the most recently
// used of them, as many as ZPlatform::DirectoryHandleLimit says) for the
// writes that follow. A directory that is moved away
// meanwhile takes the files written into it along, wherever it went, and
// never leads one through a link put in its place; Close finds such a
// directory and fails the job. A tree is used by one thread at a time.
class ZOutputTree {
 public:
  ZOutputTree() = default;
  // Closes what is open, without the check of Close.
  ~ZOutputTree();
  ZOutputTree(const ZOutputTree&) = delete;
  ZOutputTree& operator=(const ZOutputTree&) = delete;

  // Opens the root, made first with its parents when make is set. False,
  // after one "ERROR:" line naming it and the reason ("it is a device, not a
  // directory" for a Windows device name, before anything is made), when it
  // can't be; without report the caller says it.
  bool Open(const char* root, bool make, bool report = true);
  // Opens as its root the directory of a name in another tree (made with
  // make), through that tree's handles; it is shown as that tree shows it.
  bool OpenBelow(ZOutputTree& parent, const std::string& relative, bool make);
  bool IsOpen() const { return open_; }

  // Makes the directories of a name in the tree in turn, each one that is
  // there already kept. False after one "ERROR:" line naming the directory
  // that could not be made, or the link on the way.
  bool MakeDirectories(const std::string& relative);
  // Makes the root the current directory (through its handle); its names
  // are then shown from there, as "." names it. A failure is said in one
  // "ERROR:" line, or by the caller without report.
  bool Enter(bool report = true);
  // Ends the tree and closes its handles. False, after one "ERROR:" line,
  // when a directory that the job wrote into is no longer a directory at its
  // name (a link was put in its place while the job ran), and when the tree
  // refused a link before (that line was said then).
  bool Close();
  // True once the tree has refused a link: a job that stops at its first
  // failure stops there.
  bool Refused() const { return refused_; }

  // A name in the tree as messages show it: the root as the user named it
  // (left out when it is "."), then the name, with the platform's separator.
  std::string Shown(const std::string& relative) const;

  // While the tree holds what it replaces (from HoldReplaced to Keep or
  // TakeBack), every file that a write makes in it is remembered, and the
  // old file of every one it replaces is kept beside it under a temporary
  // name (a second link to it: nothing is copied, and a full disk takes
  // it), so that a job that fails halfway can leave the tree as it found
  // it. A file whose old one can't be kept is not replaced.
  void HoldReplaced();
  // The job is whole: the old files kept are removed.
  void Keep();
  // The job failed: the files it made are removed, and those it replaced
  // get their old files back under their names. False, after one "ERROR:"
  // line naming the first file that could not be taken back, when one
  // could not.
  bool TakeBack();

  // For the writer: the directory that holds a name of the tree, opened
  // through the tree, and the name in it. False after one "ERROR:" line
  // naming the file and the reason (a directory missing, a link on the way),
  // or without one for a link refused before.
  bool Locate(const std::string& relative, ZPlatform::tDirectory* directory, std::string* name);
  // For the writer, which found a link at the name of a file of the tree:
  // one "ERROR:" line, and the tree refuses from then on.
  void RefuseLink(const std::string& relative);
  // For the writer, about to replace (taken) or make a file of the tree
  // while it holds what it replaces: false, after one "ERROR:" line, when
  // the old file can't be kept. Then Written once the write is done or not.
  bool BeforeWrite(const ZPlatform::tDirectory& directory, const std::string& name, const std::string& relative,
                   bool taken);
  void Written(const ZPlatform::tDirectory& directory, bool written);

 private:
  struct tHeld {
    ZPlatform::tDirectory directory;
    std::list<std::string>::iterator use;
  };
  // The directory of a name in the tree ("" for the root), opened one name
  // at a time from the nearest one held. False with the reason in *error
  // and, when it is a link, the link's name in *link.
  bool Directory(const std::string& key, bool make, ZPlatform::tDirectory* out, std::string* error,
                 std::string* link);
  // The directory that holds a name of the tree and the name in it, without
  // a word: false with the reason in *error, and a link's name in *link.
  bool Find(const std::string& relative, ZPlatform::tDirectory* directory, std::string* name, std::string* error,
            std::string* link);
  // Refuses the link at a name of the tree: one "ERROR:" line about file.
  void Refuse(const std::string& file, const std::string& link);
  void Release();

  bool open_ = false;
  bool refused_ = false;
  ZPlatform::tDirectory root_;
  std::string shownRoot_;
  // The directories held, by their names in the tree, the most recently
  // used first in uses_.
  std::unordered_map<std::string, tHeld> held_;
  std::list<std::string> uses_;
  // Every directory of the tree that was opened, for the check of Close.
  std::set<std::string> opened_;
  // The links refused, by their names in the tree.
  std::set<std::string> links_;
  // What the tree holds: each file made or replaced, by its name in the
  // tree, with the name of its old file beside it (empty for a file made).
  struct tChange {
    std::string relative;
    std::string aside;
  };
  bool holding_ = false;
  std::vector<tChange> changes_;
  // The write under way: its change, not yet in changes_.
  tChange pending_;
};

// Where an output goes: a name as the user gave it (its links followed), or
// a name in a tree (see ZOutputTree). Made native where it is made ('\'
// taken as '/' on POSIX), so that every later look at it sees the file
// that will be written. A null name is a name of nothing, which no write
// takes.
class ZOutputPath {
 public:
  ZOutputPath(const char* path);         // NOLINT: a name is a place to write
  ZOutputPath(const std::string& path);  // NOLINT
  ZOutputPath(ZOutputTree* tree, const std::string& relative);

  bool IsNull() const { return null_; }
  ZOutputTree* Tree() const { return tree_; }
  // The name, in its tree when it has one.
  const std::string& Name() const { return name_; }
  // As messages show it: in a tree, with the tree's root before it.
  std::string Shown() const;
  // The same place with text after the name ("<name>.bmp", "<dir>/data").
  ZOutputPath operator+(const std::string& suffix) const;
  // Makes the directory of this name, with those above it that are missing:
  // in its tree one name at a time, or as named (ZSystem::CreateDirectory).
  // False after one "ERROR:" line.
  bool MakeDirectories() const;

 private:
  ZOutputTree* tree_ = nullptr;
  std::string name_;
  bool null_ = false;
};

#endif
