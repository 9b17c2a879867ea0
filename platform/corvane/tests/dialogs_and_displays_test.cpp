// Alerts come and go while the display layout changes, all in one process.
// GNUstep releases an alert's panel without closing it; whatever remembers
// windows (the display tracking, the backing-scale notices, non-visual
// controls) must forget the panel then, or the next display change messages
// a freed window. The sanitized run (scripts/test --sanitize) reports that as
// a use after free; the plain run checks that the windows that stay follow
// their displays.
#include "corvane/Application.h"
#include "corvane/MessageDialog.h"
#include "corvane/Screens.h"
#include "corvane/Window.h"
#include "objc/ns/Application.h"
#include "objc/ns/Button.h"
#include "objc/ns/Window.h"

#include "DisplayLayoutFixture.h"
#include "RunLoop.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

constexpr const char* kOneDisplay = R"({"displays": [
  {"frame": {"left": 0, "top": 0, "width": 1920, "height": 1200}, "physicalSize": {"width": 600, "height": 375}}
]})";

// The visible button titled `title` in the view tree under `view`.
std::optional<ns::Button> buttonIn(const ns::View& view, const std::string& title) {
  if (view.isHidden()) return std::nullopt;
  if (view.isKindOf("NSButton") && ns::Button(view.get()).title() == title) return ns::Button(view.get());
  for (id subview : view.subviews()) {
    if (auto found = buttonIn(ns::View(subview), title)) return found;
  }
  return std::nullopt;
}

// A stopped session ends at its loop's next pass, which an event that is only
// queued does not start: the loop waits for input or a timer. A timer keeps
// coming until the session is gone.
void wakeUntilEnded(id panel) {
  skelby::test::nativeLater(0.02, [panel] {
    const ns::Application app = ns::Application::shared();
    if (app.modalWindow() != panel) return;
    app.postEvent(ns::Event::applicationDefined().get(), false);
    wakeUntilEnded(panel);
  });
}

// Presses the open alert's OK button as a user would, once it is up.
void pressOKWhenUp() {
  skelby::test::nativeLater(0.02, [] {
    const ns::Application app = ns::Application::shared();
    id panel = app.modalWindow();
    const auto button = panel == nil ? std::nullopt : buttonIn(ns::Window(panel).contentView(), "OK");
    if (!button) {
      pressOKWhenUp();
      return;
    }
    button->performClick();
    wakeUntilEnded(panel);
  });
}

class corvane_dialogs_and_displays : public skelby::test::DisplayLayoutTest {};

TEST_F(corvane_dialogs_and_displays, alerts_and_display_changes_follow_each_other_in_one_process) {
  crv::Application app;
  int layoutChanges = 0;
  app.ScreensChanged = [&] { ++layoutChanges; };
  app.start();
  ASSERT_EQ(crv::screenCount(), 2);
  const crv::Screen second = crv::screenAt(1);
  auto window = crv::makeWindow<crv::Window>(
      crv::Window::Options{crv::Window::Kind::PlainBox, {second.bounds.x() + 10, second.bounds.y() + 10, 40, 40}});
  window->Show();

  for (int round = 1; round <= 4; ++round) {
    crv::MessageDialog alert;
    alert.Message = "Round " + std::to_string(round);
    pressOKWhenUp();
    EXPECT_EQ(alert.ShowModal(), crv::MessageDialog::Result::Action) << round;
    skelby::test::runLoopFor(std::chrono::milliseconds(50));  // the panel goes with the pass's pool

    // The second display goes in odd rounds and comes back in even ones.
    const bool twoDisplays = round % 2 == 0;
    skelby::test::writeDisplayLayout(twoDisplays ? skelby::test::kTwoDisplayLayout : kOneDisplay);
    ASSERT_TRUE(skelby::test::runLoopUntil([&] { return layoutChanges == round; })) << round;
    ASSERT_EQ(crv::screenCount(), twoDisplays ? 2 : 1) << round;
    // The window stays on the main display once its own has gone.
    EXPECT_LT(window->Left(), 1920) << round;
  }
  window->Close();
}

}  // namespace
