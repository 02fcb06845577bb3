#include "core/ZJobInputs.h"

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

bool IdentityOf(const char* path, unsigned long long* volume, unsigned long long* index) {
  if (path == nullptr || path[0] == '\0') return false;
  return ZPlatform::FileIdentity(ZPlatform::NativePath(path).c_str(), volume, index);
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
  const std::string role = RoleOf(path);
  if (role.empty()) return false;
  ZConsole::Error("%s is an input of this job (%s): not written\n", path, role.c_str());
  return true;
}
