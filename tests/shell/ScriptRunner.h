#ifndef VORNAK_TESTS_SHELL_SCRIPTRUNNER_H
#define VORNAK_TESTS_SHELL_SCRIPTRUNNER_H

#include <gtest/gtest.h>

#include <string>

#include "core/ScriptSource.h"
#include "shell/VRKScript.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace vtest {

struct ScriptOutput {
  bool result = false;
  int failed = 0;  // failed statements
  std::string out;
  std::string err;
};

// Runs the script file at path as every runner does.
inline ScriptOutput RunScriptFile(const std::string& path) {
  VRKScript interpreter;
  interpreter.SetMode(kScriptRunner, true);
  ScriptOutput output;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ScriptSource script;
  if (script.Open(path.c_str())) interpreter.AssociateScriptSource(&script);
  output.result = interpreter.Execute();
  output.failed = interpreter.GetFailedStatements();
  output.out = StripAnsi(testing::internal::GetCapturedStdout());
  output.err = StripAnsi(testing::internal::GetCapturedStderr());
  return output;
}

// Runs in the directory, where an extraction leaves its palette picture.
inline ScriptOutput RunScriptText(const TempDir& dir, const std::string& text) {
  WriteWholeFile(dir / "s.script", text);
  ScopedChdir here(dir.path());
  return RunScriptFile(dir / "s.script");
}

}  // namespace vtest

#endif
