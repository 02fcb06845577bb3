// A case's body in a child process, its results reported in this one.
#include "support/InChild.h"

#include <fcntl.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <mutex>
#include <string>

namespace vtest {

namespace {

// One result on the pipe from the child: its type, line, file and message,
// each string after its length.
struct tResult {
  int32_t type = 0;
  int32_t line = 0;
  std::string file;
  std::string message;
};

void PutWord(std::string* out, int32_t value) {
  out->append(reinterpret_cast<const char*>(&value), sizeof(value));
}

void PutText(std::string* out, const std::string& text) {
  PutWord(out, static_cast<int32_t>(text.size()));
  out->append(text);
}

// Reads the next result of the bytes at *at; false at their end or at a
// record cut short (a child killed while it wrote).
bool TakeResult(const std::string& bytes, size_t* at, tResult* result) {
  auto word = [&](int32_t* value) {
    if (bytes.size() - *at < sizeof(*value)) return false;
    std::memcpy(value, bytes.data() + *at, sizeof(*value));
    *at += sizeof(*value);
    return true;
  };
  auto text = [&](std::string* value) {
    int32_t size = 0;
    if (!word(&size) || size < 0 || bytes.size() - *at < static_cast<size_t>(size)) return false;
    value->assign(bytes, *at, static_cast<size_t>(size));
    *at += static_cast<size_t>(size);
    return true;
  };
  return word(&result->type) && word(&result->line) && text(&result->file) && text(&result->message);
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// In the child: sends each failure and skip to the parent as it is
// recorded. Whatever collected the results where the child was forked (the
// case, or a reporter of the caller's that intercepts them) collects the
// child's in the parent: the child's own copy of it would keep them from
// the parent. One forwarder takes the results of the child's first thread,
// another those of every thread that it starts.
class Forwarder : public ::testing::ScopedFakeTestPartResultReporter {
 public:
  Forwarder(InterceptMode mode, int fd) : ScopedFakeTestPartResultReporter(mode, nullptr), fd_(fd) {}
  void ReportTestPartResult(const ::testing::TestPartResult& result) override {
    if (result.type() == ::testing::TestPartResult::kSuccess) return;
    std::string record;
    PutWord(&record, static_cast<int32_t>(result.type()));
    PutWord(&record, result.line_number());
    PutText(&record, result.file_name() != nullptr ? result.file_name() : "");
    PutText(&record, result.message() != nullptr ? result.message() : "");
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    WriteAll(fd_, record);
  }

 private:
  int fd_;
};

[[noreturn]] void RunChild(const std::function<void()>& body, int fd, pid_t parent) {
  // Ended with the parent, whatever ends it (a time limit's kill).
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(1);
  // Kept to the child's exit (which leaves them standing): a thread that the
  // body left running still reports to the parent.
  Forwarder others(Forwarder::INTERCEPT_ALL_THREADS, fd);
  Forwarder first(Forwarder::INTERCEPT_ONLY_CURRENT_THREAD, fd);
  try {
    body();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "the child process ended with an exception: " << e.what();
  } catch (...) {
    ADD_FAILURE() << "the child process ended with an exception";
  }
  std::cout.flush();
  std::cerr.flush();
  std::exit(0);
}

// Records one result of the child in this case.
void Report(const tResult& r) {
  const char* file = r.file.empty() ? nullptr : r.file.c_str();
  switch (r.type) {
    case ::testing::TestPartResult::kNonFatalFailure:
      ADD_FAILURE_AT(file, r.line) << r.message;
      break;
    case ::testing::TestPartResult::kFatalFailure:
      GTEST_FAIL_AT(file, r.line) << r.message;
      break;
    case ::testing::TestPartResult::kSkip:
      GTEST_SKIP() << r.message;
      break;
    default:
      ADD_FAILURE_AT(file, r.line) << "a result of kind " << r.type << ": " << r.message;
      break;
  }
}

}  // namespace

void RunInChild(const std::function<void()>& body) {
  int fds[2];
  // Close-on-exec: the programs that the child runs do not hold the pipe
  // open past the child's end.
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0) << std::strerror(errno);
  // Nothing buffered so far is printed twice, once by each process.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    RunChild(body, fds[1], parent);
  }
  close(fds[1]);
  if (child < 0) {
    close(fds[0]);
    FAIL() << "no child process: " << std::strerror(errno);
  }
  std::string bytes;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fds[0], buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  pid_t waited;
  while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
  }
  size_t at = 0;
  for (tResult r; TakeResult(bytes, &at, &r);) Report(r);
  if (waited != child) {
    ADD_FAILURE() << "the child process's end is not known: " << std::strerror(errno);
  } else if (WIFSIGNALED(status)) {
    ADD_FAILURE() << "the child process was ended by signal " << WTERMSIG(status) << " ("
                  << strsignal(WTERMSIG(status)) << ")";
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "the child process exited with status " << WEXITSTATUS(status);
  }
}

}  // namespace vtest
