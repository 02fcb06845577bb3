#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ZFile.h"
#include "eob/EOBPack.h"
#include "gdat/DATA.h"
#include "support/EobMediaBuilder.h"
#include "support/TempDir.h"
#include "support/Terminal.h"
#include "support/TextTools.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

struct Entry {
  std::string name;
  Bytes bytes;
};

Bytes Filled(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; i++) b[i] = static_cast<uint8_t>(seed + i * 3);
  return b;
}

void Add(EOBPack* pack, const Entry& e) {
  DATA item(e.bytes.data(), static_cast<unsigned>(e.bytes.size()));
  ASSERT_TRUE(pack->AddDataObject(&item, static_cast<unsigned>(e.bytes.size()), e.name.c_str()));
}

Bytes Written(EOBPack* pack) {
  ZFile file;
  EXPECT_TRUE(pack->Write(&file));
  return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

// A ZFile holding the bytes as a file read from disk would.
struct ReadFile {
  explicit ReadFile(const Bytes& bytes) {
    path = dir / "archive.pak";
    vtest::WriteWholeFile(path, std::string(bytes.begin(), bytes.end()));
    loaded = bytes.empty() || file.ReadFile(path.c_str(), true);
  }
  vtest::TempDir dir;
  std::string path;
  ZFile file;
  bool loaded = false;
};

const std::vector<Entry> kThree = {{"LEVEL1.INF", Filled(40, 1)}, {"BRICK.CPS", Filled(7, 50)}, {"NOEXT", Filled(13, 9)}};
// The three names and their offsets take the first 43 bytes of the archive;
// the empty name at 43 ends the directory.
constexpr size_t kThreeDirectoryRead = 44;

Bytes ThreeEntryArchive() {
  EOBPack pack(eEOBExtractMode_EOB);
  for (const Entry& e : kThree) Add(&pack, e);
  return Written(&pack);
}

void Put32(Bytes* b, uint32_t v) {
  for (int i = 0; i < 4; i++) b->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

TEST(EobPack, WriteReadWriteIsByteIdentical) {
  const Bytes first = ThreeEntryArchive();
  // Directory: 9 + (10 + 5) + (9 + 5) + (5 + 5) = 48 bytes, then 40 + 7 + 13.
  ASSERT_EQ(first.size(), 48u + 60u);
  EXPECT_EQ(first[0], 48);

  ReadFile f(first);
  ASSERT_TRUE(f.loaded);
  EOBPack pack(eEOBExtractMode_EOB);
  ASSERT_TRUE(pack.Read(&f.file));
  ASSERT_EQ(pack.GetEntryCount(), 3u);
  const uint32_t offsets[] = {48, 88, 95};
  for (uint32_t i = 0; i < 3; i++) {
    EXPECT_STREQ(pack.GetName(i), kThree[i].name.c_str());
    EXPECT_EQ(pack.GetOffset(i), offsets[i]);
    EXPECT_EQ(pack.GetSize(i), kThree[i].bytes.size());
    DATA* item = pack.GetItem(i);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetSize(), kThree[i].bytes.size());
    EXPECT_EQ(Bytes(item->GetData(), item->GetData() + item->GetLength()), kThree[i].bytes);
  }
  EXPECT_EQ(Written(&pack), first);
}

// Two pairs, "A" at 16 and "B" at its offset, and the end offset: a
// directory that ends exactly at the first offset, followed by the data.
Bytes TwoEntries(uint32_t secondOffset, uint32_t endOffset, const Bytes& data) {
  Bytes b;
  Put32(&b, 16);
  b.insert(b.end(), {'A', 0});
  Put32(&b, secondOffset);
  b.insert(b.end(), {'B', 0});
  Put32(&b, endOffset);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

TEST(EobPack, DirectoryEndingAtTheFirstOffset) {
  ReadFile f(TwoEntries(19, 21, {1, 2, 3, 4, 5}));
  EOBPack pack(eEOBExtractMode_EOB);
  ASSERT_TRUE(pack.Read(&f.file));
  ASSERT_EQ(pack.GetEntryCount(), 2u);
  EXPECT_EQ(pack.GetSize(0), 3u);
  EXPECT_EQ(pack.GetSize(1), 2u);
  EXPECT_EQ(pack.GetItem(1)->GetData()[1], 5);
}

// An end offset of 0: the last entry runs to the end of the file.
TEST(EobPack, NextOffsetZeroRunsToTheEnd) {
  ReadFile f(TwoEntries(19, 0, {1, 2, 3, 4, 5, 6, 7}));
  EOBPack pack(eEOBExtractMode_EOB);
  ASSERT_TRUE(pack.Read(&f.file));
  ASSERT_EQ(pack.GetEntryCount(), 2u);
  EXPECT_EQ(pack.GetSize(0), 3u);
  EXPECT_EQ(pack.GetSize(1), 4u);
  EXPECT_EQ(pack.GetItem(1)->GetData()[3], 7);
}

// An archive whose directory ends with a zero word after the last name is
// written back with that ending; entries added to it keep it.
TEST(EobPack, ZeroWordEndingIsWrittenBack) {
  Bytes b;
  Put32(&b, 16);
  b.insert(b.end(), {'A', 0});
  Put32(&b, 19);
  b.insert(b.end(), {'B', 0});
  Put32(&b, 0);
  b.insert(b.end(), {1, 2, 3, 4, 5, 6, 7});
  ASSERT_EQ(b.size(), 23u);
  ReadFile f(b);
  EOBPack pack(eEOBExtractMode_EOB);
  ASSERT_TRUE(pack.Read(&f.file));
  EXPECT_EQ(Written(&pack), b);

  Add(&pack, {"C", {8, 9}});
  const Bytes grown = Written(&pack);
  // Three names: 3 x (4 + 2) + 4 bytes of directory.
  ASSERT_EQ(grown.size(), 22u + 9u);
  EXPECT_EQ(grown[0], 22);
  EXPECT_EQ(Bytes(grown.begin() + 18, grown.begin() + 22), (Bytes{0, 0, 0, 0}));
  ReadFile g(grown);
  EOBPack back(eEOBExtractMode_EOB);
  ASSERT_TRUE(back.Read(&g.file));
  ASSERT_EQ(back.GetEntryCount(), 3u);
  EXPECT_EQ(back.GetSize(2), 2u);
  EXPECT_EQ(back.GetItem(2)->GetData()[1], 9);
}

// 150 parts chained one after another, each naming the same table with all
// its 128 entries: every table is listed once, so the listing stays small.
TEST(EobPack, AesopChainedPartsListEachTableOnce) {
  const uint32_t parts = 150;
  const uint32_t partBytes = 4 + 128 + 129 * 4;
  const uint32_t table = 36 + parts * partBytes;
  Bytes b(table + 4 + 10 + 512 * 4 + 16, 0);
  for (uint32_t p = 0; p < parts; p++) {
    const uint32_t at = 36 + p * partBytes;
    const uint32_t link = p + 1 < parts ? at + partBytes : 0;
    for (int i = 0; i < 4; i++) b[at + i] = static_cast<uint8_t>(link >> (8 * i));
    for (uint32_t e = 0; e < 128; e++) {
      for (int i = 0; i < 4; i++) b[at + 4 + 128 + e * 4 + i] = static_cast<uint8_t>(table >> (8 * i));
    }
  }
  b[table] = 'u';
  ReadFile f(b);
  EOBPack pack(eEOBExtractMode_AESOP);
  CaptureStdout();
  EXPECT_FALSE(pack.Read(&f.file));
  const std::string out = GetCapturedStdout();
  size_t listedParts = 0, valueLines = 0;
  for (const std::string& line : vtest::SplitLines(out)) {
    if (line.rfind("TABLE PART", 0) == 0) listedParts++;
    if (line.rfind("<", 0) == 0) valueLines++;
  }
  EXPECT_EQ(listedParts, parts);
  EXPECT_EQ(valueLines, parts * 129 + 512);  // each part's values, the table's once
}

TEST(EobPack, FirstOffsetZeroHasNoEntries) {
  ReadFile f({0, 0, 0, 0, 'A', 0, 9, 9});
  EOBPack pack(eEOBExtractMode_EOB);
  EXPECT_TRUE(pack.Read(&f.file));
  EXPECT_EQ(pack.GetEntryCount(), 0u);
  vtest::TempDir out;
  EXPECT_FALSE(pack.ExtractAll((out.path() + "/").c_str()));
  EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

TEST(EobPack, BadDirectories) {
  std::vector<Bytes> bad = {
      TwoEntries(14, 20, {1, 2, 3, 4}),     // decreasing offsets
      TwoEntries(400, 0, {1, 2, 3, 4, 5}),   // an offset past the end, the last entry running to the end
  };
  // Every non-empty prefix of a good archive that cuts its directory.
  const Bytes whole = ThreeEntryArchive();
  for (size_t n = 1; n < kThreeDirectoryRead; n++) bad.push_back(Bytes(whole.begin(), whole.begin() + n));

  for (const Bytes& b : bad) {
    ReadFile f(b);
    ASSERT_TRUE(f.loaded);
    EOBPack pack(eEOBExtractMode_EOB);
    CaptureStdout();
    CaptureStderr();
    EXPECT_FALSE(pack.Read(&f.file)) << b.size();
    const std::string err = GetCapturedStderr();
    GetCapturedStdout();
    EXPECT_EQ(err, "ERROR:EOBPACK: Bad archive directory in " + f.path + "!?\n") << b.size();
    EXPECT_EQ(pack.GetEntryCount(), 0u);
  }
  // No file at all is a directory of no bytes, said the same way.
  EOBPack pack(eEOBExtractMode_EOB);
  CaptureStderr();
  EXPECT_FALSE(pack.ReadPAK(nullptr));
  EXPECT_EQ(GetCapturedStderr(), "ERROR:EOBPACK: Bad archive directory in an archive in memory!?\n");
  EXPECT_EQ(pack.GetEntryCount(), 0u);
}

// An entry that ends past the end of the file refuses the archive before
// any entry is read, with one line naming the archive, the entry, where it
// ends and the size of the file.
TEST(EobPack, AnEntryPastTheEndIsRefusedWithItsSizes) {
  struct Case {
    Bytes bytes;
    std::string entry;  // "<name> of <size> bytes ends at byte <end>"
  };
  std::vector<Case> cases = {{TwoEntries(19, 200, {1, 2, 3, 4, 5}), "B of 181 bytes ends at byte 200"}};
  // Every prefix of a good archive that holds its directory but cuts its
  // data: LEVEL1.INF ends at 88, BRICK.CPS at 95, NOEXT at 108.
  const Bytes whole = ThreeEntryArchive();
  for (size_t n = kThreeDirectoryRead; n < whole.size(); n++) {
    const char* entry = n < 88 ? "LEVEL1.INF of 40 bytes ends at byte 88"
                               : n < 95 ? "BRICK.CPS of 7 bytes ends at byte 95" : "NOEXT of 13 bytes ends at byte 108";
    cases.push_back({Bytes(whole.begin(), whole.begin() + n), entry});
  }
  for (const Case& c : cases) {
    ReadFile f(c.bytes);
    ASSERT_TRUE(f.loaded);
    EOBPack pack(eEOBExtractMode_EOB);
    CaptureStderr();
    EXPECT_FALSE(pack.Read(&f.file)) << c.bytes.size();
    EXPECT_EQ(GetCapturedStderr(), "ERROR:" + f.path + ": entry " + c.entry + ", the archive has " +
                                       std::to_string(c.bytes.size()) + ": not read\n");
    EXPECT_EQ(pack.GetEntryCount(), 0u);
  }
}

// An entry larger than an entry may be is refused from the directory, before
// its bytes are held: whether it declares its end or runs to the end of the
// file. At the limit it is read.
TEST(EobPack, AnEntryLargerThanTheLimitIsRefusedUnread) {
  using tStatus = EOBPack::tDirectory::tStatus;
  const uint64_t limit = EOBPack::kLargestMember;
  const struct {
    uint32_t end;       // B's end offset; 0: B runs to the end of the file
    uint64_t fileSize;
    tStatus status;
  } cases[] = {
      {static_cast<uint32_t>(19 + limit), 19 + limit, tStatus::kRead},
      {static_cast<uint32_t>(20 + limit), 20 + limit, tStatus::kTooLarge},
      {0, 19 + limit, tStatus::kRead},
      {0, 20 + limit, tStatus::kTooLarge},
  };
  for (const auto& c : cases) {
    // A at 16 of 3 bytes, then B; only the directory is walked.
    const Bytes head = TwoEntries(19, c.end, {});
    const EOBPack::tDirectory d = EOBPack::WalkDirectory(head.data(), static_cast<uint32_t>(head.size()), c.fileSize);
    EXPECT_EQ(d.status, c.status) << c.end << " " << c.fileSize;
    ASSERT_EQ(d.members.size(), 2u);
    EXPECT_EQ(d.members[1].size, c.fileSize - 19);
  }

  // The reader refuses such an archive with one line and holds no entry.
  vtest::TempDir dir;
  const std::string path = dir / "BIG.PAK";
  const Bytes head = TwoEntries(19, static_cast<uint32_t>(20 + limit), {});
  vtest::WriteWholeFile(path, std::string(head.begin(), head.end()));
  std::filesystem::resize_file(path, 20 + limit);
  ZFile file;
  ASSERT_TRUE(file.ReadFile(path.c_str(), true));
  EOBPack pack(eEOBExtractMode_EOB);
  CaptureStderr();
  EXPECT_FALSE(pack.Read(&file));
  EXPECT_EQ(GetCapturedStderr(), "ERROR:" + path + ": entry B declares " + std::to_string(limit + 1) +
                                     " bytes, more than the " + std::to_string(limit) +
                                     " an entry may have: not read\n");
  EXPECT_EQ(pack.GetEntryCount(), 0u);
}

Bytes ArchiveOf(const std::vector<std::string>& names) { return vtest::PakArchive(names); }

std::vector<std::string> NumberedNames(int n) {
  std::vector<std::string> names;
  for (int i = 0; i < n; i++) names.push_back("F" + std::to_string(1000 + i) + ".TXT");
  return names;
}

// Every entry of the directory is read, or the archive is refused before
// any entry is, with one line that names it and says why: it is never cut
// to the entries or the names that its slots hold.
TEST(EobPack, ADirectoryIsReadWholeOrRefused) {
  const std::string name40 = "LONG" + std::string(32, 'x') + ".CPS";
  std::vector<std::string> longName = NumberedNames(3);
  longName.insert(longName.begin() + 1, name40);
  const struct {
    const char* what;
    std::vector<std::string> names;
    std::string refusal;  // after "ERROR:<archive>: "; empty: read whole
  } cases[] = {
      {"1024 entries", NumberedNames(1024), ""},
      {"1025 entries", NumberedNames(1025), "its directory lists 1025 entries, more than the 1024 an archive may hold"},
      {"1100 entries", NumberedNames(1100), "its directory lists 1100 entries, more than the 1024 an archive may hold"},
      {"a name of 32 characters", {"A.CPS", std::string(28, 'y') + ".CPS"}, ""},
      {"a name of 40 characters", longName,
       "the name of entry 1 (" + name40.substr(0, 32) + "...) is 40 characters long, more than the 32 a name may have"},
      {"a name of 33 characters", {std::string(33, 'z')},
       "the name of entry 0 (" + std::string(32, 'z') + "...) is 33 characters long, more than the 32 a name may have"},
      {"two of one name", {"A.TXT", "B.TXT", "A.TXT"}, "entries 0 (A.TXT) and 2 (A.TXT) unpack to one file"},
      {"names alike but for case", {"a.txt", "A.TXT"}, "entries 0 (a.txt) and 1 (A.TXT) unpack to one file"},
      {"names alike once unpacked", {"A/B", "A_B"}, "entries 0 (A/B) and 1 (A_B) unpack to one file"},
  };
  for (const auto& c : cases) {
    ReadFile f(ArchiveOf(c.names));
    ASSERT_TRUE(f.loaded);
    EOBPack pack(eEOBExtractMode_EOB);
    CaptureStderr();
    const bool read = pack.Read(&f.file);
    const std::string err = GetCapturedStderr();
    if (c.refusal.empty()) {
      EXPECT_TRUE(read) << c.what;
      EXPECT_EQ(err, "") << c.what;
      ASSERT_EQ(pack.GetEntryCount(), c.names.size()) << c.what;
      EXPECT_EQ(pack.GetName(pack.GetEntryCount() - 1), c.names.back()) << c.what;
      EXPECT_EQ(pack.GetItem(pack.GetEntryCount() - 1)->GetData()[0], static_cast<uint8_t>(c.names.size() - 1));
      continue;
    }
    EXPECT_FALSE(read) << c.what;
    EXPECT_EQ(err, "ERROR:" + f.path + ": " + c.refusal + ": not read\n") << c.what;
    EXPECT_EQ(pack.GetEntryCount(), 0u) << c.what;
  }
}

// Walked from the first bytes only, as before a file is read whole: a
// directory that goes on past them after its 1024th entry lists at least
// one more; a name that goes on past them is longer than 32 characters.
TEST(EobPack, AHeadTooShortForTheDirectoryStillTellsWhy) {
  using tStatus = EOBPack::tDirectory::tStatus;
  const Bytes many = ArchiveOf(NumberedNames(1100));
  // The 1024 names and offsets, and three letters of the next name.
  const uint32_t cut = 4 + 1024 * (9 + 1 + 4) + 3;
  EOBPack::tDirectory d = EOBPack::WalkDirectory(many.data(), cut, many.size());
  EXPECT_EQ(d.status, tStatus::kTooMany);
  EXPECT_EQ(d.count, 1025u);
  EXPECT_TRUE(d.countCut);
  CaptureStderr();
  EXPECT_FALSE(EOBPack::AcceptDirectory(d, "M.PAK"));
  EXPECT_EQ(GetCapturedStderr(),
            "ERROR:M.PAK: its directory lists at least 1025 entries, more than the 1024 an archive may hold: not read\n");

  const Bytes named = ArchiveOf({std::string(50, 'q')});
  d = EOBPack::WalkDirectory(named.data(), 4 + 40, named.size());
  EXPECT_EQ(d.status, tStatus::kLongName);
  EXPECT_EQ(d.nameLength, 40u);
  EXPECT_TRUE(d.nameCut);
  // Cut after exactly 1024 entries, nothing says there is another.
  d = EOBPack::WalkDirectory(many.data(), 4 + 1024 * 14, many.size());
  EXPECT_EQ(d.status, tStatus::kBad);
}

// The unpacker's own list is never written over, nor one entry by another:
// such an archive unpacks nothing, with one line naming the entries.
TEST(EobPack, NoEntryUnpacksOntoTheListOrAnother) {
  const struct {
    std::vector<std::string> names;
    std::string refusal;
  } cases[] = {
      {{"A.CPS", "_header.csv"}, "entry 1 (_header.csv) would unpack onto the list of entries _header.csv"},
      {{"_HEADER.CSV"}, "entry 0 (_HEADER.CSV) would unpack onto the list of entries _header.csv"},
  };
  for (const auto& c : cases) {
    ReadFile f(ArchiveOf(c.names));
    EOBPack pack(eEOBExtractMode_EOB);
    ASSERT_TRUE(pack.Read(&f.file));
    vtest::TempDir out;
    vtest::WriteWholeFile(out / "_header.csv", "kept");
    CaptureStdout();
    CaptureStderr();
    EXPECT_FALSE(pack.CheckUnpackedNames());
    EXPECT_FALSE(pack.ExtractAll((out.path() + "/").c_str()));
    const std::string err = GetCapturedStderr();
    EXPECT_EQ(vtest::StripAnsi(GetCapturedStdout()), "");
    const std::string line = "ERROR:" + f.path + ": " + c.refusal + ": not unpacked\n";
    EXPECT_EQ(err, line + line);
    EXPECT_EQ(vtest::ReadWholeFile(out / "_header.csv"), "kept");
    EXPECT_FALSE(vtest::FileExists(out / "A.CPS"));
  }
}

TEST(EobPack, HeaderRowGivesTheOffset) {
  EOBPack pack(eEOBExtractMode_EOB);
  // Directory 9 + 3 * 10 + 15 = 54; 54 + 400 + 400 + 346 = 1200.
  Add(&pack, {"A.CPS", Filled(400, 1)});
  Add(&pack, {"B.CPS", Filled(400, 2)});
  Add(&pack, {"C.CPS", Filled(346, 3)});
  Add(&pack, {"LEVEL1.MAZ", Filled(4, 4)});
  Written(&pack);
  vtest::TempDir out;
  CaptureStdout();
  ASSERT_TRUE(pack.ExtractAll((out.path() + "/").c_str()));
  GetCapturedStdout();
  const std::string csv = vtest::ReadWholeFile(out / "_header.csv");
  EXPECT_NE(csv.find("\n00003,LEVEL1.MAZ,1200\n"), std::string::npos) << csv;
  EXPECT_EQ(csv.rfind("00000,A.CPS,54\n", 0), 0u);
  const Bytes c = Filled(346, 3);
  EXPECT_EQ(vtest::ReadWholeFile(out / "C.CPS"), std::string(c.begin(), c.end()));
}

TEST(EobPack, ExtractedNamesStayInsideTheDirectory) {
  EOBPack pack(eEOBExtractMode_EOB);
  Add(&pack, {"../evil", {1, 2}});
  Add(&pack, {"a\\b", {3}});
  Add(&pack, {"NOEXT", {4}});
  vtest::TempDir root;
  const std::string out = root / "out";
  std::filesystem::create_directory(out);
  vtest::StdoutOnTerminal terminal;
  ASSERT_TRUE(pack.ExtractAll((out + "/").c_str()));
  const std::string printed = terminal.Take();
  EXPECT_EQ(vtest::ReadWholeFile(out + "/.._evil"), std::string("\x01\x02", 2));
  EXPECT_EQ(vtest::ReadWholeFile(out + "/a_b"), std::string("\x03", 1));
  EXPECT_FALSE(vtest::FileExists(root / "evil"));
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(root.path())) {
    (void)entry;
    files++;
  }
  EXPECT_EQ(files, 1u);  // only out/
  // A name without '.' is shown in colour 7; each entry ends "done.".
  EXPECT_NE(printed.find("\x1b[1;37;40mNOEXT"), std::string::npos);
  const std::string plain = vtest::StripAnsi(printed);
  EXPECT_NE(plain.find("Unpacking .._evil ... done.\n"), std::string::npos);
  EXPECT_NE(plain.find("Unpacking a_b ... done.\n"), std::string::npos);
}

TEST(EobPack, EntryThatCannotBeSavedFails) {
  EOBPack pack(eEOBExtractMode_EOB);
  Add(&pack, {"X.CPS", {1}});
  vtest::TempDir root;
  CaptureStdout();
  CaptureStderr();
  EXPECT_FALSE(pack.ExtractAll((root / "missing/").c_str()));
  GetCapturedStderr();
  EXPECT_NE(vtest::StripAnsi(GetCapturedStdout()).find("Unpacking X.CPS ... failed.\n"), std::string::npos);
}

TEST(EobPack, AddDataObject) {
  EOBPack pack(eEOBExtractMode_EOB);
  DATA item(Filled(10, 0).data(), 10);
  // A size above the item's length becomes that length; a name of 32
  // characters is kept whole.
  ASSERT_TRUE(pack.AddDataObject(&item, 500, std::string(32, 'n').c_str()));
  EXPECT_EQ(pack.GetSize(0), 10u);
  EXPECT_EQ(std::string(pack.GetName(0)), std::string(32, 'n'));
  CaptureStderr();
  EXPECT_FALSE(pack.AddDataObject(nullptr, 1, "x"));
  // An empty name would end the directory of the written archive.
  EXPECT_FALSE(pack.AddDataObject(&item, 10, ""));
  EXPECT_FALSE(pack.AddDataObject(&item, 10, nullptr));
  EXPECT_NE(GetCapturedStderr().find("ERROR:EOBPACK: An entry needs a name!?"), std::string::npos);
  EXPECT_EQ(pack.GetEntryCount(), 1u);

  // A longer name is not cut to another one, and no entry takes the file of
  // one held (whatever the case of its letters).
  const struct {
    std::string name;
    std::string refusal;
  } refused[] = {
      {std::string(40, 'm'), "ERROR:EOBPACK: The name " + std::string(40, 'm') +
                                 " is 40 characters long, more than the 32 an entry's name may have: not added\n"},
      {std::string(32, 'N'), "ERROR:EOBPACK: Entry 0 (" + std::string(32, 'n') + ") unpacks to the file of " +
                                 std::string(32, 'N') + ": not added\n"},
  };
  for (const auto& r : refused) {
    CaptureStderr();
    EXPECT_FALSE(pack.AddDataObject(&item, 10, r.name.c_str()));
    EXPECT_EQ(GetCapturedStderr(), r.refusal);
  }
  EXPECT_EQ(pack.GetEntryCount(), 1u);

  // On a read archive new entries follow the read ones.
  ReadFile f(ThreeEntryArchive());
  EOBPack read(eEOBExtractMode_EOB);
  ASSERT_TRUE(read.Read(&f.file));
  ASSERT_TRUE(read.AddDataObject(&item, 4, "NEW.DAT"));
  ASSERT_EQ(read.GetEntryCount(), 4u);
  EXPECT_STREQ(read.GetName(3), "NEW.DAT");
  EXPECT_EQ(read.GetSize(3), 4u);
}

TEST(EobPack, ThousandTwentyFourthEntryIsRefused) {
  EOBPack pack(eEOBExtractMode_EOB);
  DATA item(Filled(1, 7).data(), 1);
  for (int i = 0; i < 1023; i++) ASSERT_TRUE(pack.AddDataObject(&item, 1, ("E" + std::to_string(i)).c_str()));
  CaptureStderr();
  EXPECT_FALSE(pack.AddDataObject(&item, 1, "LAST"));
  EXPECT_NE(GetCapturedStderr().find("ERROR:EOBPACK:"), std::string::npos);
  EXPECT_EQ(pack.GetEntryCount(), 1023u);
  // All 1023 write and read back.
  ReadFile f(Written(&pack));
  EOBPack read(eEOBExtractMode_EOB);
  ASSERT_TRUE(read.Read(&f.file));
  EXPECT_EQ(read.GetEntryCount(), 1023u);
  EXPECT_STREQ(read.GetName(1022), "E1022");
}

TEST(EobPack, WriteNeedsAFileAndSlots) {
  EOBPack pack(eEOBExtractMode_EOB);
  ZFile file;
  EXPECT_FALSE(pack.Write(&file));
  pack.Prepare(EOBPack::kSlots);
  EXPECT_FALSE(pack.Write(nullptr));
  EXPECT_TRUE(pack.Write(&file));
  EXPECT_EQ(file.GetLength(), 9u);
}

// A part at 36 whose 129 values are 0 and whose link points at itself,
// outside the file, or nowhere: the walk dumps it once and ends.
TEST(EobPack, AesopWalkEnds) {
  for (uint32_t link : {36u, 0xFFFFFF00u, 0u}) {
    Bytes b(36 + 4 + 128 + 129 * 4, 0);
    for (int i = 0; i < 4; i++) b[36 + i] = static_cast<uint8_t>(link >> (8 * i));
    ReadFile f(b);
    EOBPack pack(eEOBExtractMode_AESOP);
    CaptureStdout();
    EXPECT_FALSE(pack.Read(&f.file));
    const std::string out = GetCapturedStdout();
    EXPECT_EQ(out.rfind("Reading AESOP\n1st table : 128 elements\n2nd table : 512 elements\n", 0), 0u) << link;
    size_t parts = 0;
    for (size_t p = out.find("TABLE PART : 00000024"); p != std::string::npos; p = out.find("TABLE PART", p + 1)) {
      parts++;
    }
    EXPECT_EQ(parts, 1u) << link;
    EXPECT_NE(out.find("<0128> [00000000]\n"), std::string::npos);
    EXPECT_NE(out.find("0x00000000 => TAG: 00 00 00 00\n"), std::string::npos);
    EXPECT_EQ(pack.GetEntryCount(), 0u);
  }
}

TEST(EobPack, AesopTextsOfATaggedEntry) {
  // Part at 36 linking to 0; entry 0 points at a 'u' record at 700 whose
  // first value is 8: its text stands at 8 + 700 + 12.
  Bytes b(2800, 0);
  b[36 + 4 + 128] = 0xBC;  // entry 0 = 700
  b[36 + 4 + 128 + 1] = 0x02;
  b[700] = 'u';
  b[700 + 4 + 10] = 8;  // value 0
  const size_t text = 8 + 700 + 12;
  b[text] = 3;
  b[text + 2] = 'a';
  b[text + 3] = 'b';
  b[text + 4] = 'c';
  ReadFile f(b);
  EOBPack pack(eEOBExtractMode_AESOP);
  CaptureStdout();
  EXPECT_FALSE(pack.Read(&f.file));
  const std::string out = GetCapturedStdout();
  EXPECT_NE(out.find("0x000002BC => TAG: 75 00 00 00\n"), std::string::npos);
  EXPECT_NE(out.find("0x000002D0: <00000> [03](abc)\n"), std::string::npos);
}

}  // namespace
