#ifndef VORNAK_SHELL_SCRIPTLINE_H
#define VORNAK_SHELL_SCRIPTLINE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The words of a line, between runs of the characters isSeparator accepts:
// at most maxWords of them, each cut to maxLength characters.
std::vector<std::string> SplitScriptWords(const char* line, bool (*isSeparator)(char),
                                          size_t maxWords = SIZE_MAX, size_t maxLength = SIZE_MAX);

#endif
