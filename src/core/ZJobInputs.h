#ifndef VORNAK_CORE_ZJOBINPUTS_H
#define VORNAK_CORE_ZJOBINPUTS_H

#include <string>

// The files the running job reads or was told to read, remembered by
// identity (device and inode, or volume serial and file index), so that no
// output is written over one of them through any spelling of its name or any
// link to it. A job is one command line or one console session. Any thread
// may call these.
class ZJobInputs {
 public:
  // Forgets every input: a new job starts.
  static void Clear();
  // Remembers the file at path as an input in the given role ("the -fin
  // file", "a part of parts.script"). A name that stands for no file yet is
  // no input and is not remembered. '\' separators are taken as '/' on POSIX.
  static void Add(const char* path, const char* role);
  // The role of the input that path stands for, or an empty text when it
  // stands for none (nothing there, or a file that no one read).
  static std::string RoleOf(const char* path);
  // True, after one line "ERROR:<path> is an input of this job (<role>): not
  // written", when path stands for an input: the caller writes nothing there.
  static bool RefuseOutput(const char* path);
};

#endif
