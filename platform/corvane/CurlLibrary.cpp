#include "CurlLibrary.h"

#include "Exceptions.h"

#include <dlfcn.h>

#include <string>

namespace crv {
namespace {

// The name libcurl's ABI has had since 7.16.
constexpr const char* kCurlLibraryName = "libcurl.so.4";

std::string loaderError() {
  const char* error = dlerror();
  return error != nullptr ? error : "unknown error";
}

}  // namespace

void CurlLibrary::Unload::operator()(void* handle) const { dlclose(handle); }

template <typename Function>
void CurlLibrary::bind(Function& function, const char* name) {
  function = reinterpret_cast<Function>(dlsym(handle_.get(), name));
  if (function == nullptr) throw RuntimeException(std::string("libcurl has no ") + name + ": " + loaderError());
}

CurlLibrary::CurlLibrary() : handle_(dlopen(kCurlLibraryName, RTLD_NOW | RTLD_LOCAL)) {
  if (!handle_) throw RuntimeException(std::string("Cannot load ") + kCurlLibraryName + ": " + loaderError());
  bind(globalInit, "curl_global_init");
  bind(multiInit, "curl_multi_init");
  bind(multiSetopt, "curl_multi_setopt");
  bind(multiAddHandle, "curl_multi_add_handle");
  bind(multiRemoveHandle, "curl_multi_remove_handle");
  bind(multiSocketAction, "curl_multi_socket_action");
  bind(multiInfoRead, "curl_multi_info_read");
  bind(easyInit, "curl_easy_init");
  bind(easySetopt, "curl_easy_setopt");
  bind(easyGetinfo, "curl_easy_getinfo");
  bind(easyCleanup, "curl_easy_cleanup");
  bind(easyStrerror, "curl_easy_strerror");
}

const CurlLibrary& CurlLibrary::get() {
  // Never unloaded: sockets held by long-lived objects may end at exit,
  // after statics made later than this one are gone (as the driver).
  static const CurlLibrary* const library = new CurlLibrary;
  return *library;
}

}  // namespace crv
