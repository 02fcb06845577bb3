/*
 * Opens the library on the first lookup and answers later ones from the stored handle, with
 * call_once making other threads wait until the handle and the error text are set.
 */
#include "platform/ZBoundLibrary.h"

#include <cstdio>
#include <string>

#include "platform/ZPlatform.h"

namespace ZPlatform {

void* BoundLibrary::Handle() {
  std::call_once(once_, [this] {
    std::string why;
    const char* name = Name();
    handle_ = OpenSharedLibrary(name, &why);
    // A failed opening counts as done, so it isn't tried again. The reason is cut to 255
    // characters, and the library's name stands in when the platform gives none.
    if (handle_ == nullptr) std::snprintf(error_, sizeof(error_), "%s", why.empty() ? name : why.c_str());
  });
  return handle_;
}

void* BoundLibrary::Function(const char* name) {
  void* handle = Handle();
  return handle != nullptr ? SharedLibraryFunction(handle, name) : nullptr;
}

bool BoundLibrary::Provides(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (Function(name) == nullptr) return false;
  }
  return true;
}

}  // namespace ZPlatform
