#include "OpenMenus.h"

#include "objc/ns/Application.h"
#include "objc/ns/Menu.h"
#include "objc/ns/Screen.h"
#include "objc/ns/Window.h"

#include <vector>

namespace skelby::test {

std::optional<std::pair<int, int>> openMenuRowCenter(const std::string& caption) {
  const double rootHeight = ns::Screen::mainScreen().frame().height();
  for (id element : ns::Application::shared().windows()) {
    const ns::Window window(element);
    if (!window.isVisible()) continue;
    const ns::View view = window.contentView();
    std::vector<id> candidates{view.get()};
    for (id subview : view.subviews()) candidates.push_back(subview);
    for (id candidate : candidates) {
      if (!ns::Object(candidate).isKindOf("NSMenuView")) continue;
      const ns::MenuView menuView(candidate);
      const long index = menuView.menu().indexOfItemWithTitle(caption);
      if (index < 0) continue;
      const base::DoubleRect inWindow = menuView.convertRectToView(menuView.rectOfItemAt(index), nil);
      const base::DoubleRect frame = window.frame();
      const double x = frame.x() + inWindow.x() + inWindow.width() / 2;
      const double y = frame.y() + inWindow.y() + inWindow.height() / 2;
      return std::pair{static_cast<int>(x), static_cast<int>(rootHeight - y)};
    }
  }
  return std::nullopt;
}

}  // namespace skelby::test
