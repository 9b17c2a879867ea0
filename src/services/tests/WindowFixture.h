#pragma once
// A started application and a window shown on the display, for the services
// that work on native views and windows.

#include "IsolatedSettings.h"
#include "RunLoopUntil.h"
#include "corvane/ApplicationObject.h"
#include "corvane/WindowObject.h"
#include "objc/ns/View.h"
#include "objc/NativeGeometry.h"
#include "objc/Ref.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace services::test {

class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each case starts as a new user would, whatever an earlier case stored
    // (animations switched off, a window state).
    skelby::test::forgetStoredSettings();
    application.start();
    window = shownWindow();
  }
  void TearDown() override {
    if (window && !window->IsClosed()) window->Close();
  }

  template <typename W = crv::Window>
  std::shared_ptr<W> shownWindow(const base::IntRect& bounds = {200, 200, 400, 300}) {
    crv::Window::Options options;
    options.bounds = bounds;
    options.title = "Services";
    auto shown = crv::makeWindow<W>(options);
    shown->Show();
    skelby::test::runLoopFor(std::chrono::milliseconds(50));
    return shown;
  }

  // A plain view in the window's content.
  id addView(const base::DoubleRect& frame) {
    objc::Ref view = ns::View::make(frame);
    ns::View(window->contentView()).addSubview(ns::View(view.get()));
    return view.get();  // kept by its superview
  }

  objc::AutoreleasePool pool;
  crv::Application application;
  std::shared_ptr<crv::Window> window;
};

inline base::DoubleRect frameOf(id view) { return ns::View(view).frame(); }

}  // namespace services::test
