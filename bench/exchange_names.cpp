// Exchanges two names of the file system in one step (renameat2 with
// RENAME_EXCHANGE), for swap_link_mid_extract.sh: a directory and a symbolic
// link trade places while a program writes into the directory.
//
//   exchange_names <a> <b>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: exchange_names <a> <b>\n");
    return 2;
  }
  if (syscall(SYS_renameat2, AT_FDCWD, argv[1], AT_FDCWD, argv[2], RENAME_EXCHANGE) == 0) return 0;
  std::fprintf(stderr, "exchange_names: %s <-> %s: %s\n", argv[1], argv[2], std::strerror(errno));
  return 1;
}
