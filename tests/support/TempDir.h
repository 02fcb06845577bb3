#ifndef VORNAK_TESTS_SUPPORT_TEMPDIR_H
#define VORNAK_TESTS_SUPPORT_TEMPDIR_H

#include <initializer_list>
#include <string>

namespace vtest {

// A fresh directory of the test's own under the system's temporary directory,
// removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Changes into a directory for the lifetime of the object.
class ScopedChdir {
 public:
  explicit ScopedChdir(const std::string& dir);
  ~ScopedChdir();
  ScopedChdir(const ScopedChdir&) = delete;
  ScopedChdir& operator=(const ScopedChdir&) = delete;

 private:
  std::string previous_;
};

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

// Links each named directory of from into dir under the same name, as a
// program run there finds the repository's data (packages, vrk, vrkdata...).
void LinkDirectories(const std::string& from, const std::string& dir, std::initializer_list<const char*> names);

}  // namespace vtest

#endif
