/*
 * Wraps the dynamic loader: the constructor opens the library, the handle's deleter closes it, and
 * each failure is thrown as SharedLibraryError carrying the loader's own reason.
 */
#include "SharedLibrary.h"

#include <dlfcn.h>

#include <utility>

namespace base {
namespace {

std::string loaderError() {
  // dlerror gives null when nothing has failed since its last call, and reading it clears the
  // message.
  const char* error = dlerror();
  return error != nullptr ? error : "unknown error";
}

}  // namespace

void SharedLibrary::Close::operator()(void* handle) const { dlclose(handle); }

SharedLibrary::SharedLibrary(std::string soname)
    : soname_(std::move(soname)), handle_(dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (!handle_) throw SharedLibraryError("Cannot load " + soname_ + ": " + loaderError());
}

void* SharedLibrary::address(const char* name) const {
  dlerror();  // an older error would otherwise be the one reported
  void* address = dlsym(handle_.get(), name);
  if (address == nullptr) throw SharedLibraryError(soname_ + " has no " + name + ": " + loaderError());
  return address;
}

void* nextDefinitionAddress(const char* name) noexcept { return dlsym(RTLD_NEXT, name); }

}  // namespace base
