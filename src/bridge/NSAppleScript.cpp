/*
 * Wraps native AppleScript objects: NSAppleScript owns its script through a reference and runs it,
 * and each result comes back as an NSAppleEventDescriptor wrapping a handle, whose readers call
 * the native object inside objc::guarded. The constructor installs the missing scripting pieces
 * before making any script. execute() checks that a script exists and that it runs on the main
 * thread before sending anything.
 */
#include "bridge/NSAppleScript.h"

#include "bridge/AppleScriptSource.h"
#include "bridge/TextUtilities.h"
#include "macos/MissingScripting.h"
#include "objc/ExceptionGuard.h"
#include "objc/Strings.h"
#include "objc/ns/AppleScript.h"
#include "objc/ns/Thread.h"

namespace bridge {

namespace {
ns::AppleEventDescriptor descriptorOf(id descriptor) { return ns::AppleEventDescriptor(descriptor); }
}  // namespace

std::shared_ptr<NSAppleEventDescriptor> NSAppleEventDescriptor::descriptorAtIndex(long index) const {
  // The item handle is wrapped even when nil, so callers get an object rather than a null pointer.
  id item = objc::guarded([&] { return descriptorOf(native()).descriptorAtIndex(index).get(); });
  return std::make_shared<NSAppleEventDescriptor>(objc::handleOf(item));
}

std::string NSAppleEventDescriptor::stringValue() const {
  return objc::toString(objc::guarded([&] { return descriptorOf(native()).stringValue(); }));
}

std::string NSAppleEventDescriptor::descriptorType() const {
  if (native() == nil) return {};
  auto code = objc::guarded([&] { return descriptorOf(native()).descriptorType(); });
  // The 32-bit code is split into four characters, high byte first: 0x6C697374 gives "list".
  return {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
          static_cast<char>(code)};
}

bool NSAppleEventDescriptor::booleanValue() const {
  return objc::guarded([&] { return descriptorOf(native()).booleanValue(); });
}

std::int32_t NSAppleEventDescriptor::int32Value() const {
  return objc::guarded([&] { return descriptorOf(native()).int32Value(); });
}

long NSAppleEventDescriptor::numberOfItems() const {
  return objc::guarded([&] { return static_cast<long>(descriptorOf(native()).numberOfItems()); });
}

NSAppleScript::NSAppleScript(std::string_view source) {
  macos::installMissingScripting();
  std::string ascii = toAscii(source);
  // Made inside objc::guarded, so a refused source leaves script_ empty, which execute() tests
  // before anything else.
  script_ = objc::guarded([&] { return ns::AppleScript::make(ascii); });
}

std::string NSAppleScript::source() const {
  return objc::guarded([&] { return ns::AppleScript(script_.get()).source(); });
}

std::shared_ptr<NSAppleEventDescriptor> NSAppleScript::execute(objc::Handle& errorInfo) {
  if (!script_) return nullptr;
  if (!ns::Thread::isMainThread()) {
    throw objc::ObjcException("NSAppleScript can not be called from a thread in macOS 10.15",
                              "Executing NSAppleScript on a thread in macOS 10.15, can lead to application crashes.");
  }
  // Starts from the caller's handle so that errorInfo gets its old value back when the run sets no
  // error.
  id error = objc::objectOf(errorInfo);
  id result = objc::guarded([&] { return ns::AppleScript(script_.get()).executeAndReturnError(&error).get(); });
  errorInfo = objc::handleOf(error);
  // A nil result answers nothing, with errorInfo already updated.
  if (result == nil) return nullptr;
  return std::make_shared<NSAppleEventDescriptor>(objc::handleOf(result));
}

std::shared_ptr<NSAppleScript> NSAppleScript::shellScript(std::string_view command) {
  // The command becomes AppleScript source first and is then made like any other script, so it
  // passes through the same ASCII conversion.
  return std::make_shared<NSAppleScript>(shellScriptSource(command));
}

std::shared_ptr<NSAppleScript> NSAppleScript::shellScriptWithAuthorization(std::string_view command,
                                                                           std::string_view prompt) {
  return std::make_shared<NSAppleScript>(shellScriptWithAuthorizationSource(command, prompt));
}

}  // namespace bridge
