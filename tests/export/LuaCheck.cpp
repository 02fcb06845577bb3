/*
 * Turns the exit status of a parse-only luac run into a string, dropping any output when it is 0.
 */
#include "export/LuaCheck.h"

#include "support/RunProgram.h"

namespace vtest {

std::string LuaParseErrors(const std::string& path) {
  ProgramResult result = RunProgram(VORNAK_LUAC, {"-p", path}, "/", 60);
  if (result.exitStatus == 0) return "";
  return "luac5.1 exit " + std::to_string(result.exitStatus) + ": " + result.out + result.err;
}

}  // namespace vtest
