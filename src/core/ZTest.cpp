/*
 * Keeps a list of test functions, runs them in order and tallies the results. Register fills the
 * list, Start resets the tallies and runs it, and DisplayStats prints what the last Start left.
 * Around each test, ZMem::Mark and ZMem::Check bracket the allocations, so a leak fails a test
 * that returned true.
 */
#include "core/ZTest.h"

#include <cstdlib>
#include <cstring>

#include "core/ZConsole.h"
#include "core/ZMem.h"

namespace {

enum eSeverity { kWarning = 1, kSevere = 2, kFatal = 3 };

}  // namespace

ZTest::ZTest() = default;

ZTest::~ZTest() {
  for (uint32_t i = 0; i < count_; i++) ZMem::FreeSimple(entries_[i].name);
  ZMem::PrintStatus();
}

bool ZTest::Register(tZTestFunction test, const char* name, int severity) {
  if (count_ >= kMaxTests || test == nullptr) return false;
  const char* text = name != nullptr ? name : "";
  // The registry owns this copy, so the caller's name may go away; the destructor frees it.
  char* copy = ZMem::CopyText(text);
  if (copy == nullptr) return false;
  entries_[count_++] = tEntry{test, copy, severity};
  return true;
}

void ZTest::Start(bool halt) {
  passed_ = failed_ = warnings_ = severe_ = fatal_ = 0;
  perfect_ = false;
  ZMem::UsePointerCheckTable(true);
  bool halted = false;
  for (uint32_t i = 0; i < count_ && !halted; i++) {
    const tEntry& entry = entries_[i];
    ZConsole::Print("%s ... ", entry.name);
    // Must come right before the test: Check compares against this mark.
    ZMem::Mark();
    bool result = entry.test();
    ZConsole::Print("\n");
    bool balanced = ZMem::Check();
    if (result && balanced) {
      ZConsole::Print("OK");
      passed_++;
    } else {
      ZConsole::Print("Failed");
      failed_++;
      // A severity outside 1 to 3 raises failed_ alone.
      if (entry.severity == kWarning) warnings_++;
      if (entry.severity == kSevere) severe_++;
      if (entry.severity == kFatal) fatal_++;
      halted = halt;
    }
    ZConsole::Print("\n");
  }
  ZMem::PointerCheckTableStatus();
  // With no test registered both ratios stay 0.
  passRatio_ = count_ > 0 ? static_cast<float>(passed_) / static_cast<float>(count_) : 0.0f;
  failRatio_ = count_ > 0 ? 1.0f - passRatio_ : 0.0f;
  perfect_ = passed_ == count_;
  ZMem::FreeAll();
  ZMem::Check();
  if (halted) ZConsole::Print("\nHALTED TESTS ON FAILURE!\n");
}

void ZTest::DisplayStats() {
  ZConsole::Print("#TESTS: %03u\n", count_);
  ZConsole::Print("- Passed: %03u (%03d%%)\n", passed_, static_cast<int>(passRatio_ * 100.0f));
  ZConsole::Print("- Failed: %03u (%03d%%)\n", failed_, static_cast<int>(failRatio_ * 100.0f));
  ZConsole::Print("WARNG: %03u\n", warnings_);
  ZConsole::Print("SEVER: %03u\n", severe_);
  ZConsole::Print("FATAL: %03u\n", fatal_);
  // Failures of warning severity leave this at 1, but not the line below.
  ZConsole::Print("GLOBALLY  FUNCTIONAL: %d\n", severe_ + fatal_ == 0 ? 1 : 0);
  ZConsole::Print("PERFECTLY FUNCTIONAL: %d\n", perfect_ ? 1 : 0);
  ZMem::PointerCheckTableStatus();
}
