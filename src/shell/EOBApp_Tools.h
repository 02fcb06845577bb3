#ifndef VORNAK_SHELL_EOBAPP_TOOLS_H
#define VORNAK_SHELL_EOBAPP_TOOLS_H

// What a whole game directory is converted as.
enum tEOBExtractMode {
  kEOBExtractEOB = 0,
  kEOBExtractAESOP = 1,
  kEOBExtractLOL = 2,
};

// Converts a whole Eye of the Beholder, AESOP or Lands of Lore game directory.
// Not available in this build yet: says so and returns false.
bool EOBApp_FullDataExtractor(const char* directory, tEOBExtractMode mode);

// Cuts the entries of one category or type out of a graphics container into
// a new container file. Not available in this build yet: says so and returns
// false.
bool GDAT2_Unmerger(const char* input, const char* output, int category, int type, bool staticMerge,
                    bool second);

#endif
