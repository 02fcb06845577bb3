#ifndef VORNAK_TESTS_SUPPORT_TEXTTOOLS_H
#define VORNAK_TESTS_SUPPORT_TEXTTOOLS_H

#include <string>
#include <vector>

namespace vtest {

// Removes the ANSI colour sequences (ESC '[' digits and ';' 'm').
std::string StripAnsi(const std::string& text);

// Splits on '\n'; a last line without one is kept.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace vtest

#endif
