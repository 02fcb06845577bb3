#include "core/ZJobInputs.h"

#include <cstdio>
#include <mutex>
#include <vector>

#include "core/ZConsole.h"
#include "platform/ZPlatform.h"

namespace {

struct tInput {
  unsigned long long volume;
  unsigned long long index;
  std::string role;
};

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::vector<tInput>& Inputs() {
  static std::vector<tInput> inputs;
  return inputs;
}

// The log of the running job, when it has one open (guarded by Lock). Plain
// data: nothing of it is left to run when the library is unloaded.
struct tLog {
  bool set = false;
  unsigned long long volume = 0;
  unsigned long long index = 0;
  char name[64] = {};  // as the log was opened, for messages
};

tLog& Log() {
  static tLog log;
  return log;
}

bool IdentityOf(const char* path, unsigned long long* volume, unsigned long long* index) {
  if (path == nullptr || path[0] == '\0') return false;
  return ZPlatform::FileIdentity(ZPlatform::NativePath(path).c_str(), volume, index);
}

// "<path> is the log of this job", naming the log as it was opened when path
// spells it another way.
std::string LogText(const char* path) {
  std::string name;
  {
    std::lock_guard<std::mutex> hold(Lock());
    name = Log().name;
  }
  if (name == path) return ZPlatform::ShownPath(name) + " is the log of this job";
  return ZPlatform::ShownPath(path) + " is " + ZPlatform::ShownPath(name) + ", the log of this job";
}

}  // namespace

void ZJobInputs::Clear() {
  std::lock_guard<std::mutex> hold(Lock());
  Inputs().clear();
}

void ZJobInputs::Add(const char* path, const char* role) {
  unsigned long long volume = 0;
  unsigned long long index = 0;
  if (!IdentityOf(path, &volume, &index)) return;
  std::lock_guard<std::mutex> hold(Lock());
  // The first role a file was read in is the one named.
  for (const tInput& input : Inputs()) {
    if (input.volume == volume && input.index == index) return;
  }
  Inputs().push_back({volume, index, role != nullptr ? role : "an input"});
}

std::string ZJobInputs::RoleOf(const char* path) {
  unsigned long long volume = 0;
  unsigned long long index = 0;
  if (!IdentityOf(path, &volume, &index)) return std::string();
  std::lock_guard<std::mutex> hold(Lock());
  for (const tInput& input : Inputs()) {
    if (input.volume == volume && input.index == index) return input.role;
  }
  return std::string();
}

bool ZJobInputs::RefuseOutput(const char* path) {
  if (IsLog(path)) {
    ZConsole::Error("%s: not written\n", LogText(path).c_str());
    return true;
  }
  const std::string role = RoleOf(path);
  if (role.empty()) return false;
  ZConsole::Error("%s is an input of this job (%s): not written\n", ZPlatform::ShownPath(path).c_str(), role.c_str());
  return true;
}

void ZJobInputs::SetLog(const char* path) {
  tLog log;
  log.set = IdentityOf(path, &log.volume, &log.index);
  if (log.set) std::snprintf(log.name, sizeof(log.name), "%s", path);
  std::lock_guard<std::mutex> hold(Lock());
  Log() = log;
}

bool ZJobInputs::IsLog(const char* path) {
  {
    std::lock_guard<std::mutex> hold(Lock());
    if (!Log().set) return false;
  }
  unsigned long long volume = 0;
  unsigned long long index = 0;
  if (!IdentityOf(path, &volume, &index)) return false;
  std::lock_guard<std::mutex> hold(Lock());
  return Log().set && Log().volume == volume && Log().index == index;
}

bool ZJobInputs::RefuseRead(const char* path) {
  if (!IsLog(path)) return false;
  ZConsole::Error("%s: not read\n", LogText(path).c_str());
  return true;
}
