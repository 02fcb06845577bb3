// The statements of the executable block and the dungeon conversion:
// use skull_exe, end skull_exe, modify ai, modify spell and convert dungeon.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/ZBytes.h"
#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "core/ZJob.h"
#include "dungeon/MasterDungeon.h"
#include "dungeon/SkullExe.h"
#include "dungeon/SkullkeepDungeon.h"
#include "shell/VRKScript.h"
#include "shell/VRKScript_Internal.h"
#include "platform/ZPlatform.h"

using namespace vrkscript;

namespace {

// AI record fields.
constexpr int kAIArmor = 2;
// Hit points take two bytes, low byte first, so they also fill offset 5 and strength follows at 6.
constexpr int kAIHitPoints = 4;
constexpr int kAIStrength = 6;
constexpr int kMinimumArmor = 10;
constexpr int kMinimumHitPoints = 1;

// Spell record fields.
constexpr int kSpellDifficulty = 4;
constexpr int kSpellSkill = 5;
// The same byte holds the low four bits of the result number, so a type may use only its low half.
constexpr int kSpellType = 6;

struct tWordValue {
  const char* word;
  int value;
};

const tWordValue kRunes[] = {{"oh", 'h'}, {"zo", 'k'}, {"ven", 'l'}, {"ew", 'm'}, {"neta", 'u'}};
const tWordValue kSkills[] = {{"priest", 2}, {"wizard_water", 19}};
// Values must stay within 0 to 15, because ApplySpellPair ORs them into the low half of a byte
// without masking them.
const tWordValue kSpellTypes[] = {{"potion", 1}, {"missile", 2}, {"enchantment", 3}, {"summon", 4}};

// A miss leaves *value alone and returns false. The callers test that in their conditions, so an
// unknown word changes nothing in the record.
template <size_t N>
bool Lookup(const tWordValue (&table)[N], const char* word, int* value) {
  for (const tWordValue& entry : table) {
    if (std::strcmp(entry.word, word) == 0) {
      *value = entry.value;
      return true;
    }
  }
  return false;
}

void ApplyAIField(uint8_t* record, const char* field, int value) {
  int n = -1;
  // Up to two digits after binchar give a raw byte offset: binchar07 sets byte 7. The bound on n
  // keeps the write inside the record, and n stays -1 when no number follows.
  if (std::sscanf(field, "binchar%2d", &n) == 1 && n >= 0 && n < static_cast<int>(SkullExe::kCreatureSize)) {
    record[n] = static_cast<uint8_t>(value);
  } else if (std::strcmp(field, "armor") == 0) {
    record[kAIArmor] = static_cast<uint8_t>(value < kMinimumArmor ? kMinimumArmor : value);
  } else if (std::strcmp(field, "hp") == 0) {
    const int hp = value < kMinimumHitPoints ? kMinimumHitPoints : value;
    // 1000 is 0x03E8, so offset 4 gets 0xE8 and offset 5 gets 0x03. Bits above the sixteenth are
    // dropped.
    record[kAIHitPoints] = static_cast<uint8_t>(hp & 0xFF);
    record[kAIHitPoints + 1] = static_cast<uint8_t>((hp >> 8) & 0xFF);
  } else if (std::strcmp(field, "str") == 0) {
    record[kAIStrength] = static_cast<uint8_t>(value);
  }
}

void ApplySpellPair(uint8_t* record, const char* key, const char* value) {
  int v = 0;
  if ((std::strcmp(key, "s4") == 0 || std::strcmp(key, "s3") == 0 || std::strcmp(key, "s2") == 0) &&
      Lookup(kRunes, value, &v)) {
    // The digit counts back from 4: s4 goes to byte 0, s3 to byte 1 and s2 to byte 2.
    record[4 - (key[1] - '0')] = static_cast<uint8_t>(v);
  } else if (std::strcmp(key, "difficulty") == 0) {
    record[kSpellDifficulty] = static_cast<uint8_t>(std::atoi(value));
  } else if (std::strcmp(key, "skill") == 0 && Lookup(kSkills, value, &v)) {
    record[kSpellSkill] = static_cast<uint8_t>(v);
  } else if (std::strcmp(key, "type") == 0 && Lookup(kSpellTypes, value, &v)) {
    // The high half is kept because it belongs to the result number, so type and result can be set
    // in either order.
    record[kSpellType] = static_cast<uint8_t>((record[kSpellType] & 0xF0) | v);
  } else if (std::strcmp(key, "result") == 0) {
    const uint16_t word = ZBytes::GetLE16(record + 6);
    // The result takes bits 4 to 9 of the word at offset 6, so it is cut to 0 to 63 and the type
    // below it survives. Result 21 with type 2 gives 0x0152 when the other bits are zero.
    ZBytes::PutLE16(record + 6, (word & ~(0x3F << 4)) | ((std::atoi(value) & 0x3F) << 4));
  } else if (std::strcmp(key, "flush") == 0) {
    // This also wipes what earlier pairs of the same line have set, so flush has to come before
    // the pairs that are to remain.
    std::memset(record, 0, SkullExe::kSpellSize);
  }
}

// The index word of modify ai and modify spell.
void ReadRecordIndex(const std::string& word, int* previous, bool* all) {
  // ".." keeps both the index and the choice of all records, so after "**" it still means all. A
  // number or "++" ends that choice: after 5, "++" gives 6.
  if (word == "**") {
    *all = true;
  } else if (word != "..") {
    *all = false;
    *previous = NumberField(word, *previous);
  }
}

// Why the record of a modify line is none of the table's, or nothing.
std::string RecordOutOfRange(int index, bool all, const std::string& word, const char* table, int count) {
  // A run starts with index -1, so ".." on its first modify line is caught here. With all set the
  // index is not used and not checked.
  if (all || (index >= 0 && index < count)) return std::string();
  return "the index (word 3, \"" + word + "\") is " + std::to_string(index) + ", the " + table +
         " table has records 0 to " + std::to_string(count - 1) + ", nothing changed";
}

}  // namespace

bool VRKScript::ModifyAI(int index, const char* field, int value, bool all) {
  if (executable_ == nullptr || field == nullptr) return false;
  const int first = all ? 0 : index;
  const int last = all ? SkullExe::kCreatureCount - 1 : index;
  // A null record ends the loop with false, but the records before it keep their change.
  for (int i = first; i <= last; i++) {
    uint8_t* record = executable_->GetAI(i);
    if (record == nullptr) return false;
    ApplyAIField(record, field, value);
  }
  return true;
}

bool VRKScript::ModifySpell(bool all, int index, const char*, const char* key1, const char* value1,
                            const char* key2, const char* value2, const char* key3, const char* value3) {
  if (executable_ == nullptr) return false;
  const char* const keys[3] = {key1, key2, key3};
  const char* const values[3] = {value1, value2, value3};
  const int first = all ? 0 : index;
  const int last = all ? SkullExe::kSpellCount - 1 : index;
  for (int i = first; i <= last; i++) {
    uint8_t* record = executable_->GetSpell(i);
    if (record == nullptr) return false;
    for (int k = 0; k < 3; k++) {
      // Pairs are applied in the order given, so a later one can override an earlier one. An empty
      // key matches nothing.
      if (keys[k] != nullptr && values[k] != nullptr) ApplySpellPair(record, keys[k], values[k]);
    }
  }
  return true;
}

tOutcome VRKScript::RunExecutableStatement(tRun& run, const tLine& line) {
  const std::string* w = line.w;
  if (w[0] == "use" && w[1] == "skull_exe") {
    run.executableBlock = true;
    run.entryMode = false;
    run.mapBlock = false;
    if (w[2].empty()) return tOutcome::kDone;
    auto image = std::make_unique<SkullExe>();
    ZJob::AddInput(w[2].c_str(), "the executable of use skull_exe");
    ZFile file;
    const bool read = file.ReadFile(w[2].c_str(), true, SkullExe::kSizeCheck) && image->Load(&file);
    // Replacing the owner destroys the image it held before, so the new one is associated at once.
    // This happens after a failed read too, and executableRead_ keeps that failure for end
    // skull_exe.
    ownedExecutable_ = std::move(image);
    AssociateExe(ownedExecutable_.get());
    executableRead_ = read;
    return read ? tOutcome::kDone : tOutcome::kFailed;
  }
  if (w[0] == "end" && w[1] == "skull_exe") {
    run.executableBlock = false;
    if (w[2].empty()) return tOutcome::kDone;
    if (executable_ == nullptr) {
      return Refuse(run, line,
                    "no executable loaded (use skull_exe first), " + ZPlatform::ShownPath(w[2]) + " not written");
    }
    if (ZJob::RefuseOutput(w[2].c_str())) return tOutcome::kRefused;
    if (!executableRead_) {
      ZConsole::Error(kInputFailed, ZPlatform::ShownPath(w[2]).c_str());
      return tOutcome::kFailed;
    }
    ZFile out;
    return executable_->Write(&out) && WriteOutput(&out, w[2]) ? tOutcome::kDone : tOutcome::kFailed;
  }
  if (w[0] == "modify" && w[1] == "ai") {
    ReadRecordIndex(line.index, &run.previousIndex, &run.allRecords);
    const std::string why =
        RecordOutOfRange(run.previousIndex, run.allRecords, line.index, "AI", SkullExe::kCreatureCount);
    if (!why.empty()) return Refuse(run, line, why);
    return ModifyAI(run.previousIndex, line.type.c_str(), CleanInteger(line.value.c_str()), run.allRecords)
               ? tOutcome::kDone
               : tOutcome::kFailed;
  }
  if (w[0] == "modify" && w[1] == "spell") {
    // The index and the choice of all are shared with modify ai, so ".." or "++" continues from
    // the last modify line of either kind.
    ReadRecordIndex(line.index, &run.previousIndex, &run.allRecords);
    const std::string why =
        RecordOutOfRange(run.previousIndex, run.allRecords, line.index, "spell", SkullExe::kSpellCount);
    if (!why.empty()) return Refuse(run, line, why);
    return ModifySpell(run.allRecords, run.previousIndex, w[2].c_str(), w[3].c_str(), w[4].c_str(), w[5].c_str(),
                       w[6].c_str(), w[7].c_str(), w[8].c_str())
               ? tOutcome::kDone
               : tOutcome::kFailed;
  }
  if (w[0] == "convert" && w[1] == "dungeon") {
    if (w[4] != "dm1" || w[5] != "dm2") return Refuse(run, line, "only dm1 dm2 is converted");
    const std::string input = CleanedCopy(w[2], CleanFilename);
    const std::string output = CleanedCopy(w[3], CleanFilename);
    // The input is registered before the output is checked, so that the check can take it into
    // account.
    ZJob::AddInput(input.c_str(), "the dungeon of convert dungeon");
    if (ZJob::RefuseOutput(output.c_str())) return tOutcome::kRefused;
    return ConvertDungeon(input, output) ? tOutcome::kDone : tOutcome::kFailed;
  }
  return tOutcome::kNotMine;
}

// Reading and converting happen in memory and the output is written as the last step, so an
// earlier failure leaves an existing output file as it was.
bool VRKScript::ConvertDungeon(const std::string& input, const std::string& output) {
  ZFile file;
  auto master = std::make_unique<MasterDungeon>();
  if (!file.ReadFile(input.c_str(), true, MasterDungeon::kSizeCheck) || !master->Load(&file, false)) {
    ZConsole::Error(kInputFailed, ZPlatform::ShownPath(output).c_str());
    return false;
  }
  auto converted = std::make_unique<SkullkeepDungeon>();
  if (!converted->ConvertFrom(master.get())) return false;
  ZFile out;
  return converted->Save(&out, false) && WriteOutput(&out, output);
}
