#ifndef VORNAK_SHELL_SCRIPTLINE_H
#define VORNAK_SHELL_SCRIPTLINE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ZFile;

// Reads the next line of a text script into line: at most size - 1 bytes,
// with its '\n' when the line fits, always terminated. What is left of a
// longer line is skipped, so that it is never read as a line of its own; a
// line is judged long by the bytes taken, so a NUL byte inside it changes
// nothing. False at the end of the file. *cut, when given, tells whether
// the line was longer than the buffer.
bool ReadScriptLine(ZFile* in, char* line, uint32_t size, bool* cut = nullptr);

// The words of a line, between runs of the characters isSeparator accepts:
// at most maxWords of them, each cut to maxLength characters.
std::vector<std::string> SplitScriptWords(const char* line, bool (*isSeparator)(char),
                                          size_t maxWords = SIZE_MAX, size_t maxLength = SIZE_MAX);

#endif
