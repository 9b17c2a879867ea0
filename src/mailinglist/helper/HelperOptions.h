#pragma once
// The helper's command line, as the sign-up window writes it:
//   --channel FD --parent XID --x X --y Y --width W --height H
//   --background RRGGBB [--load-deadline MS] [--whole-load-deadline MS]
//   [--test-authority FILE --trust ORIGIN ...]

#include "base/Result.h"

#include "mailinglist/HelperProtocol.h"

#include <chrono>
#include <string>
#include <vector>

namespace mailinglist {

struct TrustedHost {
  std::string host;
  int port = 443;
};

struct HelperOptions {
  int channel = -1;
  unsigned long parent = 0;
  int x = 0, y = 0, width = 0, height = 0;
  double background[3] = {1, 1, 1};
  // How long a page's server may let pass without progress: at most, and by
  // default, protocol::kLoadDeadline (shorter for tests).
  std::chrono::milliseconds loadDeadline = protocol::kLoadDeadline;
  // How long a page's answer may take in all: at most, and by default,
  // protocol::kWholeLoadDeadline (shorter for tests).
  std::chrono::milliseconds wholeLoadDeadline = protocol::kWholeLoadDeadline;
  std::string testAuthority;
  std::vector<TrustedHost> trustedHosts;
};

// The options of the command line; an error that names the option at fault.
base::Result<HelperOptions> parseHelperOptions(int argc, char** argv);

}  // namespace mailinglist
