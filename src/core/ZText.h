#ifndef VORNAK_CORE_ZTEXT_H
#define VORNAK_CORE_ZTEXT_H

#include <cstdarg>
#include <string>

// printf-style formatting into a string of whatever length the text needs.
// A null or broken format gives "".
std::string ZVFormat(const char* format, va_list args);
std::string ZFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

#endif
