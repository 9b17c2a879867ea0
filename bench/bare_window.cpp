// The floor the launch benchmark compares Skelby with: the least a GNUstep
// program does to put a painted window on the screen. It opens one
// borderless window, black, at the rectangle in BARE_WINDOW_RECT ("left,top,
// width,height" in top-left points of the X root), and runs AppKit's loop.
// Like Skelby it shows no application icon.
#include "objc/Ref.h"
#include "objc/ns/Application.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Color.h"
#include "objc/ns/Screen.h"
#include "objc/ns/String.h"
#include "objc/ns/UserDefaults.h"
#include "objc/ns/Window.h"

#include <cstdio>
#include <cstdlib>

int main() {
  int left = 0, top = 0, width = 100, height = 20;
  if (const char* rect = std::getenv("BARE_WINDOW_RECT"); rect == nullptr ||
      std::sscanf(rect, "%d,%d,%d,%d", &left, &top, &width, &height) != 4) {
    std::fprintf(stderr, "bare_window: set BARE_WINDOW_RECT=left,top,width,height\n");
    return 1;
  }
  objc::AutoreleasePool pool;
  const ns::MutableDictionary settings = ns::MutableDictionary::make();
  settings.setObject(ns::String::make("NSMacintoshInterfaceStyle").get(), "NSMenuInterfaceStyle");
  settings.setObject(ns::String::make("YES").get(), "GSSuppressAppIcon");
  ns::UserDefaults::standard().registerDefaults(settings);

  const ns::Application app = ns::Application::shared();
  const double rootHeight = ns::Screen::mainScreen().frame().height();
  const objc::Ref window = ns::Window::make(
      base::DoubleRect{{static_cast<double>(left), rootHeight - top - height}, {static_cast<double>(width), static_cast<double>(height)}},
      /*borderless*/ 0);
  const ns::Window shown(window.get());
  shown.setBackgroundColor(ns::Color::black().get());
  shown.orderFront();
  app.run();
  return 0;
}
