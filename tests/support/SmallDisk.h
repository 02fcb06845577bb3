#ifndef VORNAK_TESTS_SUPPORT_SMALLDISK_H
#define VORNAK_TESTS_SUPPORT_SMALLDISK_H

#include <cstdint>
#include <string>

#include "support/TempDir.h"

namespace vtest {

// A file system of its own, a few kilobytes large (tmpfs), mounted on a fresh
// directory for the lifetime of the object, so that a test can fill it. Only
// root can mount it; Mounted says whether it is there, and Why why not.
class SmallDisk {
 public:
  explicit SmallDisk(uint64_t bytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  const std::string& path() const { return dir_.path(); }
  std::string operator/(const std::string& name) const { return dir_ / name; }
  // Writes the file "filler" until the disk holds no byte more.
  void Fill() const;

 private:
  TempDir dir_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace vtest

#endif
