#include "shell/EOBApp_Tools.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/ZConsole.h"
#include "core/ZDirEntry.h"
#include "core/ZFile.h"
#include "core/ZSystem.h"
#include "eob/EOBPack.h"
#include "gdat/GDAT.h"
#include "shell/AllocationLimitScope.h"

namespace {

bool NotAvailable(const char* name) {
  ZConsole::Error("%s is not available in this build yet.\n", name);
  return false;
}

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

// Goes back to the directory it was made in.
class DirectoryScope {
 public:
  DirectoryScope() : start_(ZSystem::ZSys_GetCurrentDirectory()) {}
  ~DirectoryScope() { ZSystem::ZSys_SetCurrentDirectory(start_.c_str()); }
  // Changes into dir; "Can't enter directory" and false when it can't.
  bool Enter(const char* dir) {
    if (ZSystem::ZSys_SetCurrentDirectory(dir)) return true;
    ZConsole::Error("Can't enter directory %s\n", dir);
    return false;
  }
  const std::string& Start() const { return start_; }

 private:
  std::string start_;
};

const char kDune2Archives[] = "data\\dun2\\pak";

}  // namespace

bool EOBApp_FullDataExtractor(const char*, tEOBExtractMode) { return NotAvailable("EOBApp_FullDataExtractor"); }

bool EOB_Unpacker(const char* archive, const char* outdir) {
  if (archive == nullptr || outdir == nullptr) return false;
  ZFile file;
  if (!file.ReadFile(archive, true)) return false;
  EOBPack pack(eEOBExtractMode_EOB);
  if (!pack.Read(&file)) return false;
  ZConsole::CPrint(1, 7, 0, "Unpacking ");
  ZConsole::CPrint(1, 7, 0, "%s", archive);
  ZConsole::CPrint(1, 7, 0, " ...\n");
  ZConsole::ResetColor();
  const std::string directory = std::string(outdir) + "\\";
  if (!ZSystem::CreateDirectory(directory.c_str())) return false;
  return pack.ExtractAll(directory.c_str());
}

bool DUNE2() {
  DirectoryScope scope;
  if (!scope.Enter(kDune2Archives)) return false;
  bool ok = true;
  for (const std::string& name : SortedNames("*.pak")) ok = EOB_Unpacker(name.c_str(), "unpak") && ok;
  return true;
}

bool GDAT2_Unmerger(const char* input, const char* output, int category, int type, bool staticMerge, bool) {
  if (input == nullptr || output == nullptr) return false;
  tAllocationLimitScope limit;
  ZFile file;
  if (!file.ReadFile(input, true)) return false;
  ZConsole::CPrint(1, 7, 0, "Unmerging %s from %s CAT = %d TYPE = %d\n", output, input, category, type);
  ZConsole::ResetColor();
  GDAT source;
  if (!source.BuildFromFile(&file)) {
    ZConsole::Error("%s is no graphics container: %s is not written\n", input, output);
    return false;
  }
  GDAT target;
  const bool merged = target.AddMerge(&source, category, type, staticMerge);
  target.Finalize();
  ZFile out;
  if (!target.Write(&out) || !out.WriteFile(output)) {
    ZConsole::Error("Can't write file %s\n", output);
    return false;
  }
  return merged;
}
