/*
 * Finds an open native menu by the caption of one of its rows and turns its geometry into X root
 * coordinates. openMenuWith walks the application's visible windows and looks at each content view
 * and its direct subviews for an NSMenuView whose menu has that caption. Both public functions
 * then flip the native y, measured from the bottom, against the main screen's height.
 */
#include "OpenMenus.h"

#include "objc/ns/Application.h"
#include "objc/ns/Menu.h"
#include "objc/ns/Screen.h"
#include "objc/ns/Window.h"

#include <vector>

namespace skelby::test {

namespace {

struct OpenMenu {
  ns::Window window;
  ns::MenuView view;
  long index = -1;  // of the row of the caption
};

// The open menu that shows a row of that caption.
std::optional<OpenMenu> openMenuWith(const std::string& caption) {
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
      // The first match in window order wins; a menu view nested below the direct subviews is not
      // looked at.
      if (index >= 0) return OpenMenu{window, menuView, index};
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::pair<int, int>> openMenuRowCenter(const std::string& caption) {
  const std::optional<OpenMenu> menu = openMenuWith(caption);
  if (!menu) return std::nullopt;
  const double rootHeight = ns::Screen::mainScreen().frame().height();
  // The row's rectangle in its view, converted to window coordinates (nil target), then offset by
  // the window frame's origin.
  const base::DoubleRect inWindow = menu->view.convertRectToView(menu->view.rectOfItemAt(menu->index), nil);
  const base::DoubleRect frame = menu->window.frame();
  const double x = frame.x() + inWindow.x() + inWindow.width() / 2;
  const double y = frame.y() + inWindow.y() + inWindow.height() / 2;
  // Example: on a main screen 1600 high, a row middle at y 1500 from the bottom gives X y 100; the
  // casts truncate.
  return std::pair{static_cast<int>(x), static_cast<int>(rootHeight - y)};
}

std::optional<base::IntRect> openMenuFrame(const std::string& caption) {
  const std::optional<OpenMenu> menu = openMenuWith(caption);
  if (!menu) return std::nullopt;
  const double rootHeight = ns::Screen::mainScreen().frame().height();
  const base::DoubleRect frame = menu->window.frame();
  // Top edge in X coordinates: a window at y 1000 with height 200 on a 1600-high screen has its
  // top at 1600 - 1000 - 200 = 400.
  return base::IntRect{static_cast<int>(frame.x()), static_cast<int>(rootHeight - frame.y() - frame.height()),
                       static_cast<int>(frame.width()), static_cast<int>(frame.height())};
}

}  // namespace skelby::test
