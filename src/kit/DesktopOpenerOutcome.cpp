/*
 * Maps a waitpid status of xdg-open to success or an error text, and checks that a URL is an http
 * or https address before it is opened.
 */
#include "DesktopOpenerOutcome.h"

#include "base/Text.h"

#include <sys/wait.h>

#include <string>

namespace Pelkit {

base::Result<void> desktopOpenerOutcome(int waitStatus) {
  if (WIFSIGNALED(waitStatus)) {
    return base::Error("The desktop's opener (xdg-open) was stopped by signal " + std::to_string(WTERMSIG(waitStatus)) +
                       ".");
  }
  if (!WIFEXITED(waitStatus)) return {};  // stopped or continued: not ended
  const int code = WEXITSTATUS(waitStatus);
  const std::string status = " (xdg-open ended with status " + std::to_string(code) + ").";
  // Codes 1 to 4 get their own wording; any other nonzero code, such as 5, gets the general one,
  // each with the code appended.
  switch (code) {
    case 0:
      return {};
    case 1:
      return base::Error("The desktop's opener did not accept the address" + status);
    case 2:
      return base::Error("The item to open does not exist" + status);
    case 3:
      return base::Error("The desktop has no program set up to open it" + status);
    case 4:
      return base::Error("The program that opens it reported a failure" + status);
    default:
      return base::Error("The desktop's opener failed" + status);
  }
}

bool isWebAddress(std::string_view url) {
  std::string_view rest;
  for (std::string_view scheme : {"http://", "https://"}) {
    if (base::startsWith(url, scheme, base::CaseSensitivity::Insensitive)) rest = url.substr(scheme.size());
  }
  if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return false;
  // Blanks and control characters are checked over the whole URL, scheme included.
  for (const char c : url) {
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
  }
  return true;
}

}  // namespace Pelkit
