#include "NativeAccess.h"

#include "corvane/NativeLog.h"
#include "objc/Strings.h"
#include "objc/ns/Application.h"
#include "objc/ns/Process.h"
#include "objc/ns/Resources.h"
#include "objc/ns/UserDefaults.h"

extern "C" {
void NSLog(id format, ...);
extern id NSApp;
}

namespace Pelkit::native {

id standardUserDefaults() { return ns::UserDefaults::standard().get(); }
id processInfo() { return ns::ProcessInfo::current().get(); }
id sharedWorkspace() { return ns::Workspace::shared().get(); }

// Reading AppKit's NSApp does not create the application object, which
// needs a display.
id sharedApplication() { return NSApp; }

void nsLog(const std::string& line) {
  const crv::OwnNativeLogLines own;
  NSLog(objc::nsString("%@"), objc::nsString(line));
}

}  // namespace Pelkit::native
