#include "macos/UserDefaultsPersistence.h"

#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/Strings.h"

#include <cstdio>

namespace macos {
namespace {

constexpr const char* kChanged = "NSUserDefaultsDidChangeNotification";

id standardDefaults() { return objc::send(objc::classObject("NSUserDefaults"), "standardUserDefaults"); }

id defaultCenter() { return objc::send(objc::classObject("NSNotificationCenter"), "defaultCenter"); }

bool writing = false;    // a write reads the file back, which may announce a change of its own
bool scheduled = false;  // one write per pass, whatever the number of changes

bool writeNow() {
  writing = true;
  const bool written = objc::send<signed char>(standardDefaults(), "synchronize") != NO;
  writing = false;
  if (!written) std::fprintf(stderr, "The settings could not be written to disk.\n");
  return written;
}

void writeMethod(id, SEL, id) {
  scheduled = false;
  objc::AutoreleasePool pool;
  writeNow();
}

void changedMethod(id self, SEL, id) {
  if (writing || scheduled) return;
  scheduled = true;
  objc::AutoreleasePool pool;
  id modes = objc::send<id, id, id, id, id>(objc::classObject("NSArray"), "arrayWithObjects:",
                                            objc::nsString("NSDefaultRunLoopMode"),
                                            objc::nsString("NSModalPanelRunLoopMode"),
                                            objc::nsString("NSEventTrackingRunLoopMode"), nil);
  objc::send<void, SEL, id, double, id>(self, "performSelector:withObject:afterDelay:inModes:", objc::sel("write:"),
                                        nil, 0.0, modes);
}

// Leaves the notification centre before it goes, at the end of the process.
class ChangeWatcher {
 public:
  ChangeWatcher() {
    Class cls = objc::ClassBuilder("SKUserDefaultsWriter", "NSObject")
                    .method("defaultsChanged:", &changedMethod, "v@:@")
                    .method("write:", &writeMethod, "v@:@")
                    .build();
    observer_ = objc::Ref::adopt(objc::allocInit(class_getName(cls)));
    objc::AutoreleasePool pool;
    objc::send<void, id, SEL, id, id>(defaultCenter(), "addObserver:selector:name:object:", observer_.get(),
                                      objc::sel("defaultsChanged:"), objc::nsString(kChanged), nil);
  }
  ChangeWatcher(const ChangeWatcher&) = delete;
  ChangeWatcher& operator=(const ChangeWatcher&) = delete;
  ~ChangeWatcher() {
    objc::AutoreleasePool pool;
    objc::send<void, id>(defaultCenter(), "removeObserver:", observer_.get());
  }

 private:
  objc::Ref observer_;
};

}  // namespace

void writeUserDefaultsPromptly() { static const ChangeWatcher watcher; }

bool writeUserDefaultsNow() {
  objc::AutoreleasePool pool;
  return writeNow();
}

}  // namespace macos
