/*
 * Fixture helpers: show activates the application and waits until the window is visible, the
 * application active and the window key. hostLeft and hostTop turn a control's position into
 * window content points.
 */
#include "ControlWindow.h"

#include "corvane/ContainerControl.h"
#include "objc/ns/Application.h"
#include "objc/ns/Window.h"

namespace corvane_test {

void ControlWindow::show() {
  const ns::Application app = ns::Application::shared();
  app.activateIgnoringOtherApps(true);
  window->Show();
  ASSERT_TRUE(skelby::test::runLoopUntil([&] {
    return window->Visible() && app.isActive() && ns::Window(window->native()).isKeyWindow();
  }));
  // A short settle after the conditions hold.
  skelby::test::runLoopFor(std::chrono::milliseconds(150));
}

int ControlWindow::hostLeft(const crv::Control& control) {
  int left = control.Left();
  // Adds each host's offset: left 10 inside a host at 50 gives 60.
  for (const crv::Control* host = control.Host(); host != nullptr; host = host->Host()) left += host->Left();
  return left;
}

int ControlWindow::hostTop(const crv::Control& control) {
  int top = control.Top();
  for (const crv::Control* host = control.Host(); host != nullptr; host = host->Host()) top += host->Top();
  return top;
}

}  // namespace corvane_test
