// The statements that build, merge, finalise and export Dungeon Master II
// containers, and the imports that turn files beside the script into entries
// of the bound container.
#include <cstring>
#include <memory>
#include <string>

#include "alibrary/ASound.h"
#include "core/GFormatBMP.h"
#include "core/GImage.h"
#include "core/ScriptSource.h"
#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "core/ZJob.h"
#include "export/HTMLProject.h"
#include "gdat/DataPack.h"
#include "gdat/GDAT.h"
#include "gdat/SND6.h"
#include "gdat/TXT3.h"
#include "shell/VRKApp.h"
#include "shell/VRKScript.h"
#include "shell/VRKScript_Internal.h"
#include "platform/ZPlatform.h"

using namespace vrkscript;

namespace {

const char* const kNotUsable = "Script: %s can't be used, no entry added\n";

struct tTypeWord {
  const char* word;
  uint8_t type;
};

const tTypeWord kEntryTypes[] = {{"image", 1}, {"sound", 2},     {"text", 5}, {"b16", 11},
                                 {"c16", 12},  {"imgoffset", 12}, {"raw7", 7}, {"raw8", 8}};
constexpr uint8_t kDefaultEntryType = 8;

uint8_t EntryType(const std::string& word) {
  for (const tTypeWord& t : kEntryTypes) {
    if (word == t.word) return t.type;
  }
  return kDefaultEntryType;
}

// The largest part files a container item can be made from, checked by
// their size before they are read. A raw item is stored as it is, in an
// element of at most GDAT::kMaxElementSize bytes. A sound is resampled to
// 11127 Hz, one byte a sample, in an element of at most
// GDAT::kMaxElementSize bytes: a WAV of 16-bit samples at 192 kHz, the
// highest rate of common recordings, lasting that long. A BMP picture is
// bounded by what its headers declare (GFormatBMP::kSizeCheck).
constexpr uint64_t kLargestRawPart = GDAT::kMaxElementSize;
constexpr uint64_t kLargestSoundPart = 2ull * GDAT::kMaxElementSize * 192000 / SND6::kConvertedRate + 4096;

template <uint64_t kLargest>
bool PartFits(ZFile* head, uint64_t size) {
  if (size <= kLargest) return true;
  ZConsole::Error("Script: %s is %llu bytes, more than a container item can be made from (at most %llu)\n",
                  ZPlatform::ShownPath(head->GetReadPath()).c_str(), static_cast<unsigned long long>(size),
                  static_cast<unsigned long long>(kLargest));
  return false;
}

// The keys an entry of the table can have: a category and an index of one
// byte each. Category 255 marks an entry removed (flush gdat2), which the
// table drops when it is finalised: an entry of that category would leave
// its part where nothing reaches it.
constexpr int kLastCategory = ENT1::kRemovedCategory - 1;
constexpr int kLastIndex = 255;

// Why a category or index field gives a key that the table can't hold, or
// nothing.
std::string KeyOutOfRange(const char* field, size_t word, const std::string& text, int value, int last) {
  if (value >= 0 && value <= last) return std::string();
  std::string why = std::string("the ") + field + " (word " + std::to_string(word) + ", \"" + text + "\") is " +
                    std::to_string(value) + ", which the entry table can't hold (0 to " + std::to_string(last) + ")";
  if (value == ENT1::kRemovedCategory && last == kLastCategory) why += ": 255 marks a removed entry";
  return why;
}

const ZFile::tHeadCheck kRawPartCheck = {1, &PartFits<kLargestRawPart>};
const ZFile::tHeadCheck kSoundPartCheck = {1, &PartFits<kLargestSoundPart>};
// A picture of a format that does not decode is found, never read: its
// first byte refuses it without a word.
const ZFile::tHeadCheck kUndecodedPictureCheck = {1, [](ZFile*, uint64_t) { return false; }};

// Finalises the container and writes it whole to path; nothing is written
// when the container can't be laid out.
bool WriteContainer(GDAT* container, const std::string& path) {
  container->Finalize();
  ZFile out;
  if (!container->Write(&out)) return false;
  out.EndWrite();
  return WriteOutput(&out, path);
}

}  // namespace

std::string VRKScript::BesideScript(const std::string& name, const char* extension) const {
  return directory_ + "/" + name + "." + extension;
}

bool VRKScript::ReadPart(ZFile* file, const std::string& path, const ZFile::tHeadCheck& check) const {
  // The reader names every cause.
  static const ZFile::tEmptyFile kEmptyPart = {"Script:", ", no entry added"};
  if (!file->ReadFile(path.c_str(), kEmptyPart, check)) return false;
  AddPartInput(path);
  return true;
}

void VRKScript::AddPartInput(const std::string& path) const {
  std::string role = "a part of ";
  if (source_ == nullptr || !source_->HasPath()) {
    role += "a script in memory";
  } else {
    const std::string& name = source_->GetName();
    const size_t separator = name.find_last_of('/');
    role += separator == std::string::npos ? name : name.substr(separator + 1);
  }
  ZJob::AddInput(path.c_str(), role.c_str());
}

bool VRKScript::ImportImage(tEntryData entry, const char* name, tImageXParams params) {
  if (container_ == nullptr || name == nullptr) return false;
  static const char* const kExtensions[] = {"bmp", "png", "jpeg", "jpg"};
  ZFile file;
  std::string path;
  bool read = false;
  for (const char* extension : kExtensions) {
    path = BesideScript(name, extension);
    // Only BMP pictures decode; any other found file would make an empty
    // picture.
    const bool bmp = std::strcmp(extension, "bmp") == 0;
    if (ReadPart(&file, path, bmp ? GFormatBMP::kSizeCheck : kUndecodedPictureCheck)) {
      read = true;
      break;
    }
    if (file.GetReadFailure() != ZFile::tReadFailure::kRefused) continue;
    // A file there that is refused ends the search: it was the picture.
    if (bmp) return false;
    AddPartInput(path);
    ZConsole::Error(kNotUsable, ZPlatform::ShownPath(path).c_str());
    return false;
  }
  if (!read) return false;
  GImage image;
  if (!image.Load(&file, IMGFORMAT_BMP)) {
    ZConsole::Error(kNotUsable, ZPlatform::ShownPath(path).c_str());
    return false;
  }
  if (params.flags[1] != 0) image.FlipHorizontal(-1, -1, -1, -1);
  if (params.flags[0] != 0) image.FlipVertical(-1, -1, -1, -1);
  return container_->AddImage(&image, entry.category, entry.index, entry.e1, entry.e2, entry.e3);
}

bool VRKScript::ImportSound(tEntryData entry, const char* name) {
  if (container_ == nullptr || name == nullptr) return false;
  const std::string path = BesideScript(name, "wav");
  ZFile file;
  if (!ReadPart(&file, path, kSoundPartCheck)) return false;
  ASound sound;
  if (!sound.Load(&file, SNDFORMAT_WAV)) {
    ZConsole::Error(kNotUsable, ZPlatform::ShownPath(path).c_str());
    return false;
  }
  return container_->AddSound(&sound, entry.category, entry.index, entry.e1, entry.e2, entry.e3);
}

bool VRKScript::ImportRawData(tEntryData entry, const char* name) {
  if (container_ == nullptr || name == nullptr) return false;
  ZFile file;
  if (!ReadPart(&file, BesideScript(name, "bin"), kRawPartCheck)) return false;
  return container_->AddDataNeutral(file.GetData(), static_cast<int>(file.GetLength()), entry.category, entry.index,
                                    entry.type, entry.e1, entry.e2, entry.e3);
}

bool VRKScript::ImportText(tEntryData entry, const char* text) {
  if (container_ == nullptr || text == nullptr) return false;
  ZConsole::CPrint(1, 3, 0, "Importing text = (%s)\n", text);
  ZConsole::ResetColor();
  if (std::strcmp(text, "MAGICAL BOX") == 0) ZConsole::Print("Intercept!\n");
  TXT3 item;
  if (!item.SetString(text) || !item.Encode()) return false;
  entry.type = 5;
  return container_->AddDataNeutral(item.GetData(), static_cast<int>(item.GetLength()), entry.category, entry.index,
                                    entry.type, entry.e1, entry.e2, entry.e3);
}

bool VRKScript::ImportValue16bits(tEntryData entry) {
  if (container_ == nullptr) return false;
  return container_->AddOrReplaceEntry(entry.value, entry.category, entry.index, entry.type, entry.e1, entry.e2,
                                       entry.e3);
}

tOutcome VRKScript::AddEntry(tRun& run, const tLine& line) {
  if (container_ == nullptr) {
    ZConsole::Error("%s", kNoContainer);
    return tOutcome::kFailed;
  }
  const std::string text = CleanedCopy(line.value, CleanString);
  // The number fields, read first: a key that the table can't hold refuses
  // the line before anything is imported. The category keeps the low byte
  // of its number; a line without one keeps the category before it.
  int category = run.entry.category;
  if (!line.category.empty()) category = NumberField(line.category, run.previousCategory) & 0xFF;
  int index = 0;
  if (line.index == "??" || line.index == "..") index = run.previousIndex;
  else if (line.index == "++") index = run.previousIndex + 1;
  else index = CleanInteger(line.index.c_str());
  std::string why = KeyOutOfRange("category", 4, line.category, category, kLastCategory);
  if (why.empty()) why = KeyOutOfRange("index", 6, line.index, index, kLastIndex);
  if (!why.empty()) return Refuse(run, line, why + ", no entry added");

  tEntryData& entry = run.entry;
  entry.category = static_cast<uint8_t>(category);
  entry.index = static_cast<uint8_t>(index);
  entry.e1 = static_cast<uint8_t>(CleanInteger(line.e1.c_str()));
  entry.e2 = static_cast<uint8_t>(CleanInteger(line.e2.c_str()));
  entry.e3 = static_cast<uint8_t>(CleanInteger(line.e3.c_str()));
  entry.value = 0;
  entry.type = EntryType(line.type);
  if (entry.type == 1 && (line.flag == "fliph" || line.flag == "flipx")) run.imageOptions.flags[1] = 1;
  bool added = false;
  switch (entry.type) {
    case 1:
      added = ImportImage(entry, text.c_str(), run.imageOptions);
      break;
    case 2:
      added = ImportSound(entry, text.c_str());
      break;
    case 5:
      added = ImportText(entry, text.c_str());
      break;
    case 7:
    case 8:
      added = ImportRawData(entry, text.c_str());
      break;
    default:
      entry.value = static_cast<uint16_t>(CleanInteger(text.c_str()));
      added = ImportValue16bits(entry);
      break;
  }
  run.previousIndex = entry.index;
  run.previousCategory = entry.category;
  return added ? tOutcome::kDone : tOutcome::kFailed;
}

tOutcome VRKScript::FastBuild(const std::string& scriptPath, const std::string& output) {
  ZJob::AddInput(scriptPath.c_str(), "the parts script of fastbuild gdat2");
  if (ZJob::RefuseOutput(output.c_str())) return tOutcome::kRefused;
  GDAT container;
  container.Prepare(0x1000);
  bool read = false;
  const int failedBefore = failed_;
  const bool ran = RunNested(scriptPath, kScriptNeedsContainer | kScriptRunner, &container, &read);
  if (!read) ZConsole::Error(kInputFailed, ZPlatform::ShownPath(output).c_str());
  if (!ran) return tOutcome::kFailed;
  const int failedParts = failed_ - failedBefore;
  // A container is written whole or not at all: one that lacks a part is not
  // what its script asks for, and an older file of that name is kept.
  if (failedParts > 0) {
    ZConsole::Error("Script: %s not written: %d statement%s of %s failed\n", ZPlatform::ShownPath(output).c_str(),
                    failedParts, failedParts == 1 ? "" : "s", ZPlatform::ShownPath(scriptPath).c_str());
    return tOutcome::kFailed;
  }
  // The parts read meanwhile are inputs too.
  if (ZJob::RefuseOutput(output.c_str())) return tOutcome::kRefused;
  return WriteContainer(&container, output) ? tOutcome::kDone : tOutcome::kFailed;
}

bool VRKScript::ExportPages(const std::string& input, const std::string& directory) {
  ZFile file;
  if (!file.ReadFile(input.c_str(), true, DataPack::kSizeCheck)) return false;
  GDAT container;
  if (!container.BuildFromFile(&file)) return false;
  HTMLProject pages(&container);
  return pages.ExportGDAT((directory + "/").c_str());
}

tOutcome VRKScript::RunContainerStatement(tRun& run, const tLine& line, bool* finished, bool* result) {
  const std::string* w = line.w;
  bool done = true;
  if (w[0] == "add" && w[1] == "entry") {
    return AddEntry(run, line);
  } else if (w[0] == "fastbuild" && w[1] == "gdat2") {
    return FastBuild(CleanedCopy(w[2], CleanFilename), CleanedCopy(w[3], CleanFilename));
  } else if (w[0] == "create" && w[1] == "gdat2") {
    run.createdInputs = std::make_unique<ZJob>(ZJob::tKind::kHold);
    run.created = std::make_unique<GDAT>();
    run.createdPath = CleanedCopy(w[2], CleanFilename);
    run.createdBroken = false;
  } else if (w[0] == "end" && w[1] == "gdat2") {
    tOutcome outcome = tOutcome::kDone;
    if (run.created && run.createdBroken) {
      ZConsole::Error("Script: %s not written: a merge into it failed\n", ZPlatform::ShownPath(run.createdPath).c_str());
      outcome = tOutcome::kFailed;
    } else if (run.created && ZJob::RefuseOutput(run.createdPath.c_str())) {
      outcome = tOutcome::kRefused;
    } else if (run.created && !WriteContainer(run.created.get(), run.createdPath)) {
      outcome = tOutcome::kFailed;
    }
    run.created.reset();
    run.createdInputs.reset();
    run.createdPath.clear();
    run.entryMode = false;
    return outcome;
  } else if (w[0] == "merge" && w[1] == "gdat2") {
    if (!run.created) return Refuse(run, line, "no container to merge into (create gdat2 first)");
    const std::string merged = CleanedCopy(w[2], CleanFilename);
    run.createdInputs->Add(merged.c_str(), "a container of merge gdat2");
    done = run.created->AddMerge(merged.c_str(), CleanedCopy(w[3], CleanString) == "static");
    // What it holds then is not what was asked for.
    if (!done) run.createdBroken = true;
  } else if (w[0] == "flush" && w[1] == "gdat2") {
    if (w[2] != "category") return Refuse(run, line, "the form is flush gdat2 category <n>");
    if (!run.created) return Refuse(run, line, "no container to flush (create gdat2 first)");
    const int category = CleanInteger(w[3].c_str());
    const std::string why = KeyOutOfRange("category", 4, w[3], category, kLastCategory);
    if (!why.empty()) return Refuse(run, line, why + ", nothing flushed");
    done = run.created->FlushCategory(category);
  } else if (w[0] == "set" && w[1] == "format") {
    int platform = w[2] == "pcdos" ? GDAT::kPlatformPC : w[2] == "pc9821" ? GDAT::kPlatformPC9821 : -1;
    if (platform < 0) return Refuse(run, line, "the format is pcdos or pc9821, not " + w[2]);
    if (run.created) run.created->SetTargetPlatform(platform);
    if (container_ != nullptr) container_->SetTargetPlatform(platform);
  } else if (w[0] == "export" && w[1] == "gdat2") {
    *finished = true;
    const bool html = w[4] == "html";
    const std::string input = html ? CleanedCopy(w[2], CleanFilename) : w[2];
    ZJob::AddInput(input.c_str(), "the container of export gdat2");
    if (html) *result = ExportPages(input, CleanedCopy(w[3], CleanFilename));
    else *result = Tester_LoadAndExportGraphicsdat(nullptr, input.c_str(), w[3].c_str());
    done = *result;
  } else {
    return tOutcome::kNotMine;
  }
  return done ? tOutcome::kDone : tOutcome::kFailed;
}
