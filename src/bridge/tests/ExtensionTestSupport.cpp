/*
 * Shared test helpers that start one application for the whole process and open shown windows,
 * which the pointer's deleter closes.
 */
#include "ExtensionTestSupport.h"

#include "RunLoopUntil.h"

#include <chrono>

namespace bridge::test {

crv::Application& startedApplication() {
  static crv::Application* app = [] {
    auto* made = new crv::Application();  // lives for the test process
    made->start();
    return made;
  }();
  return *app;
}

std::shared_ptr<crv::Window> shownWindow(const base::IntRect& bounds, const std::string& title) {
  startedApplication();
  crv::Window::Options options;
  options.bounds = bounds;
  options.title = title;
  auto window = crv::makeWindow<crv::Window>(options);
  window->Show();
  skelby::test::runLoopFor(std::chrono::milliseconds(100));
  // The deleter holds the window's owning pointer, which keeps the window alive until the last
  // copy goes; the window is then closed unless it is already closed.
  return std::shared_ptr<crv::Window>(window.get(), [window](crv::Window*) mutable {
    if (!window->IsClosed()) window->Close();
  });
}

}  // namespace bridge::test
