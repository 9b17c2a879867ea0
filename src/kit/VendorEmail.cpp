// The e-mail to the publisher: a "mailto:" URL handed to the desktop's
// default mail program. Nothing is sent by the program itself.

#include "AppInfo.h"
#include "CrashReport.h"
#include "DesktopOpener.h"
#include "Formatting.h"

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
  openWithDesktop(mailtoURL(recipient, finalSubject, finalBody), "Unable to open an e-mail",
                  "Pelkit.createEmailToVendor");
}

}  // namespace Pelkit
