// The modes "dm1x" and "dm2x": a whole graphics container extracted into a
// directory tree in one run.
#include <string>

#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "core/ZMem.h"
#include "core/ZOutputTree.h"
#include "gdat/DataMap.h"
#include "gdat/DataPack.h"
#include "shell/AllocationLimitScope.h"
#include "shell/VRKApp.h"
#include "platform/ZPlatform.h"

namespace {

bool Given(const char* path) { return path != nullptr && path[0] != '\0'; }

}  // namespace

bool Tester_LoadAndExportGraphicsdat(tApp_Param* param, const char* in, const char* out) {
  if (!Given(in) || !Given(out)) return false;
  tAllocationLimitScope limit;

  DataPack pack;
  {
    // A file whose size is not what its header declares is refused before
    // the whole of it is read.
    ZFile file;
    static const ZFile::tEmptyFile kEmptyPack = {"Graphics pack", "."};
    if (!file.ReadFile(in, kEmptyPack, DataPack::kSizeCheck)) return false;
    // A pack that does not read leaves nothing behind: no directory is made
    // and an earlier tree is not touched.
    if (!pack.ReadTaking(&file)) return false;
  }

  // The tree is the extraction's own: its root is opened as the user named
  // it, and everything below is made and written through it, never through
  // a link planted in it.
  const std::string root = std::string(out) + "/";
  ZOutputTree tree;
  const ZOutputPath base(&tree, "");
  // Each refusal of the tree has said what it is, in its one line.
  if (!tree.Open(root.c_str(), true) || !(base + "data").MakeDirectories()) return false;

  pack.AutoDetect(true);
  // Pictures and sounds are held decoded one at a time, while written.
  pack.ReleaseDecodedUntilExtraction(true);
  pack.DecodeAll();
  pack.Analyse();
  // A pack without an entry table has no tree beside PACK/; a directory
  // that can't be made shows in the files that then can't be written.
  pack.BuildStructure(base);
  // A link refused in the tree ends the extraction there, with its one line.
  if (tree.Refused()) return tree.Close();

  pack.iExtractionScale = param != nullptr && param->iImageScale > 0 ? static_cast<uint32_t>(param->iImageScale) : 1;
  if (param != nullptr && param->bBackgroundGiven) {
    pack.bForceBackground = true;
    pack.iBackgroundColor = param->uBackgroundColor;
  }
  const unsigned long failedBefore = ZFile::FailedWrites();
  bool ok = pack.ExtractAll(base, false, false);

  // A write that failed ended the extraction: nothing more is written.
  DataMap* map = pack.GetDataMap();
  if (map != nullptr && ZFile::FailedWrites() == failedBefore) {
    ZFile text;
    // Export says why it can't make the text, the writer why it can't
    // write it.
    ok = map->Export(&text) && text.WriteFile(base + "_graphics.map") && ok;
  }
  // A directory of the tree replaced by a link while it was written fails
  // the job, though nothing went through the link.
  return tree.Close() && ok;
}

bool VRKApp_DM2Extractor(tApp_Param* param) {
  ZConsole::CPrint(1, 7, 0, "DM2 Data Extractor.\n");
  ZConsole::ResetColor();
  const char* in = param != nullptr ? param->sInputFile : nullptr;
  const char* out = param != nullptr ? param->sOutputDir : nullptr;
  ZConsole::Print("Input file = %s\n", Given(in) ? ZPlatform::ShownPath(in).c_str() : "(none)");
  ZConsole::Print("Output dir = %s\n", Given(out) ? ZPlatform::ShownPath(out).c_str() : "(none)");
  if (Given(in) && Given(out)) return Tester_LoadAndExportGraphicsdat(param, in, out);
  ZConsole::Error("Bad arguments.\n");
  return false;
}
