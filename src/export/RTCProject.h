#ifndef VORNAK_EXPORT_RTCPROJECT_H
#define VORNAK_EXPORT_RTCPROJECT_H

class Dungeon;
class ZFile;
class ZTableData;

// Directions of a tile's objects by cell: on a wall tile the side, on any
// other tile the quarter.
extern const char* const RTC_sDirectionNames[4];
extern const char* const RTC_sDirectionQuarterNames[4];

// Writes a dungeon of the model as a Return to Chaos dungeon definition (the
// text RTCDungeon reads). The sections and their plain attributes come from
// two tables; the Layout and Items sections are made from the dungeon.
class RTCProject {
 public:
  static constexpr int kCommentWidth = 74;  // a comment line is 80 characters
  static constexpr int kFirstObjectNumber = 1000;

  RTCProject();
  explicit RTCProject(Dungeon* dungeon);
  virtual ~RTCProject();
  RTCProject(const RTCProject&) = delete;
  RTCProject& operator=(const RTCProject&) = delete;

  bool SetDungeon(Dungeon* dungeon);
  // sections: one row per section in file order, column "SECTIONS";
  // attributes: columns "SECTION", "ATTRIBUTE" and "VALUE". Not owned.
  bool SetTables(ZTableData* sections, ZTableData* attributes);
  // Writes the whole file to path; false without both tables or when the
  // file can't be saved.
  bool ExportDungeon(const char* path);
  ZFile* GetOutput() const { return xOutput; }

  bool WriteCommentLineStars();
  bool WriteCommentLine(const char* text);
  bool WriteCommentTitle(const char* text);
  bool WriteSectionTitle(const char* name);
  bool WriteSectionName(const char* name);
  bool WriteSingleAttribute(const char* key, const char* value, int unused);
  bool EndSection();
  bool WriteLayoutSection();
  bool WriteItemSection();
  // One object line "number name x y level direction[\textra]"; the number
  // goes up on success.
  bool WriteObjectAndIncrement(int* number, int x, int y, int level, const char* name,
                               const char* direction, const char* extra);

 private:
  bool WriteTileObjects(int* number, int map, int x, int y);

  Dungeon* xDungeon = nullptr;
  ZFile* xOutput = nullptr;
  ZTableData* xSections = nullptr;
  ZTableData* xAttributes = nullptr;
};

#endif
