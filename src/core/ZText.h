#ifndef VORNAK_CORE_ZTEXT_H
#define VORNAK_CORE_ZTEXT_H

#include <cstdarg>
#include <string>

#include "core/ZPrintf.h"

// printf-style formatting into a string of whatever length the text needs.
// A null or broken format gives "".
std::string ZVFormat(const char* format, va_list args);
std::string ZFormat(const char* format, ...) Z_PRINTF_FORMAT(1, 2);

// A name from file data made safe as one part of a path: '/', '\\', control
// characters (and blanks, when asked) become '_', so that it names exactly
// one entry inside its directory. Null gives "".
std::string ZSafeFileName(const char* name, bool blanksToo = false);

// A decimal number read as atoi reads it (white space, a sign, then the
// digits up to the first other character; text with no digit there reads 0)
// into *value. False, *value untouched, for a number that does not fit an
// int, which atoi would turn into another one.
bool ZReadInt(const char* text, int* value);

#endif
