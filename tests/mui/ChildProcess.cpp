/*
 * Forks and executes a program with its standard input on a pipe and its output in two capture
 * files, then polls for its end. Start comes first; WriteInput and CloseInput feed the pipe, and
 * Wait loops on Running, which reaps the child and keeps its exit code. A positive pid_ means a
 * child not yet reaped, so no later kill can hit a reused process id.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace vtest {

ChildProcess::~ChildProcess() {
  CloseInput();
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool ChildProcess::Start(const std::vector<std::string>& argv,
                         const std::vector<std::string>& setEnv,
                         const std::vector<std::string>& unsetEnv) {
  // A program that stops reading must not end the test with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  int pipeFds[2];
  if (argv.empty() || pipe(pipeFds) != 0) return false;
  const std::string outPath = capture_ / "stdout";
  const std::string errPath = capture_ / "stderr";
  // execv wants writable, null-terminated pointers, so they point into this copy, which must not
  // change before the call.
  std::vector<std::string> args = argv;
  std::vector<char*> cargs;
  for (std::string& a : args) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  pid_ = fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) _exit(126);
    dup2(pipeFds[0], 0);
    dup2(out, 1);
    dup2(err, 2);
    close(pipeFds[0]);
    // Were this copy of the write end left open, the program would hold its own input open and
    // never see it end after CloseInput.
    close(pipeFds[1]);
    for (const std::string& name : unsetEnv) unsetenv(name.c_str());
    for (const std::string& e : setEnv) {
      // Splits at the first '=': "A=b=c" sets A to "b=c". An entry without one is skipped.
      size_t eq = e.find('=');
      if (eq != std::string::npos) setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    execv(cargs[0], cargs.data());
    // Reached only if execv fails. Start has returned true by then, so the failure shows as exit
    // code 127 from Wait.
    _exit(127);
  }
  close(pipeFds[0]);
  input_ = pipeFds[1];
  return true;
}

bool ChildProcess::WriteInput(const std::string& bytes) {
  size_t done = 0;
  while (input_ >= 0 && done < bytes.size()) {
    // A pipe may take only part of the bytes, so the loop goes on from done.
    ssize_t n = write(input_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return input_ >= 0;
}

void ChildProcess::CloseInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

bool ChildProcess::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  // WNOHANG gives 0 while the child still runs.
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  pid_ = -1;
  return false;
}

int ChildProcess::Wait(int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Running()) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
      status_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status_;
}

FedResult RunWithInput(const std::vector<std::string>& argv, const std::string& input,
                       const std::vector<std::string>& setEnv, int timeoutMs) {
  FedResult result;
  ChildProcess child;
  if (!child.Start(argv, setEnv)) return result;
  child.WriteInput(input);
  child.CloseInput();
  // Taken after the input is closed, so exitMs leaves out the time spent writing.
  auto ended = std::chrono::steady_clock::now();
  result.exitStatus = child.Wait(timeoutMs);
  result.exitMs = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - ended)
                                        .count());
  result.out = child.Out();
  result.err = child.Err();
  return result;
}

}  // namespace vtest
