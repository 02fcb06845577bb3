#ifndef VORNAK_CORE_ZJOB_H
#define VORNAK_CORE_ZJOB_H

#include <string>
#include <vector>

// A job of the program, open for as long as the object lives: the command
// line of an extraction, one library call, one statement of a script, one
// console or "ui" command, or one block of statements ("use ..." to
// "end ..."). While it runs, the job knows the files it reads or was told to
// read, by identity (device and inode, or volume serial and file index), so
// that no output is written over one of them through any spelling of its
// name or any link to it. When the job ends, its inputs are released: a
// later job may write over what an earlier one read (the user's round trip),
// and a file deleted meanwhile, whose identity a new file may take, is
// nobody's input any more.
//
// Jobs nest: a job opened while another is open in the same thread runs
// inside it (the statements of a script inside the command that runs it, a
// statement inside its block), and its inputs are added to the inner one. An
// output is refused over an input of any job open, in any thread. The log is
// the call's: its identity is held while it is open, and the job of a call
// closes it when it ends. Any thread may call the static operations.
class ZJob {
 public:
  enum class tKind {
    kJob,   // a statement, a command or a block: the innermost job of its
            // thread while it is open
    kCall,  // a whole command line or library call: its end closes the log
            // too
    kHold,  // files held beside the jobs, for as long as what was made of
            // them is in use (the containers merged into one being built):
            // only Add gives it inputs
  };

  explicit ZJob(tKind kind = tKind::kJob);
  ~ZJob();
  ZJob(const ZJob&) = delete;
  ZJob& operator=(const ZJob&) = delete;

  // Remembers the file at path as an input of this job, in the given role.
  // A name that stands for no file yet is no input.
  void Add(const char* path, const char* role);
  // Remembers the file at path as an input of the innermost job open in this
  // thread, in the given role ("the -fin file", "a part of parts.script"). A
  // name that stands for no file yet is no input, and with no job open in
  // this thread nothing is remembered. '\' separators are taken as '/' on
  // POSIX.
  static void AddInput(const char* path, const char* role);
  // The role of the input of an open job that path stands for (the role it
  // was first registered in), or an empty text when it stands for none.
  static std::string RoleOf(const char* path);
  // True, after one line "ERROR:<path> is an input of this job (<role>): not
  // written", when path stands for an input of an open job: the caller
  // writes nothing there. The same, after "ERROR:<path> is the log of this
  // job: not written" (the log named as well when path spells it another
  // way), when path stands for the log.
  static bool RefuseOutput(const char* path);
  // The same for the file of that identity (as FileIdentity gives it, or a
  // directory handle's entry), named path in the message.
  static bool RefuseOutput(const char* path, unsigned long long volume, unsigned long long index);

  // Remembers the file at path as the log, which is open from now on, or
  // forgets the log (null) when it is closed. The log is written all through
  // its call, so no job of the call reads it or writes over it.
  static void SetLog(const char* path);
  // True when path stands for the log.
  static bool IsLog(const char* path);
  // True, after one line "ERROR:<path> is the log of this job: not read",
  // when path stands for the log: the caller reads nothing of it.
  static bool RefuseRead(const char* path);

 private:
  static std::string RoleOfIdentity(unsigned long long volume, unsigned long long index);
  static bool IsLogIdentity(unsigned long long volume, unsigned long long index);

  struct tInput {
    unsigned long long volume;
    unsigned long long index;
    std::string role;
  };

  tKind kind_;
  // The job that was innermost in this thread when this one opened.
  ZJob* outer_;
  // The jobs open in any thread, oldest first, are linked through these.
  ZJob* previous_ = nullptr;
  ZJob* next_ = nullptr;
  std::vector<tInput> inputs_;
};

#endif
