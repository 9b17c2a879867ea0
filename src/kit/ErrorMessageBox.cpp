/*
 * Logs failures and shows them in a modal caution dialog carrying the reason, location and
 * versions, offering to reveal a file that exists. OperationErrorBox sends a reason to the same
 * box unless one is up or its record declines; the IOException message is built from the error's
 * text and number.
 */
#include "ErrorMessageBox.h"

#include "CrashReportText.h"
#include "base/Text.h"
#include "FileErrorExplanations.h"
#include "UserFacingTexts.h"
#include "AppInfo.h"
#include "ExtendedAttributes.h"
#include "FileUtilities.h"

#include "corvane/MessageDialog.h"
#include "corvane/SystemLog.h"

#include <sys/xattr.h>

#include <cerrno>

namespace Pelkit {
namespace {

constexpr std::string_view kWritableProbeAttribute = "com.tarnwick.writableTest";

void logFailure(const std::string& message, const std::string& reason, const std::string& location) {
  crv::systemDebugLog(location + ": " + message + ". " + reason);
}

}  // namespace

void msgBoxError(const std::string& message, const std::string& reason, const std::string& location,
                 const std::optional<std::filesystem::path>& file) {
  logFailure(message, reason, location);

  crv::MessageDialog dialog;
  dialog.Title = infoLocalizedAppName();
  dialog.IconKind = crv::MessageDialog::Icon::Caution;
  dialog.Message = message;
  // One line end after the reason and two after the location set the versions apart by a blank
  // line; "Version" in the OS text is read as "macOS".
  dialog.Explanation = reason + kLineEnd + location + std::string(2, kLineEnd) + "App Version: " +
                       infoVersionString() + kLineEnd + base::replaceFirst(infoOSVersion(), "Version", "macOS");

  std::error_code ignored;
  // A path that no longer exists gets the plain button, so the reveal is offered only for a file
  // that can be shown.
  const bool offerFile = file && std::filesystem::exists(*file, ignored);
  if (offerFile) {
    dialog.ActionButton.Caption = "Show \"" + file->filename().string() + "\"";
    dialog.CancelButton.Visible = true;
  } else {
    dialog.ActionButton.Caption = "Darn It";
  }
  dialog.ActionButton.Visible = true;
  if (dialog.ShowModal() == crv::MessageDialog::Result::Action && offerFile) showInFinder(*file);
}

void OperationErrorBox::failed(const std::string& reason) {
  // While a box is up, or when the record declines, the reason is only logged, so a failure raised
  // during the modal dialog cannot open a second box.
  if (showing_ || !failures_.failed(reason)) {
    logFailure(message_, reason, location_);
    return;
  }
  showing_ = true;
  // The flag is cleared on an exception too, else every later failure would only be logged.
  try {
    msgBoxError(message_, reason, location_);
  } catch (...) {
    showing_ = false;
    throw;
  }
  showing_ = false;
}

std::optional<int> probeFileWritability(const std::filesystem::path& file) {
  errno = 0;
  if (!xattrSet(file.string(), kWritableProbeAttribute, bridge::Bytes{'t', 'e', 's', 't'})) {
    // The write was the last system call: its own error number, never an
    // older one left over (0 would mean the failure gave none).
    return errno;
  }
  // The probe must not leave a mark on the user's file.
  removexattr(file.c_str(), xattrSystemName(kWritableProbeAttribute).c_str());
  return std::nullopt;
}

std::string IOExceptionMessageMake(const crv::IOException& error, const std::optional<std::filesystem::path>& file) {
  const FileErrorTexts texts{kIOExceptionDialogExplainationAppNeedsCodeSigning(),
                             kIOExceptionDialogExplainationOperationNotPermitted(),
                             kIOExceptionDialogExplainationIncorrectFilePermissions(),
                             kIOExceptionDialogExplainationMacOSPrivacySecurity(),
                             kIOExceptionDialogExplainationUnknownReasonErrNoNil(),
                             kIOExceptionDialogExplainationUnknownReasonUnkownCode()};
  const FileErrorFacts facts{error.what(), error.errorNumber(), file.has_value()};
  // The code-signing query and the write probe go in as callables rather than values, so neither
  // runs here.
  return fileErrorExplanation(
      facts, texts, infoLocalizedAppName(), [] { return infoCodeSigning(); },
      [&] { return probeFileWritability(*file); });
}

}  // namespace Pelkit
