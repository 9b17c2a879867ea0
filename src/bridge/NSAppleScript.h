#pragma once
// A native AppleScript made from source text and run on the main thread, the
// descriptor of its result, and the builders of scripts that run a shell
// command. On this platform no script can run: execute() answers nothing and
// fills the error information as for a script the system refuses.

#include "bridge/OSObject.h"
#include "objc/Ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace bridge {

class NSAppleEventDescriptor : public OSObject {
 public:
  using OSObject::OSObject;

  // The item at `index` of a list descriptor (items count from 1); an empty
  // wrapper when there is none.
  std::shared_ptr<NSAppleEventDescriptor> descriptorAtIndex(long index) const;
  std::string stringValue() const;
  // The four-character type code as text ("utxt", "list" ...); empty when
  // the wrapper is empty.
  std::string descriptorType() const;
  bool booleanValue() const;
  std::int32_t int32Value() const;
  long numberOfItems() const;
};

class NSAppleScript {
 public:
  // The source is converted to ASCII (other characters become "?"). The
  // handle is 0 when the system refuses the source.
  explicit NSAppleScript(std::string_view source);
  NSAppleScript(const NSAppleScript&) = delete;
  NSAppleScript& operator=(const NSAppleScript&) = delete;

  objc::Handle handle() const { return script_.handle(); }
  std::string source() const;

  // Runs the whole script. Nothing, with errorInfo untouched, when there is no
  // native script; nothing with the handle of the native error dictionary in
  // errorInfo when the script fails. Raises objc::ObjcException off the main
  // thread, before anything runs.
  std::shared_ptr<NSAppleEventDescriptor> execute(objc::Handle& errorInfo);

  static std::shared_ptr<NSAppleScript> shellScript(std::string_view command);
  static std::shared_ptr<NSAppleScript> shellScriptWithAuthorization(std::string_view command,
                                                                     std::string_view prompt);

 private:
  objc::Ref script_;
};

}  // namespace bridge
