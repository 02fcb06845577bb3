#ifndef VORNAK_TESTS_NATIVE_NATIVERUNNER_H
#define VORNAK_TESTS_NATIVE_NATIVERUNNER_H

// vornak and vornakw run side by side, and the trees their extractions write.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace vtest {

// Every line of the text that does not hold one of the words.
inline std::string WithoutLinesHolding(const std::string& text, const std::vector<std::string>& words) {
  std::string kept;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(start, end - start);
    bool drop = false;
    for (const std::string& w : words) drop = drop || line.find(w) != std::string::npos;
    if (!drop) kept += line;
    start = end;
  }
  return kept;
}

inline std::string WithoutCarriageReturns(const std::string& text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); i++) {
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) plain += text[i];
  }
  return plain;
}

// The tree the native program wrote equals the POSIX one: the same files;
// text files (.csv, .map, .txt, and the entry tables .ent1, which are
// semicolon tables too) equal once "\r\n" is read as "\n", every other file
// byte for byte; and every line of each _header.csv ends "\r\n".
// Returns the number of files compared.
inline size_t ExpectSameTree(const std::string& posix, const std::string& native) {
  namespace fs = std::filesystem;
  std::vector<std::string> posixFiles, nativeFiles;
  for (const auto& e : fs::recursive_directory_iterator(posix)) {
    if (e.is_regular_file()) posixFiles.push_back(fs::relative(e.path(), posix).string());
  }
  for (const auto& e : fs::recursive_directory_iterator(native)) {
    if (e.is_regular_file()) nativeFiles.push_back(fs::relative(e.path(), native).string());
  }
  std::sort(posixFiles.begin(), posixFiles.end());
  std::sort(nativeFiles.begin(), nativeFiles.end());
  EXPECT_EQ(posixFiles, nativeFiles);
  size_t headers = 0, differing = 0;
  for (const std::string& name : posixFiles) {
    if (!FileExists(native + "/" + name)) continue;
    const std::string a = ReadWholeFile(posix + "/" + name), b = ReadWholeFile(native + "/" + name);
    const std::string extension = fs::path(name).extension().string();
    const bool text = extension == ".csv" || extension == ".map" || extension == ".txt" || extension == ".ent1";
    if (text) {
      EXPECT_EQ(a.find('\r'), std::string::npos) << name;
    }
    if ((text ? WithoutCarriageReturns(b) : b) != a && differing++ < 5) ADD_FAILURE() << name << " differs";
    if (fs::path(name).filename() == "_header.csv") {
      headers++;
      EXPECT_FALSE(b.empty()) << name;
      for (size_t at = b.find('\n'); at != std::string::npos; at = b.find('\n', at + 1)) {
        if (at == 0 || b[at - 1] != '\r') {
          ADD_FAILURE() << name << ": a line ends without \"\\r\\n\" at byte " << at;
          break;
        }
      }
      EXPECT_EQ(b.back(), '\n') << name;
    }
  }
  EXPECT_EQ(differing, 0u);
  EXPECT_GT(headers, 0u) << "no _header.csv in " << native;
  return posixFiles.size();
}

}  // namespace vtest

#endif
