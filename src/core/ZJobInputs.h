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
  // The same, after "ERROR:<path> is the log of this job: not written" (the
  // log named as well when path spells it another way), when path stands
  // for the log.
  static bool RefuseOutput(const char* path);

  // Remembers the file at path as the log of the running job, or forgets the
  // log (null). The log is written all through the job, so no statement of
  // the job reads it or writes over it. Clear keeps it: the log outlives the
  // inputs of a console session.
  static void SetLog(const char* path);
  // True when path stands for the log of the job.
  static bool IsLog(const char* path);
  // True, after one line "ERROR:<path> is the log of this job: not read",
  // when path stands for the log: the caller reads nothing of it.
  static bool RefuseRead(const char* path);
};

#endif
