#pragma once
// Tests stand the mailing-list service and the maker's site up on 127.0.0.1
// with a certificate authority made for the test. The web engine keeps to
// the system's authorities; for such a host the helper asks the server for
// its certificate itself, verifies it against the test's authority (chain
// and host name), and lets the engine accept that one certificate there.

#include "HelperOptions.h"

#include <gio/gio.h>

#include <string>

namespace mailinglist {

// The server's certificate, one reference, when the authority in
// `authorityFile` vouches for it as that host's; null otherwise.
GTlsCertificate* certificateVouchedFor(const std::string& authorityFile, const TrustedHost& host);

}  // namespace mailinglist
