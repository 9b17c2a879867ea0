#include "RunLoop.h"
#include "kit/PopupMenus.h"

#include "corvane/Application.h"
#include "corvane/Canvas.h"
#include "corvane/MenuItem.h"
#include "corvane/Timer.h"
#include "corvane/Window.h"
#include "objc/Geometry.h"
#include "objc/Ref.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A pop-up menu control with tagged rows.
struct FakePopup {
  std::vector<int> tags;
  int selected = -1;
  int RowCount() const { return static_cast<int>(tags.size()); }
  int RowTagAt(int row) const { return tags.at(static_cast<std::size_t>(row)); }
  void setSelectedRowIndex(int row) { selected = row; }
  std::string Name() const { return "frequencyMenu"; }
};

TEST(popup_menus, select_via_tag_picks_the_first_matching_row) {
  struct Case {
    std::vector<int> tags;
    int value;
    int selected;
  };
  const std::vector<Case> cases = {
      {{1, 7, 30}, 7, 1}, {{1, 7, 30}, 99, 4}, {{7, 7}, 7, 0}, {{}, 7, 4},
  };
  for (const Case& c : cases) {
    FakePopup popup{c.tags, 4};
    Pelkit::selectViaTag(popup, c.value);
    EXPECT_EQ(popup.selected, c.selected) << c.value;
  }
}

struct PopUpInWindow : testing::Test {
  crv::Application application;
  std::shared_ptr<crv::Window> window;
  std::shared_ptr<crv::Canvas> button;
  std::shared_ptr<crv::MenuItem> menu = crv::MenuItem::create("Options");
  void SetUp() override {
    application.start();
    window = crv::makeWindow<crv::Window>(crv::Window::Options{});
    button = window->add<crv::Canvas>(crv::Rect{10, 10, 80, 20});
    window->Show();
    skelby::test::runLoopFor(std::chrono::milliseconds(50));
  }
};

// Ends the menu's tracking the way a click outside it does.
void clickOutsideSoon(crv::Timer& timer) {
  timer.Action = [] {
    id app = objc::send(objc::classObject("NSApplication"), "sharedApplication");
    id event = objc::send<id, unsigned long, objc::NSPoint, unsigned long, double, long, id, long, long, float>(
        objc::classObject("NSEvent"),
        "mouseEventWithType:location:modifierFlags:timestamp:windowNumber:context:eventNumber:clickCount:pressure:",
        4UL /* right mouse up */, objc::NSPoint{-500, -500}, 0UL, 0.0, 0L, nil, 0L, 1L, 1.0f);
    objc::send<void, id, signed char>(app, "postEvent:atStart:", event, NO);
  };
  timer.setPeriod(200);
  timer.setRunMode(crv::Timer::Mode::Multiple);
}

TEST_F(PopUpInWindow, a_menu_without_children_shows_nothing) {
  EXPECT_EQ(Pelkit::popUpWithinView(*menu, 0, -10, *button, -1), nullptr);
}

TEST_F(PopUpInWindow, dismissing_the_menu_chooses_nothing) {
  for (const char* caption : {"Show in All Spaces", "Hide in Full Screen"}) menu->AddMenu(crv::MenuItem::create(caption));
  crv::Timer dismiss;
  clickOutsideSoon(dismiss);
  EXPECT_EQ(Pelkit::popUpWithinView(*menu, 0, -10, *button, -1), nullptr);
}

}  // namespace
