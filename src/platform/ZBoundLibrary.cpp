#include "platform/ZBoundLibrary.h"

#include <cstdio>
#include <string>

#include "platform/ZPlatform.h"

namespace ZPlatform {

void* BoundLibrary::Handle() {
  std::call_once(once_, [this] {
    std::string why;
    handle_ = OpenSharedLibrary(name_, &why);
    if (handle_ == nullptr) std::snprintf(error_, sizeof(error_), "%s", why.empty() ? name_ : why.c_str());
  });
  return handle_;
}

void* BoundLibrary::Function(const char* name) {
  void* handle = Handle();
  return handle != nullptr ? SharedLibraryFunction(handle, name) : nullptr;
}

}  // namespace ZPlatform
