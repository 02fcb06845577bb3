#ifndef VORNAK_EXPORT_HTMLPROJECT_H
#define VORNAK_EXPORT_HTMLPROJECT_H

#include <cstdint>
#include <string>

#include "core/ZOutputTree.h"

class Dungeon;
class GDAT;
class ZFile;

// The sound names and standard sequence names shown on the creature pages.
// Each text stays valid until the next call of the same function.
const char* Global_GetCreatureSoundName(int sound);
const char* Global_GetCreatureStandardSequenceName(int sequence);

// The creatures of a built Dungeon Master II container written as a small
// web site: a page per creature (entries of category 15, one per index) with
// its picture, its sounds and its animation tables, a creature index and a
// navigation list pasted into every page. The pages expect "../style.css" and
// the pictures under "../style/" beside them.
class HTMLProject {
 public:
  static constexpr int kCreatures = 255;    // creature numbers 0-254
  static constexpr int kItemSlots = 254;    // picture and sound numbers 0-253
  static constexpr int kDefaultCreature = 254;

  HTMLProject();
  explicit HTMLProject(Dungeon* dungeon);
  explicit HTMLProject(GDAT* container);
  virtual ~HTMLProject();
  HTMLProject(const HTMLProject&) = delete;
  HTMLProject& operator=(const HTMLProject&) = delete;

  // Writes the site under directory (a prefix that ends with a separator,
  // held whole), a tree written through its handles (ZOutputTree). False
  // without a container or entry table, and when a directory or file could
  // not be written: the export stops there, with the writer's one line, and
  // takes back what it wrote: each file it made goes, each file it replaced
  // gets its old bytes back, so that the site is as it was before, every page
  // whole and no link leading to what is missing.
  bool ExportGDAT(const char* directory);
  bool ExportGDATIndex();
  bool ExportGDATCreatures();
  // One creature's pictures, sounds and page; previous and next are the
  // creatures linked to, -1 for none. False when it has no entries, after an
  // earlier failed write of the export, or when one of its files could not
  // be written (nothing more is written then).
  bool ExportGDATCreature(int creature, int previous, int next);
  // Nothing to export from a dungeon: false.
  bool ExportDungeon(const char* path);

  const char* GetPrefix() const { return sPrefix.c_str(); }

 private:
  // The bytes of the creature's item (c, type, e1, e2, e3) of category 15;
  // false when there is no such entry.
  bool FindItem(int creature, int type, int e1, int e2, int e3, uint16_t* number) const;
  std::string ItemBytes(uint16_t number) const;
  // The creature's pictures (sounds) that decode, written under images/
  // (sounds/), each slot set to the element number written; false when one
  // could not be written (nothing more is written then).
  bool ExportCreaturePictures(int creature, uint16_t* pictures);
  bool ExportCreatureSounds(int creature, uint16_t* sounds);
  // String 0 of the creature's name text; false without one.
  bool CreatureName(int creature, std::string* name) const;
  // Each writes nothing once a write of the export has failed; names are
  // those of the site's tree.
  bool SaveText(const std::string& text, const std::string& name);
  bool SaveFile(ZFile* file, const std::string& name);
  bool MakeDirectory(const std::string& name);

  std::string sPrefix;
  GDAT* xContainer = nullptr;
  // Kept for the dungeon export, which has nothing to write yet.
  [[maybe_unused]] Dungeon* xDungeon = nullptr;
  bool bWriteFailed = false;
  // The site being written, open for the length of ExportGDAT.
  ZOutputTree xTree;
  // The navigation list, which each creature page pastes in.
  std::string sLinks;
};

#endif
