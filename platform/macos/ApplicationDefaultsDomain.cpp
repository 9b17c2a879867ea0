#include "macos/ApplicationDefaultsDomain.h"

#include "objc/Ref.h"
#include "objc/Strings.h"

namespace macos {
namespace {

id standardDefaults() { return objc::send(objc::classObject("NSUserDefaults"), "standardUserDefaults"); }

bool searches(id defaults, id domain) {
  return objc::send<signed char, id>(objc::send(defaults, "searchList"), "containsObject:", domain) != 0;
}

unsigned long countOf(id dictionary) {
  return dictionary == nil ? 0 : objc::send<unsigned long>(dictionary, "count");
}

// Settings of an earlier version, kept under the process's name, move to the
// bundle's domain unless that already has its own.
void moveEarlierSettings(id defaults, id from, id to) {
  id earlier = objc::send<id, id>(defaults, "persistentDomainForName:", from);
  if (countOf(earlier) == 0 || countOf(objc::send<id, id>(defaults, "persistentDomainForName:", to)) != 0) return;
  objc::send<void, id, id>(defaults, "setPersistentDomain:forName:", earlier, to);
  objc::send<void, id>(defaults, "removePersistentDomainForName:", from);
  objc::send<signed char>(defaults, "synchronize");
}

}  // namespace

std::string useApplicationDefaultsDomain(const std::string& bundleIdentifier) {
  objc::AutoreleasePool pool;
  id processInfo = objc::send(objc::classObject("NSProcessInfo"), "processInfo");
  const objc::Ref processName = objc::Ref::adopt(objc::send(objc::send(processInfo, "processName"), "copy"));
  if (bundleIdentifier.empty()) return objc::toString(processName.get());
  id identifier = objc::nsString(bundleIdentifier);
  // GNUstep's defaults take the process's name as the application's domain
  // once, when the class first starts: the name is the identifier for that
  // moment only, and log lines keep the process's name.
  objc::send<void, id>(processInfo, "setProcessName:", identifier);
  id defaults = standardDefaults();
  objc::send<void, id>(processInfo, "setProcessName:", processName.get());
  if (!searches(defaults, identifier)) return objc::toString(processName.get());
  moveEarlierSettings(defaults, processName.get(), identifier);
  return bundleIdentifier;
}

}  // namespace macos
