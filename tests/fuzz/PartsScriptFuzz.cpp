// The "add entry" lines of a parts script, as fastbuild runs them on the
// container it builds: the number fields, the type words and the imports of
// the parts beside the script (written once into the scratch directory).
// Every other line is dropped before the run, since other statements write
// files named by the input. Whatever the lines, every part the container
// stores is reached by an entry of its table.
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>

#include "core/ZFile.h"
#include "fuzz/FuzzTools.h"
#include "gdat/ENT1.h"
#include "gdat/GDAT.h"
#include "shell/VRKScript.h"

namespace {

// Little-endian fields of the given widths (bytes).
std::string Fields(std::initializer_list<std::pair<uint32_t, int>> fields) {
  std::string bytes;
  for (const auto& field : fields) {
    for (int i = 0; i < field.second; i++) bytes.push_back(static_cast<char>(field.first >> (8 * i)));
  }
  return bytes;
}

void WriteFile(const char* name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A raw block, a 2 x 1 picture of 24-bit pixels and a WAV of eight 8-bit
// samples at 6000 Hz.
void WriteParts() {
  WriteFile("blob.bin", std::string("\x01\x02\x03\x04\x05", 5));
  // File header, then the info header: size, width, height, planes, bits,
  // no compression, image size, and four words of zero.
  WriteFile("pic.bmp", "BM" + Fields({{54 + 8, 4}, {0, 4}, {54, 4}, {40, 4}, {2, 4}, {1, 4}, {1, 2}, {24, 2}, {0, 4},
                                      {8, 4}, {0, 4}, {0, 4}, {0, 4}, {0, 4}}) +
                           std::string("\xFF\xFF\xFF\x00\x00\x00\x00\x00", 8));
  // Format chunk: PCM, one channel, the rate, bytes a second, block align,
  // bits a sample.
  WriteFile("tone.wav", "RIFF" + Fields({{36 + 8, 4}}) + "WAVEfmt " +
                            Fields({{16, 4}, {1, 2}, {1, 2}, {6000, 4}, {6000, 4}, {1, 2}, {8, 2}}) + "data" +
                            Fields({{8, 4}}) + std::string("\x40\xC0\x40\xC0\x40\xC0\x40\xC0", 8));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vfuzz::Prepare();
  WriteParts();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string script;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    if (text.compare(start, 10, "add entry ") == 0) script.append(text, start, end - start);
    start = end;
  }
  GDAT container;
  container.Prepare(0x1000);
  VRKScript parts;
  parts.SetMode(kScriptNeedsContainer | kScriptRunner, true);
  parts.AssociateGraphicsdat(&container);
  auto file = vfuzz::FileOf(reinterpret_cast<const uint8_t*>(script.data()), script.size());
  parts.AssociateScript(file.get());
  parts.Execute();

  container.Finalize();
  std::set<int> reached;
  const ENT1* table = container.GetEntryTable();
  for (uint32_t i = 0; table != nullptr && i < table->GetCount(); i++) {
    const tEntryData* entry = table->GetEntry(i);
    if (ENT1::IsItemType(entry->type)) reached.insert(entry->value);
  }
  for (int id = GDAT::kFirstFreeID; id < container.GetElementCount(); id++) {
    if (container.GetElementSize(id) > 0 && reached.count(id) == 0) std::abort();
  }
  return 0;
}
