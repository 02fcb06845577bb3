#include "dungeon/GDATDM2Music.h"

#include <cstdio>
#include <cstring>

#include "core/ScriptSource.h"
#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "platform/ZPlatform.h"

namespace {

const char kPathClose[] = "</path>";
static_assert(GDATDM2Music::kLineSize == 510, "the words are scanned with a width of 510");
const char kFileClose[] = "</file>";

bool EndsWith(const std::string& word, const char* tail) {
  const size_t n = std::strlen(tail);
  return word.size() >= n && word.compare(word.size() - n, n, tail) == 0;
}

// The word scanned after an opening tag runs to the first white space, so it
// carries the closing tag when the value is written directly before it. Only
// the line's own closing tag is cut: a word that does not end in it (a blank
// before the tag, or the other line's tag) is taken whole.
std::string WithoutClosingTag(const std::string& word, const char* closingTag) {
  if (EndsWith(word, closingTag)) return word.substr(0, word.size() - std::strlen(closingTag));
  return word;
}

}  // namespace

bool GDATDM2Music::Load(ZFile* list) {
  vData.clear();
  sDirectory.clear();
  sFileName.clear();
  if (list == nullptr) return false;

  // A line is read whole or not at all: the tail of a cut line would be
  // read as a line of its own.
  ScriptSource source(list);
  std::string line;
  for (;;) {
    const ScriptSource::tLine got = source.Next(&line, kLineSize);
    if (got == ScriptSource::tLine::kEnd) break;
    if (got != ScriptSource::tLine::kLine) {
      ZConsole::Error("Music list %s: %s: not read\n", ZPlatform::ShownPath(source.GetName()).c_str(),
                      source.WhyNotRead(got, kLineSize).c_str());
      sDirectory.clear();
      sFileName.clear();
      return false;
    }
    // The white space in the patterns matches any run of it, also none; the
    // word, no longer than the line, fits its buffer.
    char word[kLineSize + 1];
    if (std::sscanf(line.c_str(), " <path>%510s", word) == 1) {
      sDirectory = WithoutClosingTag(word, kPathClose);
    } else if (std::sscanf(line.c_str(), " <file>%510s", word) == 1) {
      sFileName = WithoutClosingTag(word, kFileClose);
    }
  }
  if (sDirectory.empty() || sFileName.empty()) {
    ZConsole::Error(sDirectory.empty() ? "Music list names no directory\n" : "Music list names no file\n");
    return false;
  }

  const std::string path = sDirectory + "/" + sFileName;
  ZFile music;
  if (!music.ReadFile(path.c_str(), true)) return false;
  vData.assign(music.GetData(), music.GetData() + music.GetLength());
  return true;
}
