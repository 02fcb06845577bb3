// The name of the temporary file that an output is written into before it
// is renamed onto its target: the same in every build.
#include <atomic>
#include <string>

#include "platform/ZPlatform.h"

namespace ZPlatform {

namespace {

// Temporary files of one process get distinct names without asking the
// system for randomness; one that exists already (left by a process that was
// killed, or taken by another one) is skipped by the caller, who asks again.
std::atomic<unsigned long> gTemporaryCounter{0};
// Room for the dot, the process number, the counter and the suffix within
// the 255 characters a name may have.
const size_t kTemporaryBaseLimit = 200;

}  // namespace

std::string TemporaryNameBeside(const std::string& target, unsigned long process) {
  const size_t slash = target.find_last_of("/\\");
  const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  if (base.size() > kTemporaryBaseLimit) base.resize(kTemporaryBaseLimit);
  return dir + "." + base + "." + std::to_string(process) + "." + std::to_string(gTemporaryCounter.fetch_add(1)) +
         ".tmp";
}

}  // namespace ZPlatform
