#pragma once
// A shown window on the virtual display for control tests, with the screen
// points of its controls for real X input.

#include "RunLoopUntil.h"
#include "ScreenGrab.h"
#include "XInput.h"

#include "corvane/ApplicationObject.h"
#include "corvane/ControlObject.h"
#include "corvane/WindowObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace corvane_test {

class ControlWindow : public testing::Test {
 protected:
  static constexpr base::IntRect kPlace{200, 150, 420, 300};

  void SetUp() override {
    application.start();
    window = crv::makeWindow<crv::Window>(crv::Window::Options{crv::Window::Kind::Document, kPlace, "Controls"});
  }

  // Shows the window, makes it key in the active application and waits
  // until it is on screen. (A first click into an inactive application
  // activates it, which takes that click's release away from a control.)
  void show();

  // The X root point of a point of the window's content.
  int screenX(int x) const { return window->Left() + x; }
  int screenY(int y) const { return window->Top() + y; }
  // The X root point of a point of a control (its own coordinates).
  int screenX(const crv::Control& control, int x) const { return screenX(hostLeft(control) + x); }
  int screenY(const crv::Control& control, int y) const { return screenY(hostTop(control) + y); }

  void clickOn(const crv::Control& control, int button = 1) {
    skelby::test::clickAt(screenX(control, control.Width() / 2), screenY(control, control.Height() / 2), button);
  }

  // Runs the loop until the condition holds (a generous deadline).
  static bool eventually(const std::function<bool()>& done) { return skelby::test::runLoopUntil(done); }
  static void settle() { skelby::test::runLoopFor(std::chrono::milliseconds(150)); }

  skelby::test::ScreenImage grab(const crv::Control& control) const {
    return skelby::test::grabScreen(screenX(control, 0), screenY(control, 0), control.Width(), control.Height());
  }

  crv::Application application;
  std::shared_ptr<crv::Window> window;

 private:
  // The control's corner in the window's content, through its hosts.
  static int hostLeft(const crv::Control& control);
  static int hostTop(const crv::Control& control);
};

}  // namespace corvane_test
