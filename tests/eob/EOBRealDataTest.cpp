/*
 * Runs the readers and writers over real game files and compares the results with known sizes,
 * hashes and the files' own bytes. Packed files go through EOB_DATA and must unpack to fixed
 * contents, while files without a packing header must pass through unchanged. Mazes and the
 * archive make a round trip: they are read, written again and compared byte for byte. Level
 * scripts are there to be refused. Each test names the real data as a requirement before it opens
 * a file, and output goes to a temporary directory.
 */
#include <gtest/gtest.h>

#include <string>

#include <map>
#include <vector>

#include "eob/EOB_CMZ.h"
#include "eob/EOB_DATA.h"
#include "eob/EOB_INF.h"
#include "eob/EOBPack.h"
#include "core/ZFile.h"
#include "support/TextTools.h"
#include "support/RealData.h"
#include "support/Sha256.h"
#include "support/TempDir.h"

namespace {

// A bare name is looked up in eob2, and a name with a slash is taken from the data directory
// itself: LEVEL1.INF becomes eob2/LEVEL1.INF, while westwood/FOUNTN.CPS stays as it is.
std::string RealPath(const std::string& name) {
  const std::string dir = vtest::RealDataDir();
  return dir + "/" + (name.find('/') == std::string::npos ? "eob2/" + name : name);
}

// Both size and sha256 describe the unpacked bytes, not the file on disk.
struct PackedCase {
  const char* file;
  uint32_t size;
  const char* sha256;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PackedCase. A failing case is then shown by its file name.
void PrintTo(const PackedCase& c, std::ostream* os) { *os << c.file; }

class RealLcw : public ::testing::TestWithParam<PackedCase> {};

TEST_P(RealLcw, UnpacksToItsKnownBytes) {
  VORNAK_REQUIRE_REAL_DATA();
  const PackedCase& c = GetParam();
  EOB_DATA d(RealPath(c.file).c_str());
  // A file that gave no bytes stops the test here, before anything is unpacked.
  ASSERT_GT(d.GetLength(), 0u);
  ASSERT_TRUE(d.Decompress());
  EXPECT_TRUE(d.WasCompressed());
  ASSERT_EQ(d.GetLength(), c.size);
  EXPECT_EQ(vtest::Sha256Hex(d.GetData(), d.GetLength()), c.sha256);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RealLcw,
    ::testing::Values(
        PackedCase{"BORDER.CPS", 64000, "09aa751adb4e20bc1c6e774e64fbc03273229f89cce3dff93dae5041ffa54628"},
        PackedCase{"CHARGENA.CPS", 64000, "1c7428af99c9c871f0b2c7488b1307a8693ff0468ff35be51fd6b7c18c030637"},
        PackedCase{"DECORATE.CPS", 64000, "4f4f2bac489fba7b4fb4711ae2b968c79fa4796cf589e977672a974daafd107b"},
        PackedCase{"HEAD.CPS", 64000, "e51d908b21a18e7c4473721e689b7c99e5d5bcd0549d47275a9b3d5d4a9614ac"},
        PackedCase{"INTRO.CPS", 64000, "4d8444d7e3a6470066e8d70119e8bc2c116f442648c0deb29cd65c5750fd2390"},
        PackedCase{"LEVEL1.INF", 7462, "f9549853c118fdcc8093631d2fd27a1f0348901f11b322c1367965267a452047"},
        PackedCase{"LEVEL2.INF", 8647, "4334ab4b8fb5056d20e3809dd399254a00490a8ae555e9606dd76e742611f5af"},
        PackedCase{"LEVEL3.INF", 6959, "40af0241b6ef155835ac1362a0dede815d474c5cc6780e11543d6c95537a02b8"},
        PackedCase{"LEVEL4.INF", 2360, "0a9876cd28a13f0336f4d15f96b1813a811b43803ad115b914a4e9acffae2a0f"},
        PackedCase{"LEVEL5.INF", 4201, "ebc33042a7e3c14ebfa73b7055127dfe7bacbf78ab06d6d73f9720245a6f8182"},
        PackedCase{"DUNG.VCN", 47202, "a3312eff56b5076ccf7dead9826e0fea66a7a4a9acf0492aab6494f889ae8c7a"},
        PackedCase{"FOREST.VCN", 29026, "346a7fc61476a5e7802ed2c3793fdf97af496579a65971d1bef7d0d50bf2aba7"},
        PackedCase{"westwood/FOUNTN.CPS", 64000, "57f34b49cd5f42a5cfaf9d003b6ccbf8d90207a9f1f461f917d12439ec413a1c"}));

TEST(RealLcw, FilesWithoutHeaderStayRaw) {
  VORNAK_REQUIRE_REAL_DATA();
  for (const char* name : {"LEVEL1.MAZ", "LEVEL2.MAZ", "LEVEL3.MAZ", "LEVEL4.MAZ", "LEVEL5.MAZ", "DUNG.VMP",
                           "FOREST.VMP"}) {
    const std::string raw = vtest::ReadWholeFile(RealPath(name));
    EOB_DATA d(RealPath(name).c_str());
    // Decompress also succeeds when there is nothing to unpack; only WasCompressed tells the two
    // cases apart.
    ASSERT_TRUE(d.Decompress()) << name;
    EXPECT_FALSE(d.WasCompressed()) << name;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.GetData()), d.GetLength()), raw) << name;
  }
}

// Each level maze, packed with CompressFrom, unpacks as a CMZ to the same
// maze and is written back byte for byte.
TEST(RealMaze, PackedLevelMazesComeBackWhole) {
  VORNAK_REQUIRE_REAL_DATA();
  vtest::TempDir dir;
  for (int level = 1; level <= 5; level++) {
    const std::string name = "LEVEL" + std::to_string(level) + ".MAZ";
    const std::string raw = vtest::ReadWholeFile(RealPath(name));
    ASSERT_EQ(raw.size(), 4102u) << name;
    // Room for 10 bytes, the maze, and one byte for each begun stretch of 63: 10 + 4102 + 66 =
    // 4178. CompressFrom gets a bare pointer and can't enlarge the vector, and the packed result
    // fills it exactly.
    std::vector<uint8_t> packed(10 + raw.size() + (raw.size() + 62) / 63);
    unsigned n = EOB_DATA::CompressFrom(packed.data(), reinterpret_cast<unsigned char*>(const_cast<char*>(raw.data())),
                                        static_cast<unsigned>(raw.size()), nullptr);
    ASSERT_EQ(n, 4178u) << name;
    // The first word, low byte first, is the packed length minus 2.
    EXPECT_EQ(packed[0] | (packed[1] << 8), 4176) << name;

    // The vector is declared before item and cmz, so it outlives both.
    DATA item(packed.data(), n);
    EOB_CMZ cmz(&item);
    ASSERT_TRUE(cmz.Decode()) << name;
    EXPECT_EQ(cmz.GetDimX(), 32);
    EXPECT_EQ(cmz.GetDimY(), 32);
    EXPECT_EQ(cmz.GetNumberOfFaces(), 4);
    if (level == 1) {
      std::map<int, int> counts;
      // 32 x 32 cells with 4 faces each make the 4096 entries.
      for (int i = 0; i < 4096; i++) counts[cmz.GetLayout()[i]]++;
      // The size has to be checked before the lookups below, because operator[] on a map adds any
      // key it doesn't find. The three values looked up cover 3891 faces, which leaves 205 for the
      // other 20.
      EXPECT_EQ(counts.size(), 23u);
      EXPECT_EQ(counts[2], 1584);
      EXPECT_EQ(counts[1], 1583);
      EXPECT_EQ(counts[0], 724);
    }
    const std::string base = dir / name;
    ASSERT_TRUE(cmz.Extract(base.c_str()));
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files in full.
    EXPECT_TRUE(vtest::ReadWholeFile(base + ".maz") == raw) << name;
  }
}

// The level scripts at hand are Eye of the Beholder II's, a layout of its
// own: each is recognised and refused, with nothing printed but the refusal,
// and nothing written.
TEST(RealScript, SecondGameScriptsAreRefused) {
  VORNAK_REQUIRE_REAL_DATA();
  for (int level = 1; level <= 5; level++) {
    const std::string name = "LEVEL" + std::to_string(level) + ".INF";
    EOB_DATA raw(RealPath(name).c_str());
    EOB_INF inf(&raw);
    // The script is recognised by its unpacked bytes, so Decompress has to come first.
    ASSERT_TRUE(inf.Decompress()) << name;
    EXPECT_TRUE(EOB_INF::IsSecondGameScript(inf.GetData(), inf.GetLength())) << name;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(inf.Decode()) << name;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(vtest::StripAnsi(testing::internal::GetCapturedStdout()), "") << name;  // the error colours only
    // The message carries the bare file name, although the data was opened by its full path.
    EXPECT_EQ(err, "ERROR:EOBINF: " + name +
                       " is an Eye of the Beholder II level script, which this reader does not translate.\n")
        << name;

    vtest::TempDir dir;
    const std::string base = dir / name;
    testing::internal::CaptureStderr();
    // Extract after a refused Decode must fail as well, and leave neither the plain name nor the
    // .dec file behind.
    EXPECT_FALSE(inf.Extract(base.c_str())) << name;
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(vtest::FileExists(base)) << name;
    EXPECT_FALSE(vtest::FileExists(base + ".dec")) << name;
  }
}

TEST(RealPak, KyrandiaArchive) {
  VORNAK_REQUIRE_REAL_DATA();
  const std::string path = RealPath("westwood/KYRA_F_L.PAK");
  const std::string original = vtest::ReadWholeFile(path);
  // Declared before pack, so the file's bytes are still there for as long as pack is in use.
  ZFile file;
  ASSERT_TRUE(file.ReadFile(path.c_str(), true));
  EOBPack pack(eEOBExtractMode_EOB);
  ASSERT_TRUE(pack.Read(&file));
  ASSERT_EQ(pack.GetEntryCount(), 19u);

  vtest::TempDir dir;
  testing::internal::CaptureStdout();
  // The trailing slash matters if the argument is used as a plain prefix for the names.
  ASSERT_TRUE(pack.ExtractAll((dir.path() + "/").c_str()));
  testing::internal::GetCapturedStdout();
  const std::string csv = vtest::ReadWholeFile(dir / "_header.csv");
  EXPECT_EQ(csv.rfind("00000,FALLS.CPS,288\n", 0), 0u);
  // The last column is where an entry starts in the archive. LEPHOLE.CPS is last: 350922 + 18812 =
  // 369734, the size of the whole archive.
  EXPECT_EQ(csv.substr(csv.size() - 25), "00018,LEPHOLE.CPS,350922\n");
  EXPECT_EQ(csv.size(), 448u);
  EXPECT_EQ(vtest::Sha256Hex(csv), "46f6de2e11d139d6066675aa41da2b1817f929e71026a7d04cf95a18ea8ee577");
  EXPECT_EQ(vtest::ReadWholeFile(dir / "LEPHOLE.CPS").size(), 18812u);
  // The archive's copy and the loose file must be the same, which ties this test to the FOUNTN.CPS
  // case above.
  EXPECT_TRUE(vtest::ReadWholeFile(dir / "FOUNTN.CPS") == vtest::ReadWholeFile(RealPath("westwood/FOUNTN.CPS")));

  // One hash over the unpacked entries, joined in directory order, checks their contents and their
  // order together. The entry that stays raw is left out, so 18 of the 19 are joined.
  std::string joined;
  int unpacked = 0;
  for (uint32_t i = 0; i < pack.GetEntryCount(); i++) {
    EOB_DATA d(pack.GetItem(i));
    ASSERT_TRUE(d.Decompress()) << pack.GetName(i);
    if (std::string(pack.GetName(i)) == "FORESTA.CPS") {
      // Its first word is its whole length, not the length minus 2.
      const unsigned char* b = pack.GetItem(i)->GetData();
      EXPECT_EQ(static_cast<uint32_t>(b[0] | (b[1] << 8)), pack.GetSize(i));
      EXPECT_FALSE(d.WasCompressed());
      EXPECT_EQ(d.GetLength(), pack.GetSize(i));
      continue;
    }
    EXPECT_TRUE(d.WasCompressed()) << pack.GetName(i);
    EXPECT_EQ(d.GetLength(), 64000u) << pack.GetName(i);
    joined.append(reinterpret_cast<const char*>(d.GetData()), d.GetLength());
    unpacked++;
  }
  EXPECT_EQ(unpacked, 18);
  EXPECT_EQ(vtest::Sha256Hex(joined), "4fe833803f56b44d7f6955f1ad9398310b4bd166a50c9929b2892f59cc59a813");

  ZFile out;
  ASSERT_TRUE(pack.Write(&out));
  // The directory ends as it was read, with one zero word: the archive
  // comes back byte for byte.
  const std::string written(reinterpret_cast<const char*>(out.GetData()), out.GetLength());
  EXPECT_EQ(written.size(), 369734u);
  EXPECT_TRUE(written == original);

  // Reads back what was just written, from memory, so a second round has to settle on the same
  // bytes.
  EOBPack again(eEOBExtractMode_EOB);
  ASSERT_TRUE(again.Read(&out));
  ZFile out2;
  ASSERT_TRUE(again.Write(&out2));
  EXPECT_TRUE(std::string(reinterpret_cast<const char*>(out2.GetData()), out2.GetLength()) == written);
}

}  // namespace
