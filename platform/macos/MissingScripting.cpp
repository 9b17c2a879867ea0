/*
 * Adds NSAppleScript and NSAppleEventDescriptor methods where those classes lack them. Each
 * instance's data lives in a side table keyed by the object's address, not in ivars. A script
 * keeps its source, but running it only fills the caller's error dictionary and answers nil.
 * Descriptors come from the class methods, which store a Descriptor record for each new object.
 * The instance methods look that record up and coerce between text, Boolean and integer, or manage
 * a list's retained items. The added dealloc methods erase the record before passing dealloc on to
 * the superclass.
 */
#include "macos/MissingScripting.h"

#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Number.h"
#include "objc/ns/String.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace macos {
namespace {

using objc::Ref;

// Packs four characters into one code, the first in the top byte and the fourth in the low byte;
// the literal's terminating null is left out.
constexpr std::uint32_t fourCharCode(const char (&code)[5]) {
  return static_cast<std::uint32_t>(code[0]) << 24 | static_cast<std::uint32_t>(code[1]) << 16 |
         static_cast<std::uint32_t>(code[2]) << 8 | static_cast<std::uint32_t>(code[3]);
}
constexpr std::uint32_t kTypeText = fourCharCode("utxt");
constexpr std::uint32_t kTypeBoolean = fourCharCode("bool");
constexpr std::uint32_t kTypeInt32 = fourCharCode("long");
constexpr std::uint32_t kTypeList = fourCharCode("list");
constexpr std::uint32_t kTypeNull = fourCharCode("null");

// The state of each live instance, dropped by its dealloc.
std::unordered_map<id, Ref>& scriptSources() {
  // Built on first use, so the table exists whenever any of the added methods runs.
  static std::unordered_map<id, Ref> table;
  return table;
}

// The value of one descriptor: type decides which of text, number or items means anything. number
// holds both 32-bit integers and Booleans as 0 or 1, and the defaults make the null descriptor.
struct Descriptor {
  std::uint32_t type = kTypeNull;
  std::string text;
  std::int32_t number = 0;
  std::vector<Ref> items;
};

std::unordered_map<id, Descriptor>& descriptors() {
  static std::unordered_map<id, Descriptor> table;
  return table;
}

// NSAppleScript

id scriptInitWithSource(id self, SEL, id source) {
  // Assignment replaces any earlier entry for the same object, and replacing it releases the old
  // Ref.
  scriptSources()[self] = ns::String(source).copy();
  return self;
}

id scriptSource(id self, SEL) {
  auto found = scriptSources().find(self);
  // Nil for an object that was never given a source, such as one made with plain init.
  return found == scriptSources().end() ? nil : found->second.get();
}

// Never runs anything and answers nil every time. It fills the message, brief message and error
// number only when the caller passed a place for them.
id scriptExecuteAndReturnError(id, SEL, id* errorInfo) {
  if (errorInfo != nullptr) {
    const char* message = "AppleScript is not available on this system, so the script was not run.";
    // Capacity three, one for each key set below.
    const ns::MutableDictionary info = ns::MutableDictionary::make(3);
    info.setObject(ns::String::make(message).get(), kNSAppleScriptErrorMessage);
    info.setObject(ns::String::make("AppleScript is not available.").get(), kNSAppleScriptErrorBriefMessage);
    info.setObject(ns::Number::withInteger(kScriptingUnavailableErrorNumber).get(), kNSAppleScriptErrorNumber);
    *errorInfo = info.get();
  }
  return nil;
}

// Erases the state first, then sends dealloc to NSAppleScript's superclass, so the added method is
// not reached again through the class itself.
void scriptDealloc(id self, SEL selector) {
  scriptSources().erase(self);
  objc::sendSuper<void>(self, class_getSuperclass(objc::classNamed("NSAppleScript")), selector);
}

// NSAppleEventDescriptor

id newDescriptor(id cls, Descriptor state) {
  // adopt takes over the one retain from alloc/init, and autorelease hands it on as a
  // convenience-constructor result. The record is stored before the object is returned, so stateOf
  // finds it on the first message.
  objc::Ref object = objc::Ref::adopt(objc::allocInit(reinterpret_cast<Class>(cls)));
  descriptors()[object.get()] = std::move(state);
  return object.autorelease();
}

// Null for an object that did not come from the class methods here; every getter below then
// answers its empty value.
Descriptor* stateOf(id self) {
  auto found = descriptors().find(self);
  return found == descriptors().end() ? nullptr : &found->second;
}

id descriptorWithString(id cls, SEL, id string) {
  return newDescriptor(cls, {kTypeText, objc::toString(string), 0, {}});
}
id descriptorWithBoolean(id cls, SEL, BOOL value) {
  // Any nonzero BOOL is stored as 1.
  return newDescriptor(cls, {kTypeBoolean, {}, value != 0 ? 1 : 0, {}});
}
id descriptorWithInt32(id cls, SEL, std::int32_t value) { return newDescriptor(cls, {kTypeInt32, {}, value, {}}); }
id listDescriptor(id cls, SEL) { return newDescriptor(cls, {kTypeList, {}, 0, {}}); }
id nullDescriptor(id cls, SEL) { return newDescriptor(cls, {}); }

// Text as it is, integers in decimal and Booleans as "true" or "false"; lists and null answer nil.
// For example, an int32 descriptor of -7 answers "-7".
id descriptorStringValue(id self, SEL) {
  Descriptor* state = stateOf(self);
  if (state == nullptr) return nil;
  switch (state->type) {
    case kTypeText:
      return objc::nsString(state->text);
    case kTypeInt32:
      return objc::nsString(std::to_string(state->number));
    case kTypeBoolean:
      return objc::nsString(state->number != 0 ? "true" : "false");
    default:
      return nil;
  }
}

std::uint32_t descriptorType(id self, SEL) {
  Descriptor* state = stateOf(self);
  return state == nullptr ? kTypeNull : state->type;
}

std::int32_t descriptorInt32Value(id self, SEL) {
  Descriptor* state = stateOf(self);
  if (state == nullptr) return 0;
  // Text is read as a decimal number from its start: "42abc" gives 42 and "abc" gives 0. strtol's
  // long result is narrowed to 32 bits.
  if (state->type == kTypeText) return static_cast<std::int32_t>(std::strtol(state->text.c_str(), nullptr, 10));
  return state->type == kTypeInt32 || state->type == kTypeBoolean ? state->number : 0;
}

BOOL descriptorBooleanValue(id self, SEL selector) {
  Descriptor* state = stateOf(self);
  // For text, only the exact "true" is YES, so "TRUE" and "1" are NO. Every other type goes
  // through the integer value, so a true Boolean or any nonzero integer is YES.
  if (state != nullptr && state->type == kTypeText) return state->text == "true" ? YES : NO;
  return descriptorInt32Value(self, selector) != 0 ? YES : NO;
}

long descriptorNumberOfItems(id self, SEL) {
  Descriptor* state = stateOf(self);
  return state == nullptr ? 0 : static_cast<long>(state->items.size());
}

// Items count from 1, as in the native descriptor lists.
id descriptorAtIndex(id self, SEL, long index) {
  Descriptor* state = stateOf(self);
  // With three items, indices 1, 2 and 3 answer items, while 0, a negative index or 4 answers nil.
  if (state == nullptr || index < 1 || index > static_cast<long>(state->items.size())) return nil;
  return state->items[static_cast<std::size_t>(index - 1)].get();
}

// Index 0 appends; an index past the end appends as well.
void descriptorInsertAtIndex(id self, SEL, id item, long index) {
  Descriptor* state = stateOf(self);
  // Only lists take items, and a nil item is dropped, so items never holds nil.
  if (state == nullptr || state->type != kTypeList || item == nil) return;
  // With three items, index 2 inserts before the current second item, while index 0 or 4 appends
  // at the end.
  auto position = index < 1 || index > static_cast<long>(state->items.size())
                      ? state->items.end()
                      : state->items.begin() + (index - 1);
  // The list keeps its own retain of each item; erasing the record releases them all.
  state->items.insert(position, Ref::retain(item));
}

void descriptorDealloc(id self, SEL selector) {
  descriptors().erase(self);
  objc::sendSuper<void>(self, class_getSuperclass(objc::classNamed("NSAppleEventDescriptor")), selector);
}

template <typename Fn>
void addIfMissing(Class cls, const char* selector, Fn* function) {
  objc::addMethodIfMissing(cls, selector, function);
}

template <typename Fn>
void addClassMethodIfMissing(Class cls, const char* selector, Fn* function) {
  // Class methods belong on the metaclass, which is reached through object_getClass on the class
  // object. A class the runtime does not know (Nil) is skipped.
  if (cls != Nil) objc::addMethodIfMissing(object_getClass(reinterpret_cast<id>(cls)), selector, function);
}

}  // namespace

void installMissingScripting() {
  static bool installed = false;
  if (installed) return;
  installed = true;

  Class script = objc::classNamed("NSAppleScript");
  addIfMissing(script, "initWithSource:", scriptInitWithSource);
  addIfMissing(script, "source", scriptSource);
  addIfMissing(script, "executeAndReturnError:", scriptExecuteAndReturnError);
  // The dealloc override goes in only when the class exists and answers initWithSource:, the one
  // method that fills scriptSources.
  if (script != Nil && class_getInstanceMethod(script, objc::sel("initWithSource:")) != nullptr) {
    // Only this class's own dealloc drops the state: NSObject's stays as it is.
    objc::addOwnMethod(script, "dealloc", &scriptDealloc);
  }

  Class descriptor = objc::classNamed("NSAppleEventDescriptor");
  addClassMethodIfMissing(descriptor, "descriptorWithString:", descriptorWithString);
  addClassMethodIfMissing(descriptor, "descriptorWithBoolean:", descriptorWithBoolean);
  addClassMethodIfMissing(descriptor, "descriptorWithInt32:", descriptorWithInt32);
  addClassMethodIfMissing(descriptor, "listDescriptor", listDescriptor);
  addClassMethodIfMissing(descriptor, "nullDescriptor", nullDescriptor);
  addIfMissing(descriptor, "stringValue", descriptorStringValue);
  addIfMissing(descriptor, "descriptorType", descriptorType);
  addIfMissing(descriptor, "booleanValue", descriptorBooleanValue);
  addIfMissing(descriptor, "int32Value", descriptorInt32Value);
  addIfMissing(descriptor, "numberOfItems", descriptorNumberOfItems);
  addIfMissing(descriptor, "descriptorAtIndex:", descriptorAtIndex);
  addIfMissing(descriptor, "insertDescriptor:atIndex:", descriptorInsertAtIndex);
  // This dealloc erases each descriptor's record, and with it the retains held on list items.
  objc::addOwnMethod(descriptor, "dealloc", &descriptorDealloc);
}

}  // namespace macos
