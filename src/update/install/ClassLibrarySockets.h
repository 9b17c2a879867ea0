#pragma once
// The fetcher's sockets on the class library's HTTP socket (HTTPS through
// libcurl on the main run loop).

#include "update/install/HttpSocket.h"

namespace update {

HttpSocketFactory classLibrarySockets();

}  // namespace update
