/*
 * Turns a container into plain values that a test can compare and print. Entries become tuples and
 * elements become byte strings; StateOf joins both with the counts, so snapshots taken before and
 * after a call tell whether it changed anything. PrintedBy runs a call and hands back what it
 * wrote to the two output streams.
 */
#ifndef VORNAK_TESTS_GDAT_GDATCONTAINERTOOLS_H
#define VORNAK_TESTS_GDAT_GDATCONTAINERTOOLS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "core/ZFile.h"
#include "gdat/ENT1.h"
#include "gdat/GDAT.h"
#include "support/MemoryFile.h"
#include "support/TextTools.h"

namespace vtest {

// One entry as (category, index, type, e1, e2, e3, value).
using Entry = std::tuple<int, int, int, int, int, int, int>;

inline Entry EntryOf(const tEntryData& e) { return Entry{e.category, e.index, e.type, e.e1, e.e2, e.e3, e.value}; }

inline std::vector<Entry> EntriesOf(const GDAT& gdat) {
  std::vector<Entry> entries;
  const ENT1* table = gdat.GetEntryTable();
  for (uint32_t i = 0; table != nullptr && i < table->GetCount(); i++) entries.push_back(EntryOf(*table->GetEntry(i)));
  return entries;
}

// An element without data gives an empty string. Otherwise the size is passed along, so zero bytes
// inside the element are kept.
inline std::string ElementOf(const GDAT& gdat, int id) {
  const uint8_t* data = gdat.GetElementData(id);
  return data == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(data), gdat.GetElementSize(id));
}

// What a container holds: its counts, every element's bytes and its
// entries; two states compare equal when nothing changed.
struct ContainerState {
  int capacity = 0;
  int elementCount = 0;
  std::vector<std::string> elements;
  std::vector<Entry> entries;
  bool operator==(const ContainerState& o) const {
    return capacity == o.capacity && elementCount == o.elementCount && elements == o.elements &&
           entries == o.entries;
  }
};

inline ContainerState StateOf(const GDAT& gdat) {
  ContainerState state;
  state.capacity = gdat.GetCapacity();
  state.elementCount = gdat.GetElementCount();
  // Goes over all slots and not just the element count, so a store past the count shows too.
  for (int i = 0; i < gdat.GetCapacity(); i++) state.elements.push_back(ElementOf(gdat, i));
  state.entries = EntriesOf(gdat);
  return state;
}

// A container read from bytes through BuildFromFile.
inline bool LoadContainer(GDAT& gdat, const std::string& bytes) {
  std::unique_ptr<ZFile> file = FileOf(bytes);
  return gdat.BuildFromFile(file.get());
}

// What a call printed, without colour codes.
struct Printed {
  std::string out;
  std::string err;
};

// googletest allows one capture per stream at a time, so f must not call PrintedBy itself. A
// failing ASSERT in f returns from f, not from the test around it.
template <class F>
Printed PrintedBy(F&& f) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  f();
  Printed p;
  p.out = StripAnsi(testing::internal::GetCapturedStdout());
  p.err = StripAnsi(testing::internal::GetCapturedStderr());
  return p;
}

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace vtest

#endif
