#ifndef VORNAK_TESTS_EXPORT_LUACHECK_H
#define VORNAK_TESTS_EXPORT_LUACHECK_H

#include <string>

namespace vtest {

// Runs "luac5.1 -p" on the file: "" when it parses, else what luac printed.
std::string LuaParseErrors(const std::string& path);

}  // namespace vtest

#endif
