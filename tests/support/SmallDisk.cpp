#include "support/SmallDisk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace vtest {

SmallDisk::SmallDisk(uint64_t bytes) {
  if (geteuid() != 0) {
    why_ = "mounting a small tmpfs needs root";
    return;
  }
  const std::string options = "size=" + std::to_string(bytes);
  mounted_ = mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
  if (!mounted_) why_ = std::string("mounting a small tmpfs failed: ") + std::strerror(errno);
}

SmallDisk::~SmallDisk() {
  // Unmounted before the directory under it is removed; what was written
  // goes with the file system.
  if (mounted_) umount2(dir_.path().c_str(), MNT_DETACH);
}

void SmallDisk::Fill() const {
  const int fd = open((dir_ / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (fd < 0) return;
  const std::vector<char> block(4096, '\0');
  // Whole blocks, then single bytes, until nothing more fits.
  for (size_t size : {block.size(), size_t{1}}) {
    while (write(fd, block.data(), size) > 0) {
    }
  }
  close(fd);
}

}  // namespace vtest
