#include "ViewTree.h"

#include "objc/Ref.h"
#include "objc/Strings.h"

namespace crv {

void sendToViewTree(id view, const char* selector) {
  if (view == nil) return;
  if (objc::respondsTo(view, selector)) objc::send<void>(view, selector);
  id subviews = objc::send(view, "subviews");
  const unsigned long count = objc::send<unsigned long>(subviews, "count");
  for (unsigned long i = 0; i < count; ++i) sendToViewTree(objc::send(subviews, "objectAtIndex:", i), selector);
}

void sendToEveryWindowsViews(const char* selector) {
  objc::AutoreleasePool pool;
  id app = objc::send(objc::classObject("NSApplication"), "sharedApplication");
  // A copy: a view's answer may open or close a window.
  id windows = objc::send(objc::send(app, "windows"), "copy");
  const objc::Ref owned = objc::Ref::adopt(windows);
  const unsigned long count = objc::send<unsigned long>(windows, "count");
  for (unsigned long i = 0; i < count; ++i) {
    sendToViewTree(objc::send(objc::send(windows, "objectAtIndex:", i), "contentView"), selector);
  }
}

}  // namespace crv
