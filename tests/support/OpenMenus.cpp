#include "OpenMenus.h"

#include "objc/NativeGeometry.h"
#include "objc/Ref.h"
#include "objc/Strings.h"

namespace skelby::test {

std::optional<std::pair<int, int>> openMenuRowCenter(const std::string& caption) {
  id app = objc::send(objc::classObject("NSApplication"), "sharedApplication");
  id windows = objc::send(app, "windows");
  const double rootHeight =
      objc::send<objc::NSRect>(objc::send(objc::classObject("NSScreen"), "mainScreen"), "frame").size.height;
  const auto count = objc::send<unsigned long>(windows, "count");
  for (unsigned long w = 0; w < count; ++w) {
    id window = objc::send<id, unsigned long>(windows, "objectAtIndex:", w);
    if (!objc::send<objc::BOOL>(window, "isVisible")) continue;
    id view = objc::send(window, "contentView");
    id subviews = objc::send(view, "subviews");
    for (unsigned long v = 0; v <= objc::send<unsigned long>(subviews, "count"); ++v) {
      id candidate = v == 0 ? view : objc::send<id, unsigned long>(subviews, "objectAtIndex:", v - 1);
      if (!objc::isKindOf(candidate, "NSMenuView")) continue;
      id shown = objc::send(candidate, "menu");
      const long index = objc::send<long, id>(shown, "indexOfItemWithTitle:", objc::nsString(caption));
      if (index < 0) continue;
      const auto row = objc::send<objc::NSRect, long>(candidate, "rectOfItemAtIndex:", index);
      const auto inWindow = objc::send<objc::NSRect, objc::NSRect, id>(candidate, "convertRect:toView:", row, nil);
      const auto frame = objc::send<objc::NSRect>(window, "frame");
      const double x = frame.origin.x + inWindow.origin.x + inWindow.size.width / 2;
      const double y = frame.origin.y + inWindow.origin.y + inWindow.size.height / 2;
      return std::pair{static_cast<int>(x), static_cast<int>(rootHeight - y)};
    }
  }
  return std::nullopt;
}

}  // namespace skelby::test
