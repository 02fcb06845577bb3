#ifndef VORNAK_CORE_ZOUTPUTDIRECTORY_H
#define VORNAK_CORE_ZOUTPUTDIRECTORY_H

// A directory that the running job writes a tree of files into (an
// extraction's tree, a site of pages), for as long as the object lives. The
// writer refuses a write under it that a symbolic link found below it takes
// outside it: a link planted beforehand in place of a file or a directory of
// the tree never makes the job write elsewhere. A link that stays inside the
// directory is followed. Only these trees are looked at: a file that the user
// names as an output is written through its link as before.
//
// The directory is taken as it is named at construction, from the current
// directory of that moment; the trees are shared by every thread, and may
// nest (a write must then stay inside each of them).
class ZOutputDirectory {
 public:
  explicit ZOutputDirectory(const char* path);
  ~ZOutputDirectory();
  ZOutputDirectory(const ZOutputDirectory&) = delete;
  ZOutputDirectory& operator=(const ZOutputDirectory&) = delete;

  // True, after one "ERROR:" line naming the file and where it would land,
  // when a write to path lies under a live output directory and a symbolic
  // link below that directory takes it outside. With directoriesOnly the
  // file's own name is not looked at, only the directories on its way (for a
  // file written new, whose name stands for nothing yet). '\' separators are
  // taken as '/' on POSIX.
  static bool RefusesWrite(const char* path, bool directoriesOnly = false);

 private:
  unsigned long long id_;
};

#endif
