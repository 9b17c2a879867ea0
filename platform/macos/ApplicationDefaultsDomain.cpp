#include "macos/ApplicationDefaultsDomain.h"

#include "objc/Ref.h"
#include "objc/ns/Process.h"
#include "objc/ns/PropertyList.h"
#include "objc/ns/UserDefaults.h"

#include <filesystem>
#include <system_error>

namespace macos {
namespace {

// Settings of an earlier version, kept under the process's name, move to the
// bundle's domain unless that already has its own: a file of its own that
// GNUstep could not read counts, which is kept aside later, not written over.
void moveEarlierSettings(const ns::UserDefaults& defaults, const std::string& from, const std::string& to) {
  const ns::Dictionary earlier = defaults.persistentDomain(from);
  if (earlier.count() == 0 || defaults.persistentDomain(to).count() != 0) return;
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::path(ns::userDefaultsFolder()) / (to + ".plist"), error)) return;
  defaults.setPersistentDomain(earlier.get(), to);
  defaults.removePersistentDomain(from);
  defaults.synchronize();
}

}  // namespace

std::string useApplicationDefaultsDomain(const std::string& bundleIdentifier) {
  objc::AutoreleasePool pool;
  const ns::ProcessInfo processInfo = ns::ProcessInfo::current();
  const std::string processName = processInfo.processName();
  if (bundleIdentifier.empty()) return processName;
  // GNUstep's defaults take the process's name as the application's domain
  // once, when the class first starts: the name is the identifier for that
  // moment only, and log lines keep the process's name.
  processInfo.setProcessName(bundleIdentifier);
  const ns::UserDefaults defaults = ns::UserDefaults::standard();
  processInfo.setProcessName(processName);
  if (!defaults.searchList().containsObject(ns::String::make(bundleIdentifier).get())) return processName;
  moveEarlierSettings(defaults, processName, bundleIdentifier);
  return bundleIdentifier;
}

}  // namespace macos
