#pragma once
// libcurl, loaded the first time a request needs it rather than at start-up:
// a run that downloads nothing maps neither it nor the libraries it brings
// (TLS, Kerberos, LDAP, SSH), which cost start-up time and resident memory.
// The functions the HTTP socket uses, typed as curl.h declares them. Internal
// to the HTTP socket.

#include "base/SharedLibrary.h"

#include <curl/curl.h>

namespace crv {

class CurlLibrary {
 public:
  // The library, loaded on the first call; the reason when it cannot be
  // loaded or lacks a function (tried again on the next call).
  static base::Result<const CurlLibrary*> get();

  decltype(&::curl_global_init) globalInit;
  decltype(&::curl_multi_init) multiInit;
  decltype(&::curl_multi_setopt) multiSetopt;
  decltype(&::curl_multi_add_handle) multiAddHandle;
  decltype(&::curl_multi_remove_handle) multiRemoveHandle;
  decltype(&::curl_multi_socket_action) multiSocketAction;
  decltype(&::curl_multi_info_read) multiInfoRead;
  decltype(&::curl_easy_init) easyInit;
  decltype(&::curl_easy_setopt) easySetopt;
  decltype(&::curl_easy_getinfo) easyGetinfo;
  decltype(&::curl_easy_cleanup) easyCleanup;
  decltype(&::curl_easy_strerror) easyStrerror;

 private:
  CurlLibrary();

  base::SharedLibrary library_;
};

}  // namespace crv
