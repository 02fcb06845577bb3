/*
 * Gives tests directories that vanish with their object, a scoped change of the working directory,
 * and small file helpers. Constructors throw when they fail, while destructors take an error_code
 * so that clean-up never throws.
 */
#include "support/TempDir.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace vtest {

TempDir::TempDir() {
#ifdef _WIN32
  // MinGW's C library has no mkdtemp: a random name, taken when it is new.
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  for (int attempt = 0; attempt < 100; attempt++) {
    char name[64];
    std::snprintf(name, sizeof(name), "vornak-test-%08x%04x", static_cast<unsigned>(random()),
                  counter++ & 0xFFFFu);
    const fs::path candidate = fs::temp_directory_path() / name;
    std::error_code ec;
    // False when the name is already taken, which leads to another attempt with a new random
    // number and counter value.
    if (fs::create_directory(candidate, ec)) {
      path_ = candidate.string();
      return;
    }
  }
  throw std::runtime_error("no new temporary directory");
#else
  std::string pattern = (fs::temp_directory_path() / "vornak-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
#endif
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

ScopedChdir::ScopedChdir(const std::string& dir) : previous_(fs::current_path().string()) {
  fs::current_path(dir);
}

ScopedChdir::~ScopedChdir() {
  std::error_code ec;
  fs::current_path(previous_, ec);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  // A file that is missing or empty gives an empty string, with no error reported.
  out << in.rdbuf();
  return out.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

void LinkDirectories(const std::string& from, const std::string& dir, std::initializer_list<const char*> names) {
  // A relative from would be resolved against dir, where the link lies, and not the working
  // directory. A name already present in dir throws.
  for (const char* name : names) fs::create_directory_symlink(from + "/" + name, dir + "/" + name);
}

}  // namespace vtest
