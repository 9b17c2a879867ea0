#include "NativeAccess.h"

#include "objc/Strings.h"

extern "C" {
void NSLog(id format, ...);
extern id NSApp;
}

namespace Pelkit::native {

id standardUserDefaults() { return objc::send(objc::classObject("NSUserDefaults"), "standardUserDefaults"); }
id mainBundle() { return objc::send(objc::classObject("NSBundle"), "mainBundle"); }
id processInfo() { return objc::send(objc::classObject("NSProcessInfo"), "processInfo"); }
id fileManager() { return objc::send(objc::classObject("NSFileManager"), "defaultManager"); }
id sharedWorkspace() { return objc::send(objc::classObject("NSWorkspace"), "sharedWorkspace"); }

// Reading AppKit's NSApp does not create the application object, which
// needs a display.
id sharedApplication() { return NSApp; }

void nsLog(const std::string& line) { NSLog(objc::nsString("%@"), objc::nsString(line)); }

}  // namespace Pelkit::native
