/*
 * Puts a check in front of -[NSUserDefaults objectForKey:], answering nil for a checked setting
 * whose stored value fails GNUstepSettingChecks. setAsideImplausibleGNUstepSettings fills the
 * shared SetAside and swaps in checkedObjectForKey, keeping GNUstep's own method in
 * gnustepObjectForKey. checkedObjectForKey calls that method first, then converts its answer with
 * valueOf for the check. Each rejected name is logged once per process.
 */
#include "macos/ImplausibleGNUstepSettings.h"

#include "macos/GNUstepSettingChecks.h"
#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Number.h"
#include "objc/ns/String.h"

#include <set>

namespace macos {
namespace {

using ObjectForKeyMethod = id (*)(id, SEL, id);
// Null until the first install; a later call sees it set and leaves the method as it is.
ObjectForKeyMethod gnustepObjectForKey = nullptr;

struct SetAside {
  std::function<void(const std::string&)> log;
  // Names already logged: insert's second member is true only the first time a name is seen.
  std::set<std::string> told;
  // The lengths of the checked settings' names: GNUstep reads its settings
  // thousands of times while the program starts, and the length alone tells
  // nearly every other name apart without reading its characters.
  std::set<objc::NSUInteger> lengths;
};
SetAside& setAside() {
  static SetAside kept;
  return kept;
}

// A number, a string and a dictionary each get their own kind; anything else stays Kind::Other,
// which none of the checks accepts. An empty dictionary counts as holding only texts.
NativeSettingValue valueOf(id object) {
  NativeSettingValue value;
  if (objc::isKindOf(object, "NSNumber")) {
    value.kind = NativeSettingValue::Kind::Number;
    value.number = ns::Number(object).doubleValue();
  } else if (objc::isKindOf(object, "NSString")) {
    value.kind = NativeSettingValue::Kind::Text;
    value.text = ns::String(object).text();
  } else if (objc::isKindOf(object, "NSDictionary")) {
    value.kind = NativeSettingValue::Kind::Dictionary;
    const ns::Dictionary dictionary(object);
    value.onlyTextEntries = true;
    for (id key : dictionary.allKeys()) {
      value.onlyTextEntries = value.onlyTextEntries && objc::isKindOf(key, "NSString") &&
                              objc::isKindOf(dictionary.objectForKey(key), "NSString");
    }
  }
  return value;
}

// What a value looks like in a log line: its description, cut short.
std::string shown(id object) {
  // A 100-character description, for example, is shown as its first 60 characters followed by
  // "...".
  constexpr std::size_t kLongest = 60;
  std::string text = ns::Object(object).description();
  if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
  return text;
}

// -[NSUserDefaults objectForKey:], through which every typed getter reads.
id checkedObjectForKey(id self, SEL selector, id key) {
  id value = gnustepObjectForKey(self, selector, key);
  // Nothing stored means nothing to check.
  if (value == nil || key == nil) return value;
  // value is given as the answer to use if the guarded check does not finish.
  return objc::runGuardedOr("GNUstep settings: checking a stored value", value, [&]() -> id {
    SetAside& aside = setAside();
    // The checked names' lengths are {10, 13, 14, 15, 17, 18, 20, 24}, so an 11-character key is
    // answered without being converted. The names are ASCII, so their byte counts equal the
    // string's UTF-16 length.
    if (!aside.lengths.contains(ns::String(key).length())) return value;
    // Drains the objects made by converting the key and the value.
    objc::AutoreleasePool pool;
    const std::string name = ns::String(key).text();
    if (!isCheckedGNUstepSetting(name)) return value;
    const base::Result<void> plausible = implausibleGNUstepSetting(name, valueOf(value));
    if (plausible) return value;
    if (aside.told.insert(name).second && aside.log) {
      aside.log("The setting \"" + name + "\" is not used: it holds " + shown(value) + ", and takes " + plausible.error().text());
    }
    // The caller sees the setting as if none were stored.
    return nil;
  });
}

}  // namespace

void setAsideImplausibleGNUstepSettings(std::function<void(const std::string& line)> log) {
  setAside().log = std::move(log);
  // Filled before the method is replaced, so the length filter already covers every checked name.
  for (std::string_view name : checkedGNUstepSettings()) setAside().lengths.insert(name.size());
  if (gnustepObjectForKey != nullptr) return;
  gnustepObjectForKey = objc::functionCast<ObjectForKeyMethod>(
      objc::replaceMethodKeepingTypes(objc::classNamed("NSUserDefaults"), "objectForKey:", &checkedObjectForKey));
}

}  // namespace macos
