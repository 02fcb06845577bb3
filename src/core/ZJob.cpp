#include "core/ZJob.h"

#include <cstdio>
#include <mutex>

#include "core/ZConsole.h"
#include "platform/ZPlatform.h"

namespace {

// Guards the list of open jobs, their inputs and the log. Every object here
// is plain data: nothing of it is left to run when the library is unloaded.
std::mutex gLock;
ZJob* gFirst = nullptr;
ZJob* gLast = nullptr;

// The innermost job open in this thread.
thread_local ZJob* tInnermost = nullptr;

// The log, while it is open.
struct tLog {
  bool set = false;
  unsigned long long volume = 0;
  unsigned long long index = 0;
  char name[64] = {};  // as the log was opened, for messages
};
tLog gLog;

bool IdentityOf(const char* path, unsigned long long* volume, unsigned long long* index) {
  if (path == nullptr || path[0] == '\0') return false;
  return ZPlatform::FileIdentity(ZPlatform::NativePath(path).c_str(), volume, index);
}

// "<path> is the log of this job", naming the log as it was opened when path
// spells it another way.
std::string LogText(const char* path) {
  std::string name;
  {
    std::lock_guard<std::mutex> hold(gLock);
    name = gLog.name;
  }
  if (name == path) return ZPlatform::ShownPath(name) + " is the log of this job";
  return ZPlatform::ShownPath(path) + " is " + ZPlatform::ShownPath(name) + ", the log of this job";
}

}  // namespace

ZJob::ZJob(tKind kind) : kind_(kind), outer_(kind == tKind::kHold ? nullptr : tInnermost) {
  std::lock_guard<std::mutex> hold(gLock);
  previous_ = gLast;
  if (gLast != nullptr) gLast->next_ = this;
  else gFirst = this;
  gLast = this;
  if (kind != tKind::kHold) tInnermost = this;
  if (kind == tKind::kCall) ZPlatform::HoldConsoleKind(true);
}

ZJob::~ZJob() {
  {
    std::lock_guard<std::mutex> hold(gLock);
    if (previous_ != nullptr) previous_->next_ = next_;
    else gFirst = next_;
    if (next_ != nullptr) next_->previous_ = previous_;
    else gLast = previous_;
    // A job that opened inside this one and is still open (a block may end
    // out of turn) now runs inside this one's outer job.
    for (ZJob* job = gFirst; job != nullptr; job = job->next_) {
      if (job->outer_ == this) job->outer_ = outer_;
    }
  }
  if (tInnermost == this) tInnermost = outer_;
  // The log of a call ends with it: closed, and no longer anybody's log.
  if (kind_ == tKind::kCall) {
    ZConsole::CloseLogFile();
    ZPlatform::HoldConsoleKind(false);
  }
}

void ZJob::Add(const char* path, const char* role) {
  unsigned long long volume = 0;
  unsigned long long index = 0;
  if (!IdentityOf(path, &volume, &index)) return;
  std::lock_guard<std::mutex> hold(gLock);
  // Each file is an input of a job once, in the first role it was read in.
  for (const tInput& input : inputs_) {
    if (input.volume == volume && input.index == index) return;
  }
  inputs_.push_back({volume, index, role != nullptr ? role : "an input"});
}

void ZJob::AddInput(const char* path, const char* role) {
  if (tInnermost != nullptr) tInnermost->Add(path, role);
}

std::string ZJob::RoleOf(const char* path) {
  unsigned long long volume = 0;
  unsigned long long index = 0;
  if (!IdentityOf(path, &volume, &index)) return std::string();
  return RoleOfIdentity(volume, index);
}

std::string ZJob::RoleOfIdentity(unsigned long long volume, unsigned long long index) {
  std::lock_guard<std::mutex> hold(gLock);
  for (const ZJob* job = gFirst; job != nullptr; job = job->next_) {
    for (const tInput& input : job->inputs_) {
      if (input.volume == volume && input.index == index) return input.role;
    }
  }
  return std::string();
}

bool ZJob::RefuseOutput(const char* path) {
  unsigned long long volume = 0;
  unsigned long long index = 0;
  if (!IdentityOf(path, &volume, &index)) return false;
  return RefuseOutput(path, volume, index);
}

bool ZJob::RefuseOutput(const char* path, unsigned long long volume, unsigned long long index) {
  if (IsLogIdentity(volume, index)) {
    ZConsole::Error("%s: not written\n", LogText(path).c_str());
    return true;
  }
  const std::string role = RoleOfIdentity(volume, index);
  if (role.empty()) return false;
  ZConsole::Error("%s is an input of this job (%s): not written\n", ZPlatform::ShownPath(path).c_str(), role.c_str());
  return true;
}

void ZJob::SetLog(const char* path) {
  tLog log;
  log.set = IdentityOf(path, &log.volume, &log.index);
  if (log.set) std::snprintf(log.name, sizeof(log.name), "%s", path);
  std::lock_guard<std::mutex> hold(gLock);
  gLog = log;
}

bool ZJob::IsLog(const char* path) {
  {
    std::lock_guard<std::mutex> hold(gLock);
    if (!gLog.set) return false;
  }
  unsigned long long volume = 0;
  unsigned long long index = 0;
  return IdentityOf(path, &volume, &index) && IsLogIdentity(volume, index);
}

bool ZJob::IsLogIdentity(unsigned long long volume, unsigned long long index) {
  std::lock_guard<std::mutex> hold(gLock);
  return gLog.set && gLog.volume == volume && gLog.index == index;
}

bool ZJob::RefuseRead(const char* path) {
  if (!IsLog(path)) return false;
  ZConsole::Error("%s: not read\n", LogText(path).c_str());
  return true;
}
