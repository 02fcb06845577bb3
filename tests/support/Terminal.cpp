/*
 * Opens pseudo-terminals and reads back what was written to them. StdoutOnTerminal puts one in
 * place of descriptor 1; Take then writes a marker behind the output and uses ReadUntil to collect
 * what precedes it.
 */
#include "support/Terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace vtest {

bool OpenRawTerminal(int* master, int* slave) {
  *master = *slave = -1;
  const int m = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (m < 0) return false;
  char name[128];
  if (grantpt(m) != 0 || unlockpt(m) != 0 || ptsname_r(m, name, sizeof(name)) != 0) {
    close(m);
    return false;
  }
  const int s = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios mode{};
  if (s < 0 || tcgetattr(s, &mode) != 0) {
    if (s >= 0) close(s);
    close(m);
    return false;
  }
  cfmakeraw(&mode);
  tcsetattr(s, TCSANOW, &mode);
  *master = m;
  *slave = s;
  return true;
}

std::string ReadUntil(int master, const std::string& marker) {
  std::string got;
  for (;;) {
    // Searching all that has come so far finds a marker split between two reads. Bytes read after
    // the marker are dropped.
    const size_t at = got.find(marker);
    if (at != std::string::npos) return got.substr(0, at);
    pollfd wait{master, POLLIN, 0};
    const int ready = poll(&wait, 1, 60 * 1000);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return got;
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    // EIO: the slave end is closed and everything has been read.
    if (n <= 0) return got;
    got.append(buffer, static_cast<size_t>(n));
  }
}

StdoutOnTerminal::StdoutOnTerminal() {
  if (!OpenRawTerminal(&master_, &slave_)) return;
  // Text still buffered belongs to the old standard output and must leave before descriptor 1
  // changes.
  std::fflush(stdout);
  saved_ = dup(1);
  dup2(slave_, 1);
}

StdoutOnTerminal::~StdoutOnTerminal() {
  if (master_ < 0) return;
  // Flushes what is still buffered into the terminal and discards it, so none of it reaches the
  // restored output.
  Take();
  dup2(saved_, 1);
  close(saved_);
  close(slave_);
  close(master_);
}

std::string StdoutOnTerminal::Take() {
  if (master_ < 0) return std::string();
  std::fflush(stdout);
  // Everything written before the marker arrives before it.
  static const std::string kMarker = "\x01<end of the test's output>\x01";
  // Bypasses stdio, which is why the flush has to come first to keep the order.
  if (write(1, kMarker.data(), kMarker.size()) != static_cast<ssize_t>(kMarker.size())) return std::string();
  return ReadUntil(master_, kMarker);
}

}  // namespace vtest
