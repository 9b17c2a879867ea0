#include "macos/UserDefaultsPersistence.h"

#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/ns/NotificationCenter.h"
#include "objc/ns/RunLoop.h"
#include "objc/ns/UserDefaults.h"

#include <cstdio>

namespace macos {
namespace {

constexpr const char* kChanged = "NSUserDefaultsDidChangeNotification";

bool writing = false;    // a write reads the file back, which may announce a change of its own
bool scheduled = false;  // one write per pass, whatever the number of changes

bool writeNow() {
  objc::AutoreleasePool pool;
  writing = true;
  const bool written = ns::UserDefaults::standard().synchronize();
  writing = false;
  if (!written) std::fprintf(stderr, "The settings could not be written to disk.\n");
  return written;
}

void writeMethod(id, SEL, id) {
  scheduled = false;
  writeNow();
}

void changedMethod(id self, SEL, id) {
  if (writing || scheduled) return;
  scheduled = true;
  objc::AutoreleasePool pool;
  ns::performLater(self, objc::sel("writeChangedDefaults:"), 0);
}

}  // namespace

void writeUserDefaultsPromptly() {
  static ns::CenterObserver watcher;
  if (watcher) return;
  Class cls = objc::ClassBuilder("SKUserDefaultsWriter", "NSObject")
                  .method("defaultsChanged:", &changedMethod)
                  .method("writeChangedDefaults:", &writeMethod)
                  .build();
  watcher = ns::CenterObserver(objc::Ref::adopt(objc::allocInit(cls)));
  watcher.observe(objc::sel("defaultsChanged:"), kChanged);
}

bool writeUserDefaultsNow() { return writeNow(); }

}  // namespace macos
