/*
 * Answers questions about the running application and machine. Bundle entries are read from the
 * main bundle's info dictionary as text. The localized name falls back through several sources.
 * Version texts are built from an application object's version data. The language name comes from
 * the locale system. The processor type is fixed at compile time. Metal's availability is settled
 * once per process and kept in a file-scope tri-state.
 */
#include "AppInfo.h"

#include "LaunchSetup.h"
#include "NativeAccess.h"
#include "SystemDescription.h"
#include "ValueConversionNames.h"
#include "bridge/macOSSystem.h"
#include "objc/Strings.h"
#include "objc/ns/Process.h"
#include "objc/ns/Resources.h"

namespace Pelkit {

namespace {

// 0 until metal_IsAvailable first runs, then 1 when the framework loaded, -1 when it did not or
// the system is too old.
std::int64_t metalBundleLoaded = 0;

std::string infoDictionaryText(const char* key) {
  return CorvaneValue(ns::Bundle::main().objectForInfoDictionaryKey(key)).toText();
}

}  // namespace

// The first non-empty source wins, in this order: running application, display name, bundle name,
// process name. The ".debug" suffix is removed afterwards whichever source gave the name.
std::string infoLocalizedAppName() {
  std::string name = ns::RunningApplication::current().localizedName();
  if (name.empty()) name = infoDictionaryText("CFBundleDisplayName");
  if (name.empty()) name = infoDictionaryText("CFBundleName");
  if (name.empty()) name = ns::ProcessInfo::current().processName();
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
  // Without a current application object, the text is built from default-constructed version data.
  return infoVersionString(application != nullptr ? application->version : crv::VersionInfo{});
}

std::string infoUserLanguage(std::string_view displayLanguage) {
  const ns::Locale current = ns::Locale::current();
  // The locale's name is written in `naming`'s language, while the locale being named is always
  // the user's current one.
  const ns::Locale naming = displayLanguage.empty() ? current : ns::Locale::withIdentifier(displayLanguage);
  // The system's own locale-identifier key, whatever its text on this system.
  id identifierKey = nil;
  // The exported constant is used when it can be found. Otherwise a literal key string is used, so
  // displayName still receives a key.
  if (auto* address = static_cast<id*>(constantPointer("NSLocaleIdentifier", "Foundation")); address != nullptr) {
    identifierKey = *address;
  }
  if (identifierKey == nil) identifierKey = objc::nsString("kCFLocaleIdentifierKey");
  return languageOnly(naming.displayName(identifierKey, current.identifier()));
}

std::string infoPublisherName() { return infoDictionaryText("TKVDPublisherName"); }
std::string infoPublisherURL() { return infoDictionaryText("TKVDPublisherURL"); }
std::string infoPublisherSupportEmail() { return infoDictionaryText("TKVDPublisherSupportEmail"); }
std::string infoProductURL() { return infoDictionaryText("TKVDProductURL"); }

std::uint64_t buildProcessorType() {
  // 64-bit builds set this flag on top of the base type: an aarch64 build gives 12 | 0x01000000,
  // which is 0x0100000C.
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
  // Only a result of exactly 1 marks translation; any other result adds nothing.
  if (macOSSystem::processIsTranslated() == 1) text += "*t";
  return text;
}

bool metal_IsAvailable() {
  if (metalBundleLoaded == 0) {
    // Systems older than 10.11 are recorded as unavailable without trying to load the framework.
    if (operatingSystemIsAtLeastVersion(10, 11, 0)) {
      const bool loaded = ns::Bundle::withPath("/System/Library/Frameworks/Metal.framework").load();
      metalBundleLoaded = loaded ? 1 : -1;
    } else {
      metalBundleLoaded = -1;
    }
  }
  return metalBundleLoaded == 1;
}

}  // namespace Pelkit
