// Controls of every kind go with their window, and a control removed from its
// window goes on its own, without touching views that are not the class
// library's own canvases.
#include "corvane/ApplicationObject.h"
#include "corvane/Canvas.h"
#include "corvane/Listbox.h"
#include "corvane/TextArea.h"
#include "corvane/WindowObject.h"

#include "RunLoopUntil.h"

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

}  // namespace
