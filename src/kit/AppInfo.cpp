#include "AppInfo.h"

#include "LaunchSetup.h"
#include "NativeAccess.h"
#include "SystemDescription.h"
#include "ValueConversion.h"
#include "bridge/macOSSystem.h"
#include "objc/Strings.h"

namespace Pelkit {

namespace {

std::int64_t metalBundleLoaded = 0;

std::string infoDictionaryText(const char* key) {
  id object = objc::send(native::mainBundle(), "objectForInfoDictionaryKey:", objc::nsString(key));
  return CorvaneValue(object).toText();
}

}  // namespace

std::string infoLocalizedAppName() {
  id application = objc::send(objc::classObject("NSRunningApplication"), "currentApplication");
  std::string name = objc::toString(objc::send(application, "localizedName"));
  if (name.empty()) name = infoDictionaryText("CFBundleDisplayName");
  if (name.empty()) name = infoDictionaryText("CFBundleName");
  if (name.empty()) name = objc::toString(objc::send(native::processInfo(), "processName"));
  return withoutDebugSuffix(name);
}

double infoBuildVersion(const crv::VersionInfo& version) {
  return buildVersion(version.majorVersion, version.nonReleaseVersion);
}

std::string infoVersionString(const crv::VersionInfo& version) {
  return versionString(version.versionText, version.majorVersion, version.minorVersion, version.bugVersion,
                       version.nonReleaseVersion);
}

std::string infoVersionString() {
  const crv::Application* application = crv::Application::current();
  return infoVersionString(application != nullptr ? application->version : crv::VersionInfo{});
}

std::string infoUserLanguage(std::string_view displayLanguage) {
  id localeClass = objc::classObject("NSLocale");
  id current = objc::send(localeClass, "currentLocale");
  id naming = displayLanguage.empty()
                  ? current
                  : objc::send(localeClass, "localeWithLocaleIdentifier:", objc::nsString(displayLanguage));
  // The system's own locale-identifier key, whatever its text on this system.
  id identifierKey = nil;
  if (auto* address = static_cast<id*>(constantPointer("NSLocaleIdentifier", "Foundation")); address != nullptr) {
    identifierKey = *address;
  }
  if (identifierKey == nil) identifierKey = objc::nsString("kCFLocaleIdentifierKey");
  id name = objc::send(naming, "displayNameForKey:value:", identifierKey, objc::send(current, "localeIdentifier"));
  return languageOnly(objc::toString(name));
}

std::string infoPublisherName() { return infoDictionaryText("TKVDPublisherName"); }
std::string infoPublisherURL() { return infoDictionaryText("TKVDPublisherURL"); }
std::string infoPublisherSupportEmail() { return infoDictionaryText("TKVDPublisherSupportEmail"); }
std::string infoProductURL() { return infoDictionaryText("TKVDProductURL"); }

std::uint64_t buildProcessorType() {
  constexpr std::uint64_t abi64 = 0x01000000;
#if defined(__x86_64__)
  return 7 | abi64;
#elif defined(__i386__)
  return 7;
#elif defined(__aarch64__)
  return 12 | abi64;
#elif defined(__arm__)
  return 12;
#elif defined(__powerpc64__)
  return 18 | abi64;
#else
  return 0;
#endif
}

std::string infoArchitecture(ArchitectureName name) {
  const std::uint64_t type = buildProcessorType();
  std::string text = name == ArchitectureName::Display ? macOSSystem::architectureDisplayName(type)
                                                        : macOSSystem::architectureShortName(type);
  if (macOSSystem::processIsTranslated() == 1) text += "*t";
  return text;
}

bool metal_IsAvailable() {
  if (metalBundleLoaded == 0) {
    if (operatingSystemIsAtLeastVersion(10, 11, 0)) {
      id bundle = objc::send(objc::classObject("NSBundle"), "bundleWithPath:",
                             objc::nsString("/System/Library/Frameworks/Metal.framework"));
      const bool loaded = objc::send<signed char>(bundle, "loadAndReturnError:", static_cast<id*>(nullptr)) != 0;
      metalBundleLoaded = loaded ? 1 : -1;
    } else {
      metalBundleLoaded = -1;
    }
  }
  return metalBundleLoaded == 1;
}

}  // namespace Pelkit
