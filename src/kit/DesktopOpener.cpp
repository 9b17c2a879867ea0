/*
 * Hands an address to xdg-open without waiting: a failed start shows the error box at once, and
 * the watcher's callback shows it later if the ended opener's status means failure.
 */
#include "DesktopOpener.h"

#include "ChildProcess.h"
#include "DesktopOpenerOutcome.h"
#include "ErrorMessageBox.h"

namespace Pelkit {

bool openWithDesktop(const std::string& address, const std::string& failureMessage, const std::string& location) {
  // The message and location are copied into the callback, which runs after this call returns.
  const base::Result<void> started = launchWatched("xdg-open", {address}, [failureMessage, location](int waitStatus) {
    if (const base::Result<void> opened = desktopOpenerOutcome(waitStatus); !opened) {
      msgBoxError(failureMessage, opened.error().text(), location);
    }
  });
  if (!started) {
    msgBoxError(failureMessage, "The desktop's opener " + started.error().text() + ".", location);
    return false;
  }
  return true;
}

bool openWebPage(const std::string& url, const std::string& location) {
  constexpr const char* kFailure = "Unable to open the web page";
  // Only http and https addresses with a host reach the opener.
  if (!isWebAddress(url)) {
    msgBoxError(kFailure, "\u201c" + url + "\u201d is not the address of a web page.", location);
    return false;
  }
  return openWithDesktop(url, kFailure, location);
}

}  // namespace Pelkit
