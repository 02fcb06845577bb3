/*
 * Runs other programs for the tests by fork and execve, and gathers their exit status and what
 * they print. Start prepares arguments and environment before the fork; the parent then keeps the
 * pid and, if asked for, the input pipe and the terminal's master end. Errors go straight to a
 * capture file, and so does output unless a thread copies it there from a pseudo-terminal. Running
 * reaps an ended child, stores its status and joins that thread; Wait, Signal and WaitForOutput
 * all go through it. The one-call functions chain these steps on a local ProgramRun.
 */
#include "support/RunProgram.h"

#include "support/Terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

namespace vtest {

namespace {

// The test's environment with the changes of extraEnv, for execve: the child
// of a process with threads makes no allocating calls between fork and exec.
std::vector<std::string> Environment(const std::vector<std::string>& extraEnv) {
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; e++) env.emplace_back(*e);
  for (const std::string& change : extraEnv) {
    const std::string name = change.substr(0, change.find('='));
    for (auto it = env.begin(); it != env.end();) {
      // The "=" is part of the comparison, so a change to "PATH" drops "PATH=/bin" but keeps
      // "PATHEXT=x". Dropping before adding leaves one entry per name, the last change winning.
      it = it->compare(0, name.size() + 1, name + "=") == 0 ? env.erase(it) : it + 1;
    }
    if (change.find('=') != std::string::npos) env.push_back(change);
  }
  return env;
}

// The argv or envp form that execve needs, ended by a null pointer. The pointers reach into the
// strings, so the vector must stay alive and unchanged until execve has run.
std::vector<char*> Pointers(std::vector<std::string>* strings) {
  std::vector<char*> pointers;
  for (std::string& s : *strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ProgramRun::~ProgramRun() {
  CloseInput();
  if (pid_ > 0) {
    // Killed before EndTerminal: the copying thread stops only when the program's end of the
    // terminal is closed, so joining it first could block.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  EndTerminal();
}

void ProgramRun::EndTerminal() {
  if (copier_.joinable()) copier_.join();
  // Closed after the join, since the thread reads from this descriptor. The checks make a second
  // call harmless.
  if (terminal_ >= 0) close(terminal_);
  terminal_ = -1;
}

bool ProgramRun::Start(const std::string& program, const std::vector<std::string>& args,
                       const Options& options) {
  if (pid_ > 0) return false;
  std::vector<std::string> argvStrings{program};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv = Pointers(&argvStrings);
  std::vector<std::string> envStrings = Environment(options.extraEnv);
  std::vector<char*> envp = Pointers(&envStrings);
  const std::string outPath = capture_ / "stdout";
  const std::string errPath = capture_ / "stderr";

  // The pipe's ends are not inherited by other programs the test starts, so
  // closing the write end is the end of input.
  int terminal = -1;
  if (options.outputTerminal) {
    if (!OpenRawTerminal(&terminal_, &terminal)) return false;
    // The copying thread opens this file without O_CREAT, so it has to exist by then.
    WriteWholeFile(outPath, "");
  }
  int pipeFds[2] = {-1, -1};
  if (options.inputPipe) {
    // A program that stops reading must not end the test with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
      if (terminal >= 0) close(terminal);
      EndTerminal();
      return false;
    }
  }
  pid_ = fork();
  if (pid_ < 0) {
    if (options.inputPipe) {
      close(pipeFds[0]);
      close(pipeFds[1]);
    }
    if (terminal >= 0) close(terminal);
    EndTerminal();
    return false;
  }
  if (pid_ == 0) {
    int in = options.inputPipe ? pipeFds[0] : open("/dev/null", O_RDONLY);
    int out = options.outputTerminal ? terminal : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Failures in the child can't be returned by Start, which has already succeeded in the parent.
    // They show as exit status 126 for the set-up and 127 for execve.
    if (in < 0 || out < 0 || err < 0) _exit(126);
    if (in == 0) fcntl(0, F_SETFD, 0);  // dup2 onto itself would keep close-on-exec
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // Comes after the capture files are opened and before execve, so a relative program path is
    // looked up from cwd.
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    // An ignored signal stays ignored across execve, unlike a handler, which the system resets
    // itself.
    for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &byDefault, nullptr);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  if (options.inputPipe) {
    // With the child holding the only read end, a write fails once the program has closed it or
    // ended, and WriteInput can return false.
    close(pipeFds[0]);
    input_ = pipeFds[1];
  }
  if (options.outputTerminal) {
    // The program's end of the terminal is the program's alone: once it has
    // ended, the copy reads to the end and stops.
    close(terminal);
    // The thread gets copies of the descriptor and the path and touches no member, so it needs no
    // lock.
    copier_ = std::thread([master = terminal_, outPath] {
      const int file = open(outPath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      char buffer[4096];
      for (;;) {
        const ssize_t n = read(master, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) continue;
        // EIO: the program's end is closed and everything has been read.
        if (n <= 0) break;
        if (write(file, buffer, static_cast<size_t>(n)) != n) break;
      }
      close(file);
    });
  }
  return true;
}

bool ProgramRun::WriteInput(const std::string& bytes) {
  size_t done = 0;
  while (input_ >= 0 && done < bytes.size()) {
    // One call may take only part: after 3 of 10 bytes, done is 3 and the next call offers the
    // other 7.
    ssize_t n = write(input_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return input_ >= 0;
}

void ProgramRun::CloseInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

bool ProgramRun::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  // With WNOHANG, waitpid gives 0 while the child lives and its pid once, when it has ended.
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  // Exit code 3 gives status_ 3 and endingSignal_ 0; an end by SIGTERM gives -1 and 15.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  endingSignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  // The system may reuse a reaped pid, so it is forgotten here and no later kill or waitpid can
  // reach another process.
  pid_ = -1;
  EndTerminal();
  return false;
}

int ProgramRun::Wait(int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Running()) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      // Reaped here and not by Running, so that status_ stays -1 for a run that was cut off.
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
      status_ = -1;
      EndTerminal();
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Kept from the reaping, so a second Wait returns the same code at once.
  return status_;
}

bool ProgramRun::Signal(int signal) {
  // Should the program end between the two calls, it is still unreaped and holds its pid, so the
  // signal can't hit a stranger.
  return Running() && kill(pid_, signal) == 0;
}

bool ProgramRun::WaitForOutput(const std::string& text, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Asked before reading: once it has ended, the output read after holds
    // all it printed.
    bool running = Running();
    // The whole file is read again on each pass, so text that arrived in several writes is still
    // found.
    if (Out().find(text) != std::string::npos) return true;
    if (!running || std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

namespace {

// input: null for standard input on /dev/null.
ProgramResult Run(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                  const std::string* input, int timeoutSeconds, const std::vector<std::string>& extraEnv,
                  bool outputTerminal = false) {
  ProgramResult result;
  ProgramRun run;
  ProgramRun::Options options;
  options.outputTerminal = outputTerminal;
  options.cwd = cwd;
  options.extraEnv = extraEnv;
  options.inputPipe = input != nullptr;
  // A failed start leaves the defaults: exitStatus -1 and both texts empty.
  if (!run.Start(program, args, options)) return result;
  if (input != nullptr) {
    // The result is ignored: a program may end without reading all its input, and its exit status
    // still counts.
    run.WriteInput(*input);
    run.CloseInput();
  }
  result.exitStatus = run.Wait(timeoutSeconds * 1000);
  result.out = run.Out();
  result.err = run.Err();
  return result;
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& cwd, int timeoutSeconds,
                         const std::vector<std::string>& extraEnv) {
  return Run(program, args, cwd, nullptr, timeoutSeconds, extraEnv);
}

ProgramResult RunProgramOnTerminal(const std::string& program, const std::vector<std::string>& args,
                                   const std::string& cwd, int timeoutSeconds,
                                   const std::vector<std::string>& extraEnv) {
  return Run(program, args, cwd, nullptr, timeoutSeconds, extraEnv, true);
}

ProgramResult RunProgramWithInput(const std::string& program, const std::vector<std::string>& args,
                                  const std::string& cwd, const std::string& input, int timeoutSeconds,
                                  const std::vector<std::string>& extraEnv) {
  return Run(program, args, cwd, &input, timeoutSeconds, extraEnv);
}

}  // namespace vtest
