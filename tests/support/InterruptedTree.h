#ifndef VORNAK_TESTS_SUPPORT_INTERRUPTEDTREE_H
#define VORNAK_TESTS_SUPPORT_INTERRUPTEDTREE_H

// A tree of files that a program replaces and is interrupted in: its files
// given old bytes that differ from the new ones, the wait for the first
// temporary file of the run, and the check of what is left.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace vtest {

// The bytes of every regular file under root, by its name relative to it;
// names starting with '.' (files or directories) go into *dotNames.
inline std::map<std::string, std::string> FilesWithBytes(const std::string& root,
                                                         std::vector<std::string>* dotNames) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(e.path(), root).string();
    if (e.path().filename().string().rfind('.', 0) == 0) dotNames->push_back(name);
    if (e.is_regular_file()) files[name] = ReadWholeFile(e.path().string());
  }
  return files;
}

// The old bytes of every file under root: its bytes and a line more. Returns
// the bytes each had (the new bytes of a run that writes the same tree).
inline std::map<std::string, std::string> MarkTreeOld(const std::string& root) {
  std::vector<std::string> dotNames;
  const std::map<std::string, std::string> files = FilesWithBytes(root, &dotNames);
  for (const auto& [name, bytes] : files) WriteWholeFile(root + "/" + name, bytes + "older\n");
  return files;
}

// Expects no name starting with '.' under root, the same files as newFiles,
// each with its new bytes or its old ones (MarkTreeOld); returns how many
// hold the new ones.
inline size_t ExpectOldOrNewTree(const std::string& root, const std::map<std::string, std::string>& newFiles) {
  std::vector<std::string> dotNames;
  const std::map<std::string, std::string> left = FilesWithBytes(root, &dotNames);
  EXPECT_EQ(dotNames, std::vector<std::string>{});
  size_t replaced = 0;
  for (const auto& [name, bytes] : left) {
    const auto made = newFiles.find(name);
    if (made == newFiles.end()) {
      ADD_FAILURE() << name << " is not a file of the tree";
    } else if (bytes == made->second) {
      replaced++;
    } else {
      EXPECT_EQ(bytes, made->second + "older\n") << name;
    }
  }
  EXPECT_EQ(left.size(), newFiles.size());
  return replaced;
}

// Blocks until a name starting with '.' is made in one of the directories
// under root (root included), or until the program ends; true when one was.
inline bool AwaitTemporaryName(const std::string& root, ProgramRun* program) {
  namespace fs = std::filesystem;
  const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch < 0) return false;
  inotify_add_watch(watch, root.c_str(), IN_CREATE);
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_directory()) inotify_add_watch(watch, e.path().c_str(), IN_CREATE);
  }
  bool seen = false;
  alignas(inotify_event) char events[16 * 1024];
  while (!seen && program->Running()) {
    pollfd ready = {watch, POLLIN, 0};
    // The program's end comes with no event: it is looked at every 100 ms.
    if (poll(&ready, 1, 100) <= 0) continue;
    const ssize_t n = read(watch, events, sizeof(events));
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      if (event->len > 0 && event->name[0] == '.') seen = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  close(watch);
  return seen;
}

}  // namespace vtest

#endif
