/*
 * Runs the container cutter and the archive unpackers on small inputs and checks the files they
 * leave, their messages and their results. The inputs are built with the program's own GDAT and
 * EOBPack writers, saved in a temporary directory and handed to the tool through a script line or
 * a direct call. The outputs are then read back from disk. Tests that call a tool directly enter
 * the temporary directory first, because the names they pass are relative. Many cases are
 * refusals, where what must stay unwritten counts as much as the message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/ZFile.h"
#include "core/ZJob.h"
#include "core/ZSystem.h"
#include "eob/EOBPack.h"
#include "gdat/GDAT.h"
#include "gdat/GdatContainerTools.h"
#include "shell/EOBApp_Tools.h"
#include "shell/ScriptRunner.h"
#include "support/Capture.h"
#include "support/TempDir.h"

namespace {

using vtest::Capture;
using vtest::Entry;
using vtest::TempDir;

// This changes the pointer type and copies nothing. The length is lost, so callers pass it
// separately, without the closing zero.
const uint8_t* Text(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

// The string is built with an explicit length because a container is binary and may hold zero
// bytes.
std::string ContainerBytes(GDAT& gdat) {
  ZFile out;
  EXPECT_TRUE(gdat.Write(&out));
  return std::string(reinterpret_cast<const char*>(out.GetData()), out.GetLength());
}

// A container with entries of categories 7 and 8.
std::string CategoriesSevenAndEight() {
  GDAT gdat;
  // The container is prepared before entries are added and finalized before it is written.
  gdat.Prepare(16);
  // The second argument is the length of the data and the third the category. The entry of
  // category 8 lies between the two of category 7, so a cut has to pick entries and can't copy one
  // run.
  EXPECT_TRUE(gdat.AddDataNeutral(Text("seven-a"), 7, 7, 0, 8, 0, 0, 0));
  EXPECT_TRUE(gdat.AddDataNeutral(Text("eight"), 5, 8, 0, 8, 0, 0, 0));
  EXPECT_TRUE(gdat.AddDataNeutral(Text("seven-b"), 7, 7, 1, 8, 0, 0, 0));
  EXPECT_TRUE(gdat.Finalize());
  return ContainerBytes(gdat);
}

TEST(GDAT2Unmerger, TheScriptCutsOneCategoryIntoANewContainer) {
  TempDir dir;
  vtest::WriteWholeFile(dir / "in.dat", CategoriesSevenAndEight());
  vtest::ScriptOutput run = vtest::RunScriptText(dir, "unmerge gdat2 in.dat out.dat cat7\n");
  // The script line names no type, which reaches the tool as -1.
  EXPECT_NE(run.out.find("Unmerging out.dat from in.dat CAT = 7 TYPE = -1\n"), std::string::npos) << run.out;
  GDAT cut;
  ASSERT_TRUE(vtest::LoadContainer(cut, vtest::ReadWholeFile(dir / "out.dat")));
  const std::vector<Entry> entries = vtest::EntriesOf(cut);
  // Two of the three entries must remain. Their data is checked too, since an entry could survive
  // the cut and point to the wrong element.
  ASSERT_EQ(entries.size(), 2u);
  for (const Entry& e : entries) EXPECT_EQ(std::get<0>(e), 7);
  // Field 6 of an entry is the number of its data element inside the new container.
  EXPECT_EQ(vtest::ElementOf(cut, std::get<6>(entries[0])), "seven-a");
  EXPECT_EQ(vtest::ElementOf(cut, std::get<6>(entries[1])), "seven-b");
}

// A cut that would write over its input, or take nothing, writes nothing.
TEST(GDAT2Unmerger, RefusedCutsWriteNothing) {
  // The lines cover an output that is the input, also when spelled ./in.dat, a category without
  // entries, malformed or missing selectors and a missing output name.
  const struct {
    const char* line;
    const char* err;  // what the refusal says, before the script line
  } cases[] = {
      {"unmerge gdat2 in.dat in.dat cat7",
       "ERROR:in.dat is an input of this job (the container of unmerge gdat2): not written\n"},
      {"unmerge gdat2 in.dat ./in.dat static cat7",
       "ERROR:./in.dat is an input of this job (the container of unmerge gdat2): not written\n"},
      {"unmerge gdat2 in.dat out.dat cat99", "ERROR:in.dat holds no entry of category 99: out.dat is not written\n"},
      {"unmerge gdat2 in.dat out.dat cat300", "unknown selector cat300 (cat<n> with n from 0 to 255, cat? or text)"},
      {"unmerge gdat2 in.dat out.dat cat7x", "unknown selector cat7x"},
      {"unmerge gdat2 in.dat out.dat dynamic", "no selector (cat<n>"},
      {"unmerge gdat2 in.dat out.dat", "unmerge gdat2 refused: no selector"},
      {"unmerge gdat2 in.dat", "missing words, the form is unmerge gdat2"},
  };
  const std::string bytes = CategoriesSevenAndEight();
  for (const auto& c : cases) {
    // Each case gets a new directory, so an out.dat left by one case can't hide or cause a failure
    // in the next.
    TempDir dir;
    vtest::WriteWholeFile(dir / "in.dat", bytes);
    vtest::ScriptOutput run = vtest::RunScriptText(dir, std::string(c.line) + "\n");
    EXPECT_NE(run.err.find(c.err), std::string::npos) << c.line << "\n" << run.err;
    // A refused line counts as one failed script line, and the input must still be the same byte
    // for byte.
    EXPECT_EQ(run.failed, 1) << c.line;
    EXPECT_EQ(vtest::ReadWholeFile(dir / "in.dat"), bytes) << c.line;
    EXPECT_FALSE(vtest::FileExists(dir / "out.dat")) << c.line;
  }
}

TEST(GDAT2Unmerger, NoOutputWithoutAContainerToCutFrom) {
  TempDir dir;
  vtest::ScopedChdir in(dir.path());
  vtest::Outcome missing = Capture([] { return GDAT2_Unmerger("in.dat", "out.dat", 7, -1, false, false); });
  EXPECT_FALSE(missing.result);
  EXPECT_EQ(missing.err, "ERROR:Can't open file in.dat\n");
  EXPECT_FALSE(vtest::FileExists("out.dat"));

  vtest::WriteWholeFile("in.dat", "not a container at all");
  // The output exists beforehand, which shows that it isn't opened or emptied until the input has
  // proved to be a container.
  vtest::WriteWholeFile("out.dat", "kept");
  vtest::Outcome other = Capture([] { return GDAT2_Unmerger("in.dat", "out.dat", 7, -1, false, false); });
  EXPECT_FALSE(other.result);
  EXPECT_NE(other.err.find("in.dat is no graphics container: out.dat is not written"), std::string::npos)
      << other.err;
  EXPECT_EQ(vtest::ReadWholeFile("out.dat"), "kept");

  EXPECT_FALSE(GDAT2_Unmerger(nullptr, "out.dat", 7, -1, false, false));
}

// An archive of two entries.
std::string ArchiveBytes(const std::string& first, const std::string& second) {
  EOBPack pack(eEOBExtractMode_EOB);
  DATA a(Text(first.c_str()), static_cast<unsigned>(first.size()));
  DATA b(Text(second.c_str()), static_cast<unsigned>(second.size()));
  EXPECT_TRUE(pack.AddDataObject(&a, static_cast<unsigned>(first.size()), "FIRST.TXT"));
  EXPECT_TRUE(pack.AddDataObject(&b, static_cast<unsigned>(second.size()), "SECOND.TXT"));
  ZFile file;
  EXPECT_TRUE(pack.Write(&file));
  return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetLength());
}

TEST(EOBUnpacker, UnpacksAnArchiveIntoItsDirectory) {
  TempDir dir;
  vtest::ScopedChdir in(dir.path());
  vtest::WriteWholeFile("A.PAK", ArchiveBytes("one", "two!"));
  vtest::Outcome o = Capture([] { return EOB_Unpacker("A.PAK", "out"); });
  EXPECT_TRUE(o.result) << o.err;
  // rfind from position 0 can match only at the start, so the message must be the first thing
  // printed.
  EXPECT_EQ(o.out.rfind("Unpacking A.PAK ...\n", 0), 0u) << o.out;
  EXPECT_EQ(vtest::ReadWholeFile("out/FIRST.TXT"), "one");
  EXPECT_EQ(vtest::ReadWholeFile("out/SECOND.TXT"), "two!");
  EXPECT_TRUE(vtest::FileExists("out/_header.csv"));

  vtest::Outcome missing = Capture([] { return EOB_Unpacker("B.PAK", "nothing"); });
  EXPECT_FALSE(missing.result);
  EXPECT_EQ(missing.err, "ERROR:Can't open file B.PAK\n");
  // The output directory isn't made when the archive can't be opened.
  EXPECT_FALSE(vtest::FileExists("nothing"));
}

// Each archive unpacks into a directory of its own: two archives with
// entries of one name, and their lists, are all kept.
TEST(Dune2, UnpacksTheArchivesOfItsDirectoryAndComesBack) {
  TempDir dir;
  vtest::ScopedChdir in(dir.path());
  // DUNE2 takes no arguments: it enters data/dun2/pak below the current directory, so it has to
  // restore the directory it was called from.
  const std::string start = ZSystem::ZSys_GetCurrentDirectory();
  std::filesystem::create_directories("data/dun2/pak");
  vtest::WriteWholeFile("data/dun2/pak/A.PAK", ArchiveBytes("a", "bb"));
  vtest::WriteWholeFile("data/dun2/pak/B.PAK", ArchiveBytes("ccc", "d"));
  vtest::Outcome o = Capture([] { return DUNE2(); });
  EXPECT_TRUE(o.result) << o.err;
  EXPECT_EQ(ZSystem::ZSys_GetCurrentDirectory(), start);
  EXPECT_EQ(vtest::ReadWholeFile("data/dun2/pak/unpak/A.PAK/FIRST.TXT"), "a");
  EXPECT_EQ(vtest::ReadWholeFile("data/dun2/pak/unpak/A.PAK/SECOND.TXT"), "bb");
  EXPECT_EQ(vtest::ReadWholeFile("data/dun2/pak/unpak/B.PAK/FIRST.TXT"), "ccc");
  EXPECT_EQ(vtest::ReadWholeFile("data/dun2/pak/unpak/B.PAK/SECOND.TXT"), "d");
  // The last column is where an entry's data starts in its archive. The first starts at 38 in
  // both; the second follows it, at 38 + 1 = 39 after "a" and at 38 + 3 = 41 after "ccc".
  EXPECT_EQ(vtest::ReadWholeFile("data/dun2/pak/unpak/A.PAK/_header.csv"), "00000,FIRST.TXT,38\n00001,SECOND.TXT,39\n");
  EXPECT_EQ(vtest::ReadWholeFile("data/dun2/pak/unpak/B.PAK/_header.csv"), "00000,FIRST.TXT,38\n00001,SECOND.TXT,41\n");
}

TEST(Dune2, AnArchiveThatCantBeUnpackedMakesItFalse) {
  TempDir dir;
  vtest::ScopedChdir in(dir.path());
  std::filesystem::create_directories("data/dun2/pak");
  vtest::WriteWholeFile("data/dun2/pak/A.PAK", ArchiveBytes("a", "bb"));
  vtest::WriteWholeFile("data/dun2/pak/B.PAK", "no archive");
  vtest::Outcome o = Capture([] { return DUNE2(); });
  // One bad archive makes the whole result false, but the files of the good one stay, and the bad
  // one leaves no directory.
  EXPECT_FALSE(o.result);
  EXPECT_EQ(vtest::ReadWholeFile("data/dun2/pak/unpak/A.PAK/FIRST.TXT"), "a");
  EXPECT_FALSE(std::filesystem::exists("data/dun2/pak/unpak/B.PAK"));
}

// A link planted among the unpacked files never leads a member onto an
// archive read later: each archive's unpacking meets it and refuses it.
TEST(Dune2, NoArchiveIsWrittenOverByTheOnesBeforeIt) {
  TempDir dir;
  vtest::ScopedChdir in(dir.path());
  std::filesystem::create_directories("data/dun2/pak/unpak/A.PAK");
  vtest::WriteWholeFile("data/dun2/pak/A.PAK", ArchiveBytes("a", "bb"));
  const std::string later = ArchiveBytes("c", "dd");
  vtest::WriteWholeFile("data/dun2/pak/B.PAK", later);
  // A link's target is resolved from the directory of the link, so ../../B.PAK leads from
  // unpak/A.PAK back to the archive beside A.PAK. Writing the second entry of A through it would
  // replace B before B is read.
  std::filesystem::create_symlink("../../B.PAK", "data/dun2/pak/unpak/A.PAK/SECOND.TXT");
  // Declared outside the block so that the outcome can be checked after the job has ended.
  vtest::Outcome o;
  {
    // The library call is the job.
    ZJob job;
    o = Capture([] { return DUNE2(); });
  }
  EXPECT_FALSE(o.result);
  // The path in the message starts at unpak because DUNE2 works from inside the archive directory.
  EXPECT_EQ(o.err, "ERROR:Can't write file unpak/A.PAK/SECOND.TXT: it is a symbolic link\n");
  EXPECT_EQ(vtest::ReadWholeFile("data/dun2/pak/B.PAK"), later);
  // The refusal costs A its second entry only: the first was written before it, and B is still
  // unpacked afterwards.
  EXPECT_EQ(vtest::ReadWholeFile("data/dun2/pak/unpak/A.PAK/FIRST.TXT"), "a");
  EXPECT_EQ(vtest::ReadWholeFile("data/dun2/pak/unpak/B.PAK/SECOND.TXT"), "dd");
}

TEST(Dune2, WithoutItsDirectoryNothingIsMade) {
  TempDir dir;
  vtest::ScopedChdir in(dir.path());
  const std::string start = ZSystem::ZSys_GetCurrentDirectory();
  vtest::Outcome o = Capture([] { return DUNE2(); });
  EXPECT_FALSE(o.result);
  EXPECT_EQ(o.err, "ERROR:Can't enter directory data/dun2/pak\n");
  EXPECT_EQ(ZSystem::ZSys_GetCurrentDirectory(), start);
  // Not even the data directory may be created when the one to enter is missing.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
