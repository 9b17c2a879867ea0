// The e-mail to the publisher: a "mailto:" URL handed to the desktop's
// default mail program. Nothing is sent by the program itself.

#include "AppInfo.h"
#include "ChildProcess.h"
#include "CrashReport.h"
#include "ErrorMessageBox.h"
#include "Formatting.h"

#include "corvane/SystemLog.h"

#include <cstring>
#include <ctime>

namespace Pelkit {
namespace {

// Sixtieths of a second since the system started.
std::uint64_t tickCount() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 60 + static_cast<std::uint64_t>(now.tv_nsec) / 16666667;
}

}  // namespace

void createEmailToVendor(const std::string& subject, const std::string& body, const std::string& recipient,
                         DiagnosticPlacement diagnostics) {
  std::string finalBody = body;
  if (diagnostics != DiagnosticPlacement::None) {
    finalBody = mailBodyWithInformation(body, diagnostics, reportApplicationInfo(), reportOSInformation(),
                                        reportHardwareInformation());
  }
  const std::string finalSubject = replaceMultiple(subject, {{"<appName>", infoLocalizedAppName()}}) + " [" +
                                   mailSubjectTag(tickCount()) + "]";
  const std::string url = mailtoURL(recipient, finalSubject, finalBody);
  // The URL is one argument of the opener: no shell ever reads it.
  if (const int error = launchDetached("xdg-open", {url}); error != 0) {
    msgBoxError("Unable to open an e-mail", std::string("The desktop's mail program could not be started: ") +
                                                std::strerror(error),
                "Pelkit.createEmailToVendor");
  }
}

}  // namespace Pelkit
