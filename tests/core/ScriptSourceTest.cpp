#include "core/ScriptSource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/MemoryFile.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

using tLine = ScriptSource::tLine;

const std::string kNul(1, '\0');
const std::string kBom = "\xEF\xBB\xBF";

// What a source gives, line by line: "<text>" for a line, "long:<text>" for
// a line over the length, "nul@<column>" for a line with a NUL byte.
std::vector<std::string> Lines(ScriptSource* source, size_t maxLength) {
  std::vector<std::string> lines;
  std::string line;
  for (;;) {
    const tLine got = source->Next(&line, maxLength);
    if (got == tLine::kEnd || got == tLine::kReadError) break;
    if (got == tLine::kNulByte) lines.push_back("nul@" + std::to_string(source->GetNulColumn()));
    else lines.push_back((got == tLine::kTooLong ? "long:" : "") + line);
    // Once the source ends, it stays ended.
    if (got == tLine::kNulByte) {
      EXPECT_EQ(source->Next(&line, maxLength), tLine::kEnd);
    }
  }
  return lines;
}

TEST(ScriptSource, LineEndsLengthsAndNulBytesInMemoryAndInFilesOfAnyPieceSize) {
  using L = std::vector<std::string>;
  const struct {
    const char* name;
    std::string text;
    L lines;
  } cases[] = {
      {"short lines", "ab\ncd\n", L{"ab", "cd"}},
      {"a last line without its end", "ab\ncd", L{"ab", "cd"}},
      {"DOS line ends", "ab\r\ncd\r\n", L{"ab", "cd"}},
      {"old Mac line ends", "ab\rcd\r\rx", L{"ab", "cd", "", "x"}},
      {"\\n\\r is two ends", "ab\n\rcd", L{"ab", "", "cd"}},
      {"a line that just fits", "abcdefg\nxy\n", L{"abcdefg", "xy"}},
      {"a long line", "abcdefghijklmnopqrstuvwxyz\r\nxy\n", L{"long:abcdefg", "xy"}},
      {"a long last line", "abcdefghijklmnop", L{"long:abcdefg"}},
      {"blanks count", std::string(20, ' ') + "x\ny", L{"long:" + std::string(7, ' '), "y"}},
      {"a NUL first", kNul + "convert\nBREAKPOINT\n", L{"nul@1"}},
      {"a NUL inside a word", "ok\nend dng2 o" + kNul + ".dat\nnext\n", L{"ok", "nul@11"}},
      {"a NUL past the length", "x" + std::string(30, 'y') + kNul + "\nz", L{"nul@32"}},
      {"empty lines", "\n\nx", L{"", "", "x"}},
      {"nothing", "", L{}},
      // A byte-order mark before the text is no part of it, nor of the length
      // or the column of a line; elsewhere its bytes are text.
      {"a byte-order mark", kBom + "abcdefg\r\n" + kBom + "x\n", L{"abcdefg", kBom + "x"}},
      {"a byte-order mark and a long line", kBom + "abcdefgh\ny", L{"long:abcdefg", "y"}},
      {"a byte-order mark and a NUL byte", kBom + "ab" + kNul, L{"nul@3"}},
      {"only a byte-order mark", kBom, L{""}},
      {"half a byte-order mark", "\xEF\xBB" "abcdefgh\n", L{"long:\xEF\xBB" "abcde"}},
      {"a blank before a byte-order mark", " " + kBom + "x\n", L{" " + kBom + "x"}},
  };
  for (const auto& c : cases) {
    auto file = vtest::FileOf(c.text);
    ScriptSource memory(file.get());
    EXPECT_EQ(Lines(&memory, 7), c.lines) << c.name;
    EXPECT_EQ(memory.GetName(), "(in memory)");

    if (c.text.empty()) continue;
    vtest::TempDir dir;
    vtest::WriteWholeFile(dir / "s.script", c.text);
    // Pieces of one byte, of a few, and larger than the file: a line end
    // split between two pieces is one end.
    for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, ScriptSource::kPieceSize}) {
      ScriptSource source(piece);
      ASSERT_TRUE(source.Open((dir / "s.script").c_str()));
      EXPECT_EQ(Lines(&source, 7), c.lines) << c.name << ", pieces of " << piece;
    }
  }
}

TEST(ScriptSource, TheCursorOfAScriptInMemoryFollowsTheLinesTaken) {
  auto file = vtest::FileOf("skip\nab\r\ncd");
  std::vector<char> first(8);
  ASSERT_TRUE(file->ReadTextLine(first.data(), 8));
  ScriptSource source(file.get());
  std::string line;
  EXPECT_EQ(source.Next(&line, 100), tLine::kLine);
  EXPECT_EQ(line, "ab");
  EXPECT_EQ(file->GetCurrentPos(), 9u);
  EXPECT_EQ(source.Next(&line, 100), tLine::kLine);
  EXPECT_EQ(line, "cd");
  EXPECT_TRUE(file->IsAtEnd());
  EXPECT_EQ(source.Next(&line, 100), tLine::kEnd);
  // A cursor moved back is read from again.
  file->Rewind();
  EXPECT_EQ(source.Next(&line, 100), tLine::kLine);
  EXPECT_EQ(line, "skip");

  // A byte-order mark is skipped where the cursor stands at the text's start,
  // and only there.
  auto marked = vtest::FileOf(kBom + "ab\n" + kBom + "cd\n");
  ScriptSource markedSource(marked.get());
  EXPECT_EQ(markedSource.Next(&line, 2), tLine::kLine);
  EXPECT_EQ(line, "ab");
  EXPECT_EQ(marked->GetCurrentPos(), 6u);
  EXPECT_EQ(markedSource.Next(&line, 100), tLine::kLine);
  EXPECT_EQ(line, kBom + "cd");
  marked->Rewind();
  EXPECT_EQ(markedSource.Next(&line, 2), tLine::kLine);
  EXPECT_EQ(line, "ab");
}

// Texts whose lines keep their carriage return end them at "\n" only.
TEST(ScriptSource, LinesThatEndAtALineFeedOnly) {
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"ab\r\ncd\rx\n\r\n", {"ab\r", "cd\rx", "\r"}},
      {kBom + "abcdef\r\nabcdefg\r\n", {"abcdef\r", "long:abcdefg"}},
      {"a\rb" + kNul + "\n", {"nul@4"}},
  };
  for (const auto& c : cases) {
    auto file = vtest::FileOf(c.text);
    ScriptSource source(file.get(), ScriptSource::tLineEnds::kLineFeed);
    EXPECT_EQ(Lines(&source, 7), c.lines) << c.text;
  }
}

TEST(ScriptSource, NamesAndTheFilesItRefuses) {
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "empty.script", "");
  vtest::WriteWholeFile(dir / "s.script", "x\n");
  std::filesystem::create_directory(dir / "sub.script");
  const struct {
    std::string path;
    bool opens;
    std::string error;
  } cases[] = {
      {dir / "s.script", true, ""},
      {dir / "missing.script", false, "ERROR:Can't open file " + vtest::MessagePath(dir / "missing.script") + "\n"},
      {dir / "sub.script", false,
       "ERROR:Can't open file " + vtest::MessagePath(dir / "sub.script") + ": it is a directory\n"},
      {dir / "empty.script", false, "ERROR:Script " + vtest::MessagePath(dir / "empty.script") + " is empty, nothing run\n"},
      {"", false, "ERROR:Script: no file named, nothing run\n"},
  };
  for (const auto& c : cases) {
    ScriptSource source;
    testing::internal::CaptureStderr();
    EXPECT_EQ(source.Open(c.path.c_str()), c.opens) << c.path;
    EXPECT_EQ(vtest::StripAnsi(testing::internal::GetCapturedStderr()), c.error) << c.path;
  }

  const struct {
    const char* path;
    const char* name;
    const char* directory;
  } names[] = {
      {"s.script", "s.script", "."},
      {"t/s.script", "t/s.script", "t"},
      {"t\\u\\s.script", "t/u/s.script", "t/u"},
  };
  vtest::ScopedChdir here(dir.path());
  std::filesystem::create_directories("t/u");
  for (const auto& n : names) {
    vtest::WriteWholeFile(std::string("./") + n.name, "x\n");
    ScriptSource source;
    ASSERT_TRUE(source.Open(n.path)) << n.path;
    EXPECT_EQ(source.GetName(), n.name);
    EXPECT_EQ(source.GetDirectory(), n.directory);
  }
}

// A script of 2 GB of NUL bytes is not read whole: the NUL byte at its start
// ends it there.
TEST(ScriptSource, AHugeScriptIsReadAPieceAtATime) {
  vtest::TempDir dir;
  const std::string path = dir / "big.dat";
  vtest::WriteWholeFile(path, "");
  std::filesystem::resize_file(path, 2ull << 30);
  ScriptSource source;
  ASSERT_TRUE(source.Open(path.c_str()));
  std::string line;
  EXPECT_EQ(source.Next(&line, 1019), tLine::kNulByte);
  EXPECT_EQ(source.GetNulColumn(), 1u);
  EXPECT_TRUE(line.empty());
}

}  // namespace
