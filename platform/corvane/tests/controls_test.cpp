// Controls of every kind go with their window, and a control removed from its
// window goes on its own, without touching views that are not the class
// library's own canvases. The application object registers the classes every
// window is made of; a control's class comes with the first control of its
// kind.
#include "corvane/ApplicationObject.h"
#include "corvane/Canvas.h"
#include "corvane/Listbox.h"
#include "corvane/TextArea.h"
#include "corvane/WindowObject.h"

#include "RunAlone.h"
#include "RunLoopUntil.h"
#include "objc/Runtime.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(corvane_controls, text_areas_list_boxes_and_canvases_go_with_their_window) {
  crv::Application app;
  app.start();
  auto window = crv::makeWindow<crv::Window>(crv::Window::Options{crv::Window::Kind::PlainBox, {100, 100, 300, 200}});
  std::weak_ptr<crv::TextArea> text = window->add<crv::TextArea>(base::IntRect{0, 0, 150, 100});
  std::weak_ptr<crv::Listbox> list = window->add<crv::Listbox>(base::IntRect{150, 0, 150, 100});
  std::weak_ptr<crv::Canvas> canvas = window->add<crv::Canvas>(base::IntRect{0, 100, 300, 100});
  window->Show();
  skelby::test::runLoopFor(std::chrono::milliseconds(100));

  // One removed by itself, the others with the window.
  window->removeControl(*text.lock());
  EXPECT_TRUE(text.expired());
  window->Close();
  window.reset();
  skelby::test::runLoopFor(std::chrono::milliseconds(50));
  EXPECT_TRUE(list.expired());
  EXPECT_TRUE(canvas.expired());
}

TEST(corvane_controls, the_application_registers_the_window_classes_and_a_control_class_comes_with_its_control) {
  // Classes registered by an earlier case stay for the process.
  if (!skelby::test::firstCaseOfProcess()) {
    return skelby::test::runCurrentTestAlone("a control's class was registered before its first control");
  }
  crv::Application app;
  for (const char* name : {"CRVWindow", "CRVWindowController", "CRVContentView", "CRVCanvasView"}) {
    EXPECT_NE(objc::classNamed(name), Nil) << name << " is found by name once the application exists";
  }
  // A table or text view subclass sets GNUstep's class up: a launch that
  // shows none of them does not pay for it.
  for (const char* name : {"CRVListboxView", "CRVTextView", "CRVScrollView"}) {
    EXPECT_EQ(objc::classNamed(name), Nil) << name << " before any control of its kind";
  }
  app.start();
  auto window = crv::makeWindow<crv::Window>(crv::Window::Options{crv::Window::Kind::PlainBox, {100, 100, 300, 200}});
  window->add<crv::Listbox>(base::IntRect{0, 0, 150, 100});
  EXPECT_NE(objc::classNamed("CRVListboxView"), Nil);
  window->Close();
}

}  // namespace
