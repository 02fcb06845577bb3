/*
 * Compares two dungeons part by part and searches output text, printing what was not found, so
 * that the dungeon tests can check round trips and messages.
 */
#ifndef VORNAK_TESTS_DUNGEON_DUNGEONTESTTOOLS_H
#define VORNAK_TESTS_DUNGEON_DUNGEONTESTTOOLS_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dungeon/Dungeon.h"

// Succeeds when text holds part.
inline testing::AssertionResult Contains(const std::string& text, const std::string& part) {
  if (text.find(part) != std::string::npos) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "\"" << part << "\" not in:\n" << text;
}

// Expects two dungeons to hold the same maps, lists, objects and texts (the
// byte-order flag aside).
inline void ExpectSameModel(const Dungeon& a, const Dungeon& b) {
  EXPECT_EQ(std::memcmp(&a.header, &b.header, sizeof(a.header)), 0) << "global header";
  // The count comes from a, and blocks past it are not compared: with 2 maps, leftovers in map 5
  // go unnoticed.
  const int maps = a.header.numberOfMaps;
  EXPECT_EQ(std::memcmp(a.descriptors, b.descriptors, maps * sizeof(tDMMapDescriptor)), 0)
      << "descriptors";
  for (int m = 0; m < maps; ++m) {
    EXPECT_EQ(std::memcmp(&a.maps[m], &b.maps[m], sizeof(tDMMapBlock)), 0) << "map " << m;
  }
  EXPECT_EQ(a.columnIndex, b.columnIndex);
  EXPECT_EQ(a.groundObjects, b.groundObjects);
  EXPECT_EQ(a.textWords, b.textWords);
  for (int c = 0; c < Dungeon::kCategories; ++c) {
    const tDMObjectList& la = a.objectLists[c];
    const tDMObjectList& lb = b.objectLists[c];
    // A differing count leaves the function here, before memcmp runs over lists of unequal length;
    // the checksum is then not compared either.
    ASSERT_EQ(la.used, lb.used) << "category " << c;
    EXPECT_EQ(std::memcmp(la.records.data(), lb.records.data(), la.used * la.recordSize), 0)
        << "records of category " << c;
  }
  EXPECT_EQ(a.checksum, b.checksum);
}

#endif
