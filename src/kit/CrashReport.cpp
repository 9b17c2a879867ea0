/*
 * Writes an uncaught exception's report to a file under the home folder's
 * Library/Logs/DiagnosticReports and shows it in a modal alert that offers to mail it, to quit, or
 * to carry on. reportCorvaneException builds the report text, appends it to the file, then asks
 * the process-wide CrashAlertQueue whether it may show its alert now. The caller that opened the
 * first alert keeps showing alerts, one after another, until the queue is empty; later calls only
 * queue theirs. Write failures raised as IOException end up in the debug log instead of stopping
 * the alert.
 */
#include "CrashReport.h"

#include "AppInfo.h"
#include "AtomicSave.h"
#include "CrashAlertQueue.h"
#include "Digest.h"
#include "ErrorMessageBox.h"
#include "ExceptionStacks.h"
#include "Formatting.h"
#include "NativeAccess.h"
#include "UserFacingTexts.h"

#include "corvane/Exceptions.h"
#include "corvane/MessageDialog.h"
#include "corvane/SystemLog.h"
#include "corvane/TopLevelGuard.h"
#include "macos/UserDefaultsPersistence.h"
#include "objc/ExceptionGuard.h"
#include "objc/Ref.h"
#include "objc/ns/Application.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace Pelkit {
namespace {

// The wall-clock text and the offset from UTC at one instant; both the file name and the banner
// are built from it.
struct LocalTime {
  std::string sqlDateTime;  // "YYYY-MM-DD hh:mm:ss"
  long gmtOffsetSeconds = 0;
};

LocalTime localTimeAt(std::time_t instant) {
  std::tm local{};
  // Uses the process's time zone; tm_gmtoff is in seconds east of UTC, for example 3600 at UTC+1.
  localtime_r(&instant, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return {text, local.tm_gmtoff};
}

std::filesystem::path crashReportHome() {
  // An unset or empty HOME throws an IOException with ENOENT, which writeCrashReportFile catches
  // and logs.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  throw crv::IOException("The home folder is unknown", ENOENT);
}

std::string executableName() {
  std::error_code error;
  // The target of the /proc/self/exe link, for example "/opt/app/bin/viewer" gives "viewer"; when
  // the link can't be read the name is "unknown", so the file name always has a first part.
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string("unknown") : executable.filename().string();
}

// The report file holds either its earlier reports or all of them with the
// new one, never a part.
void appendToFile(const std::filesystem::path& file, const std::string& content) {
  const base::Result<void> appended = appendTextToFile(content, file);
  // Turns the failed Result into the IOException that writeCrashReportFile catches, keeping the
  // system error number.
  if (!appended) throw crv::IOException(appended.error().text(), appended.error().errorNumber());
}

CrashAlertQueue& crashAlerts() {
  // A function-local static: one queue for the whole process, built on first use and shared by
  // every report call.
  static CrashAlertQueue queue;
  return queue;
}

// The settings are kept; nothing else of the usual quit runs.
void endProcessNow() {
  // std::_Exit skips atexit handlers and static destructors, so the defaults are written and the
  // stdio buffers flushed first, or both would be lost.
  macos::writeUserDefaultsNow();
  std::fflush(nullptr);
  std::_Exit(0);
}

// The display's own bell, rung through the graphics server the class
// library talks to; a process without one stays silent.
void soundSystemBeep() {
  using CurrentServer = id (*)();
  // Looked up by name among the loaded images once, at the first beep; null when no loaded image
  // has it.
  static const auto currentServer = objc::functionCast<CurrentServer>(dlsym(RTLD_DEFAULT, "GSCurrentServer"));
  if (currentServer == nullptr) return;
  objc::guarded([] {
    const ns::DisplayServer server(currentServer());
    if (server && server.respondsTo("beep")) server.beep();
  });
}

// The report's identifier for the mail. Without a digest (libcrypto missing)
// the mail goes out with none rather than the report failing in turn: the
// vendor can make it from the report text the mail carries.
std::string reportIdentifier(const std::string& reportText) {
  // md5Hex fails when no digest is available; the empty identifier then goes into the mail's
  // errorID line.
  base::Result<std::string> identifier = md5Hex(reportText);
  if (identifier) return std::move(identifier).value();
  crv::systemDebugLog("The error report has no identifier: " + identifier.error().text());
  return {};
}

// Builds the alert, beeps, asks for critical user attention, then blocks in ShowModal until a
// button is chosen.
void showCrashAlert(const PendingCrashAlert& report) {
  const std::string appName = infoLocalizedAppName();
  crv::MessageDialog dialog;
  dialog.IconKind = crv::MessageDialog::Icon::Caution;
  dialog.Message = replaceMultiple(exceptionDialogTitle(), {{"<appName>", appName}, {"<vendorName>", report.vendorName}});

  soundSystemBeep();
  objc::guarded([] {
    const ns::Application app(native::sharedApplication());
    if (app && app.respondsTo("requestUserAttention:")) app.requestUserAttention(ns::CriticalRequest);
  });

  dialog.Explanation = crashAlertExplanation(report.reportText, infoVersionString(), infoOSVersion());
  dialog.ActionButton = {buttonCaptionReportError(), true};
  dialog.CancelButton.Visible = true;
  dialog.AlternateActionButton = {buttonCaptionQuitNow(), true};

  switch (dialog.ShowModal()) {
    case crv::MessageDialog::Result::Action:
      // The mail is only drafted, with the report's identifier and text in the body and the
      // diagnostic lines after them.
      createEmailToVendor(appName + " Error Report", crashMailBody(reportIdentifier(report.reportText), report.reportText),
                          report.supportAddress, DiagnosticPlacement::AfterBody);
      break;
    case crv::MessageDialog::Result::Alternate:
      // Ends the process with status 0; control never comes back here.
      endProcessNow();
      break;
    case crv::MessageDialog::Result::Cancel:
      break;
  }
}

}  // namespace

// Rethrows to find the exception's family: Objective-C exceptions give a reason, runtime
// exceptions an error number and what(), anything else a message; the class name and the stack are
// taken for every kind.
ExceptionSummary summarizeException(const std::exception_ptr& error) {
  ExceptionSummary summary;
  summary.className = crv::exceptionTypeName(error);
  summary.stack = thrownStack(error);
  try {
    std::rethrow_exception(error);
  } catch (const objc::ObjcException& native) {
    summary.reason = native.reason();
  } catch (const crv::RuntimeException& runtime) {
    summary.errorNumber = runtime.errorNumber();
    summary.message = runtime.what();
  } catch (...) {
    summary.message = crv::exceptionMessage(error);
  }
  return summary;
}

std::filesystem::path diagnosticReportsFolder() {
  // For example HOME=/home/user gives /home/user/Library/Logs/DiagnosticReports.
  return crashReportHome() / "Library" / "Logs" / "DiagnosticReports";
}

std::optional<std::filesystem::path> writeCrashReportFile(const std::string& reportText) {
  return writeCrashReportFile(reportText, std::time(nullptr));
}

std::optional<std::filesystem::path> writeCrashReportFile(const std::string& reportText, std::time_t writtenAt) {
  constexpr const char* kTag = "Pelkit.reportCorvaneException ";
  std::filesystem::path folder;
  std::optional<std::filesystem::path> file;
  try {
    folder = diagnosticReportsFolder();
    // A Mac always has Library/Logs; here the folders are made on first use.
    std::error_code error;
    // The error_code form does not throw; the is_directory check below alone decides whether to go
    // on.
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder)) {
      crv::systemDebugLog(std::string(kTag) +
                          "report not written because we can't access the \"Logs/DiagnosticReports\" folder.");
      return std::nullopt;
    }
    const LocalTime now = localTimeAt(writtenAt);
    // The name holds the second of writtenAt, so reports written in the same second append to the
    // same file.
    file = folder / reportFileName(executableName(), now.sqlDateTime, infoComputerName());
    crv::systemDebugLog(std::string(kTag) + "writing report data to " + file->string());
    appendToFile(*file, reportFileContent(reportBanner(now.sqlDateTime, now.gmtOffsetSeconds), reportText,
                                          reportApplicationInfo(), reportOSInformation(),
                                          reportHardwareInformation()));
    return file;
  } catch (const crv::IOException& error) {
    // The message names the file when its path was formed, else the folder.
    const std::optional<std::filesystem::path> concerned = file ? file : std::optional(folder);
    crv::systemDebugLog(std::string(kTag) + "Unable to write the error report to disk, because of a IOException " +
                        IOExceptionMessageMake(error, concerned));
    // The report text itself goes to the log so that it is not lost with the file.
    crv::systemDebugLog(std::string(kTag) + reportText);
    return std::nullopt;
  }
}

void reportCorvaneException(const ExceptionSummary& exception, const std::string& vendorName,
                            const std::string& supportAddress) {
  const std::string text = reportText(exception);
  // The answer is not needed: the alert is shown whether or not the file was written.
  writeCrashReportFile(text);
  CrashAlertQueue& alerts = crashAlerts();
  // False while an alert is open, also one opened further up this same call stack; the report then
  // waits in the queue and the loop below that opened the first alert shows it.
  if (!alerts.offer({text, vendorName, supportAddress})) {
    crv::systemDebugLog("Pelkit.reportCorvaneException another report is open; this one is shown after it.");
    return;
  }
  std::optional<PendingCrashAlert> current = PendingCrashAlert{text, vendorName, supportAddress};
  while (current) {
    try {
      showCrashAlert(*current);
    } catch (...) {
      // Emptying the queue makes next() clear the showing flag, so a later report can open an
      // alert again; the reports still waiting are dropped.
      while (alerts.next()) {
      }
      throw;
    }
    // The next waiting report, or none, which also marks no alert open and ends the loop.
    current = alerts.next();
  }
}

void reportCorvaneException(const std::exception_ptr& error, const std::string& vendorName,
                            const std::string& supportAddress) {
  reportCorvaneException(summarizeException(error), vendorName, supportAddress);
}

}  // namespace Pelkit
