/*
 * Carries out the hard reset. checkForHardReset tests the held keys and offerHardReset asks with a
 * modal dialog. On confirmation, deleteApplicationDefaults removes each settings domain through
 * deleteUserDefaultsDomain. The standard user defaults are synchronised at the end whether or not
 * the reset was offered. A deletion that fails is logged to the system debug log and answered as
 * false.
 */
#include "HardReset.h"

#include "AppInfo.h"
#include "CrashReportText.h"
#include "base/Text.h"
#include "NativeAccess.h"
#include "UserFacingTexts.h"

#include "corvane/MessageDialog.h"
#include "corvane/SystemLog.h"
#include "objc/ExceptionGuard.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/Process.h"
#include "objc/ns/UserDefaults.h"

#include <vector>

namespace Pelkit {
namespace {

// The application's settings live under its bundle identifier; a domain
// under the process's name is what an earlier version kept, or the program's
// own when it runs outside its bundle.
std::vector<std::string> applicationDomainNames(const std::string& bundleIdentifier) {
  std::vector<std::string> names;
  const std::string processName = ns::ProcessInfo::current().processName();
  if (!processName.empty()) names.push_back(processName);
  // The bundle identifier is skipped when it is empty or equals the process name, so no domain is
  // deleted twice; when both are empty the list is empty.
  if (!bundleIdentifier.empty() && bundleIdentifier != processName) names.push_back(bundleIdentifier);
  return names;
}

}  // namespace

bool hardResetRequested(const crv::ModifierState& keys) { return keys.command && keys.option; }

bool deleteApplicationDefaults(const std::string& bundleIdentifier) {
  bool deleted = true;
  for (const std::string& name : applicationDomainNames(bundleIdentifier)) {
    // The call comes before && so that every domain is tried even after one fails. The result is
    // true only if all succeed, and it is true for an empty list.
    deleted = deleteUserDefaultsDomain(name) && deleted;
  }
  return deleted;
}

bool deleteUserDefaultsDomain(const std::string& domainName) {
  constexpr const char* kFailure = "Pelkit.checkForHardReset unable to delete the preferences plist file ";
  if (domainName.empty()) {
    crv::systemDebugLog(std::string(kFailure) + "(the application has no bundle identifier)");
    return false;
  }
  try {
    // An objc::ObjcException thrown from the guarded block is caught below, logged with its text,
    // and answered as false.
    return objc::guarded([&] {
      objc::AutoreleasePool pool;
      const ns::UserDefaults defaults = ns::UserDefaults::standard();
      defaults.removePersistentDomain(domainName);
      if (!defaults.synchronize()) {
        crv::systemDebugLog(std::string(kFailure) + domainName + ": the defaults could not be written");
        return false;
      }
      return true;
    });
  } catch (const objc::ObjcException& error) {
    crv::systemDebugLog(std::string(kFailure) + domainName + ": " + error.what());
    return false;
  }
}

bool offerHardReset() {
  const std::string appName = infoLocalizedAppName();
  crv::MessageDialog dialog;
  dialog.Title = appName;
  // Only the first "<appName>" in the localized title is replaced.
  dialog.Message = base::replaceFirst(prefsResetConfirmTitle(), "<appName>", appName);
  dialog.Explanation = prefsResetExplaination();
  dialog.CancelButton.Visible = true;
  dialog.ActionButton.Caption = prefsReset();
  dialog.ActionButton.Visible = true;
  if (dialog.ShowModal() != crv::MessageDialog::Result::Action) return false;
  return deleteApplicationDefaults(infoBundleIdentifier());
}

void checkForHardReset(const crv::ModifierState& keys) {
  if (hardResetRequested(keys)) offerHardReset();
  objc::guarded([] { ns::UserDefaults::standard().synchronize(); });
}

}  // namespace Pelkit
