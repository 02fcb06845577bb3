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

// The text with the line ends of the platform's text files (those written
// through ZFile::WriteString or opened in text mode): on POSIX as it is, on
// Win32 each "\n" as "\r\n".
std::string NativeText(const std::string& text);

// The text with every "\r" before a "\n" removed.
std::string WithoutCarriageReturns(const std::string& text);

// A path as this build's messages name it: every '/' and '\' the system's
// separator ('\' on Win32, '/' on POSIX).
std::string MessagePath(const std::string& path);

}  // namespace vtest

#endif
