#include "dungeon/GDATDM2Music.h"

#include <cstdio>
#include <cstring>

#include "core/ZFile.h"

namespace {

const char kPathClose[] = "</path>";
const char kFileClose[] = "</file>";

bool EndsWith(const std::string& word, const char* tail) {
  const size_t n = std::strlen(tail);
  return word.size() >= n && word.compare(word.size() - n, n, tail) == 0;
}

// The word scanned after an opening tag runs to the first white space, so it
// carries the closing tag when the value is written directly before it. A
// word that does not end in a closing tag (a blank before the tag, for
// instance) is taken whole.
std::string WithoutClosingTag(const std::string& word) {
  if (EndsWith(word, kPathClose) || EndsWith(word, kFileClose))
    return word.substr(0, word.size() - (sizeof(kPathClose) - 1));
  return word;
}

}  // namespace

bool GDATDM2Music::Load(ZFile* list) {
  vData.clear();
  sDirectory.clear();
  sFileName.clear();
  if (list == nullptr) return false;

  // The white space in the patterns matches any run of it, also none; the
  // word's width leaves room for the terminating NUL.
  char line[kLineSize + 1];
  char word[kLineSize + 1];
  while (!list->IsAtEnd() && list->ReadTextLine(line, sizeof(line))) {
    if (std::sscanf(line, " <path>%510s", word) == 1) {
      sDirectory = WithoutClosingTag(word);
    } else if (std::sscanf(line, " <file>%510s", word) == 1) {
      sFileName = WithoutClosingTag(word);
    }
  }
  if (sDirectory.empty() || sFileName.empty()) return false;

  const std::string path = sDirectory + "/" + sFileName;
  ZFile music;
  if (!music.ReadFile(path.c_str(), true)) return false;
  vData.assign(music.GetData(), music.GetData() + music.GetLength());
  return true;
}
