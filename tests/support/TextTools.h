#ifndef VORNAK_TESTS_SUPPORT_TEXTTOOLS_H
#define VORNAK_TESTS_SUPPORT_TEXTTOOLS_H

#include <string>
#include <vector>

namespace vtest {

// Removes the ANSI colour sequences (ESC '[' digits and ';' 'm').
std::string StripAnsi(const std::string& text);

// Splits on '\n'; a last line without one is kept.
std::vector<std::string> SplitLines(const std::string& text);

// How many times part stands in text, the places not overlapping.
size_t Occurrences(const std::string& text, const std::string& part);

}  // namespace vtest

#endif
