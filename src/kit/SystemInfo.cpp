#include "AppInfo.h"

#include "NativeAccess.h"
#include "SystemDescription.h"
#include "base/WholeFile.h"
#include "objc/Strings.h"
#include "objc/ns/Resources.h"

#include <sys/utsname.h>
#include <unistd.h>

namespace Pelkit {

namespace {

CodeSigning signing = CodeSigning::Unknown;

}  // namespace

std::string infoBundleIdentifier() { return ns::Bundle::main().bundleIdentifier(); }

std::string infoOSVersion() {
  utsname system{};
  if (uname(&system) != 0) return "Linux";
  std::string pretty = osReleaseValue(base::systemFileText("/etc/os-release"), "PRETTY_NAME");
  if (pretty.empty()) pretty = osReleaseValue(base::systemFileText("/usr/lib/os-release"), "PRETTY_NAME");
  return systemVersionText(pretty, system.sysname, system.release);
}

std::string infoComputerName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

CodeSigning codeSigningState() { return signing; }

std::string infoSigningIdentity() {
  signing = CodeSigning::NotSigned;
  return "Not code signed";
}

bool infoIsCodeSigned() {
  // Programs on this system carry no signing certificate.
  if (signing == CodeSigning::Unknown) signing = CodeSigning::NotSigned;
  return signing == CodeSigning::Signed;
}

// Programs carry no signature that the system checks, so a refused file
// operation never comes from signing.
SigningSystem infoCodeSigning() { return SigningSystem::NotAvailable; }

}  // namespace Pelkit
