#pragma once
// NSProcessInfo, NSRunningApplication, NSLocale and NSDate: the running
// process, the application as the desktop sees it, the user's language, and
// moments in time.

#include "Object.h"
#include "String.h"

#include <string>
#include <string_view>

namespace ns {

// NSOperatingSystemVersion.
struct OperatingSystemVersion {
  NSInteger majorVersion = 0;
  NSInteger minorVersion = 0;
  NSInteger patchVersion = 0;
  friend bool operator==(const OperatingSystemVersion&, const OperatingSystemVersion&) = default;
};

}  // namespace ns

template <>
struct objc::TypeEncoding<ns::OperatingSystemVersion> {
  static std::string text() { return "{NSOperatingSystemVersion=qqq}"; }
};

namespace ns {

class Date : public Object {
 public:
  using Object::Object;
  static Date distantFuture() { return Date(sendToClass<"NSDate", id, "distantFuture">()); }
  static Date distantPast() { return Date(sendToClass<"NSDate", id, "distantPast">()); }
  static Date fromNow(double seconds) { return Date(sendToClass<"NSDate", id, "dateWithTimeIntervalSinceNow:">(seconds)); }
  static Date since1970(double seconds) {
    return Date(sendToClass<"NSDate", id, "dateWithTimeIntervalSince1970:">(seconds));
  }
  double timeIntervalSince1970() const { return send<double, "timeIntervalSince1970">(); }
};

class ProcessInfo : public Object {
 public:
  using Object::Object;
  static ProcessInfo current() { return ProcessInfo(sendToClass<"NSProcessInfo", id, "processInfo">()); }
  // GNUstep takes the arguments and environment once, as the process starts:
  // after the process changed its own environment, this makes GNUstep take
  // them again, as a process started with them would. Only in effect before
  // GNUstep has read its configuration or anything from the environment.
  static void reinitialize(char** arguments, int count, char** environment) {
    sendToClass<"NSProcessInfo", void, "initializeWithArguments:count:environment:">(arguments, count, environment);
  }
  std::string processName() const { return String(send<id, "processName">()).text(); }
  void setProcessName(std::string_view name) const { send<void, "setProcessName:">(String::make(name).get()); }
  // Only where the system has it: check respondsTo first.
  OperatingSystemVersion operatingSystemVersion() const {
    return send<OperatingSystemVersion, "operatingSystemVersion">();
  }
};

// NSApplicationActivationOptions.
enum ApplicationActivationOptions : NSUInteger {
  ApplicationActivateAllWindows = 1 << 0,
  ApplicationActivateIgnoringOtherApps = 1 << 1,
};

class RunningApplication : public Object {
 public:
  using Object::Object;
  static RunningApplication current() {
    return RunningApplication(sendToClass<"NSRunningApplication", id, "currentApplication">());
  }
  std::string localizedName() const { return String(send<id, "localizedName">()).text(); }
  // Nil when the launch date is not known.
  Date launchDate() const { return Date(send<id, "launchDate">()); }
  bool activate(NSUInteger options) const { return send<BOOL, "activateWithOptions:">(options) != NO; }
};

class Locale : public Object {
 public:
  using Object::Object;
  static Locale current() { return Locale(sendToClass<"NSLocale", id, "currentLocale">()); }
  // The current locale as it follows the "Locale" setting. Asking for it once
  // also makes GNUstep forget its cached current() when that setting changes.
  static Locale autoupdatingCurrent() {
    return Locale(sendToClass<"NSLocale", id, "autoupdatingCurrentLocale">());
  }
  // Autoreleased; a locale for any identifier, known or not.
  static Locale withIdentifier(std::string_view identifier) {
    return Locale(sendToClass<"NSLocale", id, "localeWithLocaleIdentifier:">(String::make(identifier).get()));
  }
  std::string identifier() const { return String(send<id, "localeIdentifier">()).text(); }
  // The name this locale gives the value of a component key (such as the
  // locale-identifier key); empty when it has none.
  std::string displayName(id key, std::string_view value) const {
    return String(send<id, "displayNameForKey:value:">(key, String::make(value).get())).text();
  }
};

}  // namespace ns
