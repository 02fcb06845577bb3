#ifndef VORNAK_EXPORT_HTMLPROJECT_H
#define VORNAK_EXPORT_HTMLPROJECT_H

#include <cstdint>
#include <string>
#include <vector>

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
  // held whole). False without a container or entry table, and
  // when a directory or file could not be written: the export stops there,
  // with the writer's one line, and leaves no page that links to what is
  // missing (see ExportGDATCreatures).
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
  // String 0 of the creature's name text; false without one.
  bool CreatureName(int creature, std::string* name) const;
  // Each writes nothing once a write of the export has failed.
  bool SaveText(const std::string& text, const std::string& path);
  bool SaveFile(ZFile* file, const std::string& path);
  bool MakeDirectory(const std::string& path);
  // Removes the pages of vNewPages, which link to a page that failed.
  void TakeBackNewPages();

  std::string sPrefix;
  GDAT* xContainer = nullptr;
  // Kept for the dungeon export, which has nothing to write yet.
  [[maybe_unused]] Dungeon* xDungeon = nullptr;
  bool bWriteFailed = false;
  // The navigation list and creature pages written so far where no file was.
  std::vector<std::string> vNewPages;
};

#endif
