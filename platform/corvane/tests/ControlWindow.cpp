#include "ControlWindow.h"

#include "corvane/ContainerControl.h"

namespace corvane_test {

void ControlWindow::show() {
  id app = objc::send(objc::classObject("NSApplication"), "sharedApplication");
  objc::send<void, BOOL>(app, "activateIgnoringOtherApps:", YES);
  window->Show();
  ASSERT_TRUE(skelby::test::runLoopUntil([&] {
    return window->Visible() && objc::send<BOOL>(app, "isActive") != NO &&
           objc::send<BOOL>(window->native(), "isKeyWindow") != NO;
  }));
  skelby::test::runLoopFor(std::chrono::milliseconds(150));
}

int ControlWindow::hostLeft(const crv::Control& control) {
  int left = control.Left();
  for (const crv::Control* host = control.Host(); host != nullptr; host = host->Host()) left += host->Left();
  return left;
}

int ControlWindow::hostTop(const crv::Control& control) {
  int top = control.Top();
  for (const crv::Control* host = control.Host(); host != nullptr; host = host->Host()) top += host->Top();
  return top;
}

}  // namespace corvane_test
