#ifndef VORNAK_SHELL_EOBAPP_TOOLS_H
#define VORNAK_SHELL_EOBAPP_TOOLS_H

#include "eob/EOB_DATA.h"

// Batch tools over game data files, started by script statements.

// Converts a whole Eye of the Beholder, AESOP or Lands of Lore game
// directory: unpacks every PAK archive into PAK/<name>/ and converts it the
// same way, then converts every known file kind into output/. False, with
// nothing made, for a directory that can't be entered.
bool EOBApp_FullDataExtractor(const char* directory, tEOBExtractMode mode);

// Unpacks one PAK archive into the directory outdir (made for it). False,
// with nothing made, for an archive that can't be read or is refused (see
// EOBPack::ReadPAK), and for one with an entry that would unpack onto another
// or onto the list of entries (EOBPack::CheckUnpackedNames).
bool EOB_Unpacker(const char* archive, const char* outdir);

// Unpacks every archive of data/dun2/pak into data/dun2/pak/unpak/<archive>/
// and comes back to the directory it started in. False, with nothing made, when that
// directory can't be entered.
bool DUNE2();

// Cuts the entries of one category (type -1) or of one type out of a
// graphics container into a new container file. False, with no output, when
// the input can't be read or is no container; neither flag changes the cut.
bool GDAT2_Unmerger(const char* input, const char* output, int category, int type, bool staticMerge,
                    bool second);

#endif
