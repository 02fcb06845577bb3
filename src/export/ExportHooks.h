#ifndef VORNAK_EXPORT_EXPORTHOOKS_H
#define VORNAK_EXPORT_EXPORTHOOKS_H

class Dungeon;

// What the exports take from the application shell, which sits above them:
// the version and author texts of the core information (the shell installs
// its source at start-up), and the dungeon loader by engine number (the
// exports' own unless another is installed).

struct tExportCoreInfo {
  int iVersionMajor;
  int iVersionMinor;
  const char* sRevision;
  const char* sAuthor;
};

typedef tExportCoreInfo (*tExportCoreInfoSource)();
// Loads the dungeon file for an engine number; null when it can't be read.
// The caller owns the dungeon.
typedef Dungeon* (*tExportDungeonLoader)(const char* path, int engine);

// Null restores the default.
void Export_SetCoreInfoSource(tExportCoreInfoSource source);
void Export_SetDungeonLoader(tExportDungeonLoader loader);

// The installed source's record; by default version 0.0 with empty texts.
tExportCoreInfo Export_GetCoreInfo();
// The installed loader's dungeon. The default reads the engines this library
// can reach: 0 (Dungeon Master and Chaos Strikes Back), 3 (Dungeon Master
// II) and 11 (Return to Chaos); it refuses a file that its reader refuses.
Dungeon* Export_LoadDungeon(const char* path, int engine);

#endif
