#include "CurlLibrary.h"

namespace crv {
namespace {

// The name libcurl's ABI has had since 7.16.
constexpr const char* kCurlLibraryName = "libcurl.so.4";

}  // namespace

CurlLibrary::CurlLibrary() : library_(kCurlLibraryName) {
  library_.bind(globalInit, "curl_global_init");
  library_.bind(multiInit, "curl_multi_init");
  library_.bind(multiSetopt, "curl_multi_setopt");
  library_.bind(multiAddHandle, "curl_multi_add_handle");
  library_.bind(multiRemoveHandle, "curl_multi_remove_handle");
  library_.bind(multiSocketAction, "curl_multi_socket_action");
  library_.bind(multiInfoRead, "curl_multi_info_read");
  library_.bind(easyInit, "curl_easy_init");
  library_.bind(easySetopt, "curl_easy_setopt");
  library_.bind(easyGetinfo, "curl_easy_getinfo");
  library_.bind(easyCleanup, "curl_easy_cleanup");
  library_.bind(easyStrerror, "curl_easy_strerror");
}

base::Result<const CurlLibrary*> CurlLibrary::get() {
  // Never unloaded: sockets held by long-lived objects may end at exit,
  // after statics made later than this one are gone (as the driver).
  return base::loadedOnce([] { return static_cast<const CurlLibrary*>(new CurlLibrary); });
}

}  // namespace crv
