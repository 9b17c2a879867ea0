#pragma once
// Web pages, e-mails and folders open in the programs the user's desktop
// chose for them: the address goes to the desktop's opener (xdg-open, which
// asks the desktop portal inside a sandbox) as one argument, without a shell.
// An opener that cannot start, or that ends with a failure, is reported with
// the kit's error box.

#include <string>

namespace Pelkit {

// Opens `address` (a URL or a folder's path). `failureMessage` and
// `location` head the error box of a failure. Answers false when the opener
// could not start (reported at once); a failure of the started opener is
// reported later, from the main loop, when it ends.
bool openWithDesktop(const std::string& address, const std::string& failureMessage, const std::string& location);

// Opens a web page in the desktop's default browser; an address that is not
// a web page's is refused and reported. Answers false when nothing started.
bool openWebPage(const std::string& url, const std::string& location);

}  // namespace Pelkit
