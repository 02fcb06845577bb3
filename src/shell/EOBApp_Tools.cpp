#include "shell/EOBApp_Tools.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ZConsole.h"
#include "core/ZDirEntry.h"
#include "core/ZFile.h"
#include "core/ZJob.h"
#include "core/ZOutputTree.h"
#include "core/ZSystem.h"
#include "core/ZText.h"
#include "eob/EOBFileSize.h"
#include "eob/EOBPack.h"
#include "eob/EOB_CPS.h"
#include "eob/EOB_INF.h"
#include "eob/EOB_PAL.h"
#include "eob/EOB_SHP.h"
#include "eob/EOB_VCN.h"
#include "eob/EOB_VOC.h"
#include "gdat/DataPack.h"
#include "gdat/GDAT.h"
#include "platform/ZPlatform.h"
#include "shell/AllocationLimitScope.h"

namespace {

// The names of the current directory matching a filter, in byte order, so
// that every run takes them alike.
std::vector<std::string> SortedNames(const char* filter) {
  ZDirEntry entries;
  entries.SetFilters(filter);
  std::vector<std::string> names;
  if (entries.RefreshDirEntries()) {
    for (bool more = entries.GetOnFirst(); more; more = entries.GetNext()) names.emplace_back(entries.GetCurrentFilename());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Goes back to the directory it was made in, through its handle.
class DirectoryScope {
 public:
  DirectoryScope() : start_(ZSystem::ZSys_GetCurrentDirectory()) {
    std::string error;
    held_ = ZPlatform::OpenDirectory(".", false, &handle_, &error) == ZPlatform::tOpenDirectory::kOpened;
  }
  ~DirectoryScope() {
    Leave();
    ZPlatform::CloseDirectory(&handle_);
  }
  DirectoryScope(const DirectoryScope&) = delete;
  DirectoryScope& operator=(const DirectoryScope&) = delete;
  void Leave() {
    std::string error;
    if (!held_ || !ZPlatform::EnterDirectory(handle_, &error)) ZSystem::ZSys_SetCurrentDirectory(start_.c_str());
  }
  // Changes into dir; "Can't enter directory" and false when it can't.
  bool Enter(const char* dir) {
    if (ZSystem::ZSys_SetCurrentDirectory(dir)) return true;
    ZConsole::Error("Can't enter directory %s\n", ZPlatform::ShownPath(dir).c_str());
    return false;
  }
  const std::string& Start() const { return start_; }

 private:
  std::string start_;
  ZPlatform::tDirectory handle_;
  bool held_ = false;
};

const char kDune2Archives[] = "data\\dun2\\pak";

// Archives are unpacked this many inside one another; one deeper is left as
// its parent wrote it. No game nests its archives nearly so deep, and each
// level makes directories and lengthens every path below it.
constexpr int kDeepestArchive = 8;

const char* const kExtractRole = "a file of extract datapack";
const char* const kDune2Role = "an archive of DUNE2";

// The file kinds of a game directory, taken in this order; "sh?" is any
// extension beginning with "sh".
enum eKind { kPal, kCol, kCps, kCmp, kVcn, kShp, kVoc, kInf, kKinds };
const char* const kExtensions[kKinds] = {"pal", "col", "cps", "cmp", "vcn", "sh?", "voc", "inf"};
// Console colour of each kind's file name.
const int kKindColours[kKinds] = {5, 5, 2, 3, 1, 6, 3, 7};
const int kSoundColour = 6;

const char kDefaultPalette[] = "eobpal.col";
// This picture is left out of every extraction.
const char kSkippedPicture[] = "output\\BIGPIPE3A.CPS";

// How a file of each kind is checked against its declared size before it is
// read whole.
const EOBFileSize::tKind kSizeKinds[kKinds] = {
    EOBFileSize::kPalette, EOBFileSize::kPalette, EOBFileSize::kPicture, EOBFileSize::kPicture,
    EOBFileSize::kWallSet, EOBFileSize::kShapes,  EOBFileSize::kVoice,   EOBFileSize::kScript,
};

// Reads an input of the extraction whole, within its declared size ("<path>
// is empty: nothing to convert" for an empty one). The files of the
// directory were registered as inputs before (RegisterDirectoryFiles).
bool ReadInput(ZFile* file, const std::string& name, EOBFileSize::tKind kind) {
  static const ZFile::tEmptyFile kEmptyInput = {"", ": nothing to convert"};
  return EOBFileSize::Read(file, name.c_str(), kind, kEmptyInput);
}

// A decoded wall set extracts beside its source, where its palette is.
bool IsWallSet(uint32_t type) { return type == EOB_VCN::kTypeEga || type == EOB_VCN::kTypeVga; }

// Every file of the current directory becomes an input of the extraction
// before its first write, so that nothing it writes lands on one of them
// (through a link planted in its tree, say): the files that its passes read
// and those beside them. The pictures it writes itself beside the wall sets
// are what an earlier run left, not inputs.
void RegisterDirectoryFiles() {
  const std::vector<std::string> names = SortedNames("*");
  std::set<std::string> ownPictures;
  for (const std::string& name : names) {
    if (ZPlatform::WildcardMatch(ZFormat("*.%s", kExtensions[kVcn]).c_str(), name.c_str())) {
      ownPictures.insert(name + EOB_VCN::kPictureExtension);
    }
  }
  for (const std::string& name : names) {
    if (ownPictures.count(name) == 0 && ZFile::NotAFile(name.c_str()) == nullptr) {
      ZJob::AddInput(name.c_str(), kExtractRole);
    }
  }
}

// The format object of a file of that kind.
std::unique_ptr<EOB_DATA> MakeObject(eKind kind, EOB_DATA* raw) {
  switch (kind) {
    case kPal:
    case kCol:
      return std::make_unique<EOB_PAL>(raw);
    case kCps:
    case kCmp:
      return std::make_unique<EOB_CPS>(raw);
    case kVcn:
      return std::make_unique<EOB_VCN>(raw);
    case kShp:
      return std::make_unique<EOB_SHP>(raw);
    case kVoc:
      return std::make_unique<EOB_VOC>(raw);
    case kInf:
    default:
      return std::make_unique<EOB_INF>(raw);
  }
}

// Converts one file of a kind; true when it decoded and its output was
// written. The stand-ins its conversion took (a palette not found) go to
// standIns, to be said after the file's own line.
bool ConvertFile(const ZOutputPath& root, eKind kind, const std::string& name, tEOBExtractMode mode,
                 std::vector<std::string>* standIns) {
  const ZOutputPath out = root + "output/" + name;
  ZFile file;
  const bool read = ReadInput(&file, name, kSizeKinds[kind]);
  EOB_DATA raw(&file);
  raw.SetSourceName(name.c_str());
  std::unique_ptr<EOB_DATA> object = MakeObject(kind, &raw);
  bool ok = false;
  if (read && object->Decompress()) {
    if (kind == kCps || kind == kCmp) {
      ok = static_cast<EOB_CPS*>(object.get())->Decode(mode);
    } else {
      ok = object->Decode();
    }
  }

  ZConsole::ResetColor();
  ZConsole::Print("Extracting ");
  int colour = kKindColours[kind];
  const char* label = kind == kCps ? "(PIC)" : "";
  if (object->GetType() == EOB_CPS::kTypeSound && (kind == kCps || kind == kCmp)) {
    colour = kSoundColour;
    label = "(SND)";
  }
  ZConsole::CPrint(1, colour, 0, "%s %s", ZPlatform::ShownPath(name).c_str(), label);
  ZConsole::ResetColor();
  ZConsole::Print(" ... ");

  // What did not decode writes nothing: no output stands for an input that
  // could not be read.
  if (!ok) return false;
  bool written = false;
  if (kind == kShp) {
    EOB_SHP* shape = static_cast<EOB_SHP*>(object.get());
    shape->SetPaletteName(0, "../../COLPAL.PAL");
    shape->SetPaletteName(1, ZFormat("../../ALTPAL%d.PAL", 1).c_str());
    const bool alt = shape->Extract(out + ZFormat("_ALT%d", 1));
    shape->SetPaletteName(1, ZFormat("../../CAV_PLT%d.PAL", 2).c_str());
    const bool cav = shape->Extract(out + ZFormat("_CAV%d", 1));
    written = alt && cav;
  } else {
    // Pictures after this palette take its colours.
    if (kind == kPal || kind == kCol) EOB_CPS_SetPaletteName(name.c_str());
    written = object->Extract(IsWallSet(object->GetType()) ? root + name : out);
  }
  if (written) *standIns = object->TakeStandIns();
  return written;
}

// Reads an archive of the job and says that it is unpacked: the archive,
// or null after the reader's line.
std::unique_ptr<EOBPack> ReadArchive(const char* archive) {
  ZFile file;
  if (!ReadInput(&file, archive, EOBFileSize::kArchive)) return nullptr;
  auto pack = std::make_unique<EOBPack>(eEOBExtractMode_EOB);
  // An archive whose entries can't each have a file of their own makes no
  // directory either.
  if (!pack->Read(&file) || !pack->CheckUnpackedNames()) return nullptr;
  ZConsole::CPrint(1, 7, 0, "Unpacking ");
  ZConsole::CPrint(1, 7, 0, "%s", ZPlatform::ShownPath(archive).c_str());
  ZConsole::CPrint(1, 7, 0, " ...\n");
  ZConsole::ResetColor();
  return pack;
}

bool ExtractDirectory(ZOutputTree* tree, const std::string& directory, tEOBExtractMode mode, int depth);

// The archives pass: each archive of the current directory (shown, lying
// inside depth archives) is unpacked into PAK/<name>/ and converted there.
// An archive that doesn't unpack has said why and is neither entered nor
// counted; one deeper than kDeepestArchive is left packed.
bool ExtractArchives(ZOutputTree* tree, const std::string& shown, tEOBExtractMode mode, int depth) {
  const ZOutputPath root(tree, "");
  ZConsole::Print("Filtering : %s\n", ZPlatform::ShownPath(shown + "/*.pak").c_str());
  bool ok = true;
  int archives = 0;
  for (const std::string& name : SortedNames("*.pak")) {
    if (depth >= kDeepestArchive) {
      ZConsole::Print("%s lies inside %d archives: left packed, not unpacked\n",
                      ZPlatform::ShownPath(std::string(ZSystem::ZSys_GetCurrentDirectory()) + "/" + name).c_str(),
                      depth);
      continue;
    }
    const std::string sub = "PAK\\" + name;
    std::unique_ptr<EOBPack> pack = ReadArchive(name.c_str());
    const ZOutputPath unpacked = root + sub + "/";
    if (pack == nullptr || !unpacked.MakeDirectories() || !pack->ExtractAll(unpacked)) {
      ok = false;
      continue;
    }
    pack.reset();
    // The archive's directory, reached through this tree's handles.
    ZOutputTree below;
    const bool opened = below.OpenBelow(*tree, sub, false);
    ok = ExtractDirectory(opened ? &below : nullptr, sub, mode, depth + 1) && ok;
    if (opened) ok = below.Close() && ok;
    ++archives;
  }
  ZConsole::Print("Processed %d files for PAK.\n", archives);
  return ok;
}

// The kinds pass: the files of each kind of the current directory (shown),
// converted into output/ (a wall set's picture beside it).
bool ExtractKinds(const ZOutputPath& root, const std::string& shown, tEOBExtractMode mode) {
  bool ok = true;
  for (int k = 0; k < kKinds; ++k) {
    ZConsole::Print("Filtering : %s\n", ZPlatform::ShownPath(shown + "/*." + kExtensions[k]).c_str());
    int files = 0;
    for (const std::string& name : SortedNames(ZFormat("*.%s", kExtensions[k]).c_str())) {
      ++files;
      // Left out on purpose: said so, and no failure.
      if ("output\\" + name == kSkippedPicture) {
        ZConsole::Print("BREAK\n");
        ZConsole::PrintDone(false);
        continue;
      }
      std::vector<std::string> standIns;
      const bool converted = ConvertFile(root, static_cast<eKind>(k), name, mode, &standIns);
      ZConsole::PrintDone(converted);
      for (const std::string& line : standIns) ZConsole::Print("%s\n", line.c_str());
      ok = converted && ok;
    }
    ZConsole::Print("Processed %d files.\n", files);
  }
  return ok;
}

// The numbered sounds: the files with an extension from .00 to .98, each a
// voice converted into output/.
bool ExtractNumberedSounds(const ZOutputPath& root) {
  bool ok = true;
  for (int n = 0; n <= 98; ++n) {
    for (const std::string& name : SortedNames(ZFormat("*.%02d", n).c_str())) {
      ZConsole::Print("Decoding %s ... ", ZPlatform::ShownPath(name).c_str());
      ZFile file;
      bool converted = ReadInput(&file, name, EOBFileSize::kVoice);
      EOB_DATA raw(&file);
      raw.SetSourceName(name.c_str());
      EOB_VOC sound(&raw);
      converted = converted && sound.Decompress() && sound.Decode() && sound.Extract(root + "output/" + name);
      ZConsole::PrintDone(converted);
      ok = converted && ok;
    }
  }
  return ok;
}

// Converts the directory that the tree's root is (null when it could not
// be opened), named as the user or the archive above named it: entered
// through its handle, and left for the directory that was current before.
// depth: how many archives the directory lies inside. Every file that fails
// to convert, or whose output can't be written, fails the whole extraction;
// the others are still converted.
bool ExtractDirectory(ZOutputTree* tree, const std::string& directory, tEOBExtractMode mode, int depth) {
  ZConsole::ResetColor();
  EOB_CPS_SetPaletteName(kDefaultPalette);
  DirectoryScope scope;
  const std::string shown = ZPlatform::ShownPath(directory);
  ZConsole::Print("Changing dir to %s\n", shown.c_str());
  if (tree == nullptr || !tree->Enter(false)) {
    ZConsole::Error("Can't enter directory %s\n", shown.c_str());
    return false;
  }
  ZConsole::Print("New dir is %s\n", ZPlatform::ShownPath(ZSystem::ZSys_GetCurrentDirectory()).c_str());
  // The directory's files are known before anything is written.
  RegisterDirectoryFiles();
  const ZOutputPath root(tree, "");
  (root + "output").MakeDirectories();

  bool ok = ExtractArchives(tree, shown, mode, depth);
  ok = ExtractKinds(root, shown, mode) && ok;
  ok = ExtractNumberedSounds(root) && ok;

  scope.Leave();
  ZConsole::Print("returned to %s\n", ZPlatform::ShownPath(scope.Start()).c_str());
  return ok;
}

}  // namespace

bool EOBApp_FullDataExtractor(const char* directory, tEOBExtractMode mode) {
  if (directory == nullptr) return false;
  // The directory as the user named it is the root of the extraction's
  // tree: everything it writes is made through the tree's handles.
  ZOutputTree tree;
  const bool opened = tree.Open(directory, false, false);
  bool ok = ExtractDirectory(opened ? &tree : nullptr, directory, mode, 0);
  if (opened) ok = tree.Close() && ok;
  return ok;
}

bool EOB_Unpacker(const char* archive, const char* outdir) {
  if (archive == nullptr || outdir == nullptr) return false;
  std::unique_ptr<EOBPack> pack = ReadArchive(archive);
  if (pack == nullptr) return false;
  ZOutputTree tree;
  if (!tree.Open(outdir, true)) return false;
  const bool ok = pack->ExtractAll(ZOutputPath(&tree, ""));
  return tree.Close() && ok;
}

bool DUNE2() {
  DirectoryScope scope;
  if (!scope.Enter(kDune2Archives)) return false;
  // Every archive is an input before the first is unpacked.
  const std::vector<std::string> archives = SortedNames("*.pak");
  for (const std::string& name : archives) ZJob::AddInput(name.c_str(), kDune2Role);
  // Each archive unpacks into a directory of its own, so that none writes
  // over a file or the list of entries that another one unpacked.
  bool ok = true;
  for (const std::string& name : archives) ok = EOB_Unpacker(name.c_str(), ("unpak\\" + name).c_str()) && ok;
  return ok;
}

bool GDAT2_Unmerger(const char* input, const char* output, int category, int type, bool staticMerge, bool) {
  if (input == nullptr || output == nullptr) return false;
  tAllocationLimitScope limit;
  ZFile file;
  if (!file.ReadFile(input, true, DataPack::kSizeCheck)) {
    if (file.GetReadFailure() == ZFile::tReadFailure::kRefused) {
      ZConsole::Error("%s is no graphics container: %s is not written\n", ZPlatform::ShownPath(input).c_str(),
                      ZPlatform::ShownPath(output).c_str());
    }
    return false;
  }
  ZConsole::CPrint(1, 7, 0, "Unmerging %s from %s CAT = %d TYPE = %d\n", ZPlatform::ShownPath(output).c_str(),
                   ZPlatform::ShownPath(input).c_str(), category, type);
  ZConsole::ResetColor();
  GDAT source;
  if (!source.BuildFromFile(&file)) {
    ZConsole::Error("%s is no graphics container: %s is not written\n", ZPlatform::ShownPath(input).c_str(),
                    ZPlatform::ShownPath(output).c_str());
    return false;
  }
  // A selection that takes no entry would make a container of nothing.
  if (category != -1 || type != -1) {
    const ENT1* table = source.GetEntryTable();
    bool any = false;
    for (uint32_t i = 0; table != nullptr && i < table->GetCount() && !any; i++) {
      any = GDAT::UnmergeTakes(*table->GetEntry(i), category, type);
    }
    if (!any) {
      ZConsole::Error("%s holds no entry of %s %d: %s is not written\n", ZPlatform::ShownPath(input).c_str(),
                      type != -1 ? "type" : "category", type != -1 ? type : category,
                      ZPlatform::ShownPath(output).c_str());
      return false;
    }
  }
  GDAT target;
  if (!target.AddMerge(&source, category, type, staticMerge)) {
    ZConsole::Error("The cut out of %s failed: %s is not written\n", ZPlatform::ShownPath(input).c_str(),
                    ZPlatform::ShownPath(output).c_str());
    return false;
  }
  target.Finalize();
  ZFile out;
  // Write says why it can't build the container, the writer why it can't
  // write it.
  if (!target.Write(&out) || !out.WriteFile(output)) return false;
  return true;
}
