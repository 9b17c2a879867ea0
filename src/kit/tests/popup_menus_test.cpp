/*
 * Tests picking a pop-up row by tag on a plain struct, then drives real menus opened by
 * popUpWithinView in a shown window. The call returns only once the menu closes, so each window
 * test first arms timers that fire while the menu is open: one posts a click far outside the menu
 * to dismiss it, another moves the pointer with xdotool onto a row found by caption and clicks it.
 * The answer is the chosen item or null, and chosen entries count their actions through a shared
 * integer.
 */
#include "OpenMenus.h"
#include "RunLoopUntil.h"
#include "XInput.h"
#include "kit/PopupMenus.h"

#include "corvane/ApplicationObject.h"
#include "corvane/Canvas.h"
#include "corvane/MenuItem.h"
#include "corvane/Timer.h"
#include "corvane/WindowObject.h"
#include "objc/Ref.h"
#include "objc/ns/Application.h"
#include "objc/ns/Screen.h"
#include "objc/ns/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A pop-up menu control with tagged rows.
struct FakePopup {
  std::vector<int> tags;
  int selected = -1;
  int RowCount() const { return static_cast<int>(tags.size()); }
  // at() makes an out-of-range row throw instead of reading past the end.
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
  // Each case lists tags, the wanted value and the expected row; the selection starts at 4, so 99
  // and an empty list show that no match leaves it unchanged, while {7, 7} picks row 0.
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
    // A menu opened under the pointer takes the row under it; an earlier
    // case may have left the pointer where this case's menu opens.
    skelby::test::pointerTo(1900, 1100);
    application.start();
    window = crv::makeWindow<crv::Window>(crv::Window::Options{});
    button = window->add<crv::Canvas>(base::IntRect{10, 10, 80, 20});
    window->Show();
    skelby::test::runLoopFor(std::chrono::milliseconds(50));
  }
};

// Ends the menu's tracking the way a click outside it does.
void clickOutsideSoon(crv::Timer& timer) {
  timer.Action = [] {
    // A right-button release at -500,-500 lies off any menu; the Multiple mode repeats it every
    // 200 ms, so a post that comes before the menu opens is followed by another.
    const ns::Event event = ns::Event::mouse(ns::EventTypeRightMouseUp, {-500, -500}, 0);
    ns::Application::shared().postEvent(event.get(), false);
  };
  timer.setPeriod(200);
  timer.setRunMode(crv::Timer::Mode::Multiple);
}

// Moves the pointer onto the row of that caption once the menu is open (which
// opens a submenu) and, when asked, clicks it on the next tick, as a user's
// hand would.
void pointAtRowSoon(crv::Timer& timer, std::string caption, bool click) {
  // The flag is shared so every copy of the action sees the move; the action also captures the
  // timer by reference, so the timer must outlive its ticks.
  auto moved = std::make_shared<bool>(false);
  timer.Action = [caption, &timer, click, moved] {
    if (*moved) {
      timer.setRunMode(crv::Timer::Mode::Off);
      ASSERT_EQ(std::system("xdotool click 1"), 0);
      return;
    }
    const auto point = skelby::test::openMenuRowCenter(caption);
    // While the row isn't on screen yet, for example before a submenu opens, the action just tries
    // again on the next tick.
    if (!point) return;
    *moved = true;
    // Without a click the timer stops right after the move; with one, the next tick clicks and
    // then stops.
    if (!click) timer.setRunMode(crv::Timer::Mode::Off);
    const std::string command =
        "xdotool mousemove " + std::to_string(point->first) + " " + std::to_string(point->second);
    ASSERT_EQ(std::system(command.c_str()), 0);
  };
  timer.setPeriod(200);
  timer.setRunMode(crv::Timer::Mode::Multiple);
}

// Entries that can be chosen, as an options menu's are.
std::shared_ptr<crv::MenuItem> entry(const char* caption, int* actions) {
  auto item = crv::MenuItem::create(caption);
  item->Action = [actions] {
    ++*actions;
    return false;
  };
  return item;
}

TEST_F(PopUpInWindow, a_menu_without_children_shows_nothing) {
  EXPECT_EQ(Pelkit::popUpWithinView(*menu, 0, -10, *button, -1), nullptr);
}

TEST_F(PopUpInWindow, dismissing_the_menu_chooses_nothing) {
  int actions = 0;
  for (const char* caption : {"Show in All Spaces", "Hide in Full Screen"}) menu->AddMenu(entry(caption, &actions));
  crv::Timer dismiss;
  clickOutsideSoon(dismiss);
  EXPECT_EQ(Pelkit::popUpWithinView(*menu, 0, -10, *button, -1), nullptr);
  EXPECT_EQ(actions, 0);
}

TEST_F(PopUpInWindow, choosing_an_entry_answers_it_and_runs_its_action) {
  int actions = 0;
  for (const char* caption : {"Show in All Spaces", "Hide in Full Screen"}) menu->AddMenu(entry(caption, &actions));
  crv::Timer click;
  pointAtRowSoon(click, "Hide in Full Screen", true);
  // Item(1) is the second entry, the one pointed at, and its action runs exactly once.
  EXPECT_EQ(Pelkit::popUpWithinView(*menu, 0, -10, *button, -1), menu->Item(1));
  EXPECT_EQ(actions, 1);
}

// The row of the positioning entry opens where the other rows would start.
TEST_F(PopUpInWindow, the_positioning_entry_opens_at_the_point) {
  int actions = 0;
  for (const char* caption : {"First", "Second", "Third"}) menu->AddMenu(entry(caption, &actions));
  std::optional<std::pair<int, int>> firstRowWhenUnpositioned, thirdRowWhenPositioned;
  crv::Timer look;
  auto measure = [&](std::optional<std::pair<int, int>>& into, const char* caption) {
    look.Action = [&into, caption] {
      if (!into) into = skelby::test::openMenuRowCenter(caption);
    };
    look.setPeriod(200);
    look.setRunMode(crv::Timer::Mode::Multiple);
  };
  crv::Timer dismiss;
  clickOutsideSoon(dismiss);
  // The longer period leaves the 200 ms look timer time to find the row before each menu is
  // dismissed.
  dismiss.setPeriod(600);
  measure(firstRowWhenUnpositioned, "First");
  Pelkit::popUpWithinView(*menu, 0, -10, *button, -1);
  // The look timer keeps running, so reassigning its action switches the second pop-up to
  // measuring the third row.
  measure(thirdRowWhenPositioned, "Third");
  // Passing row 2 asks for the third row to open where the first row opened when unpositioned.
  Pelkit::popUpWithinView(*menu, 0, -10, *button, 2);
  ASSERT_TRUE(firstRowWhenUnpositioned && thirdRowWhenPositioned);
  // Unpositioned, the menu's first row starts just below the point.
  const ns::Window nativeWindow(window->native());
  const base::DoubleRect content = nativeWindow.contentRectForFrameRect(nativeWindow.frame());
  const double rootHeight = ns::Screen::mainScreen().frame().height();
  const int pointX = static_cast<int>(content.origin.x) + button->Left();
  // The screen frame is bottom-up, so root height minus the content's top edge gives a top-down y;
  // e.g. content top at 100, button top 10 and height 20 give pointY 140, 10 below the button.
  const int pointY = static_cast<int>(rootHeight - (content.origin.y + content.size.height)) + button->Top() +
                     button->Height() + 10;
  EXPECT_GT(firstRowWhenUnpositioned->first, pointX);
  EXPECT_LT(firstRowWhenUnpositioned->first, pointX + 300) << "the menu opens at the control, not at the pointer";
  EXPECT_NEAR(firstRowWhenUnpositioned->second, pointY, 40) << "point " << pointX << "," << pointY;
  EXPECT_NEAR(thirdRowWhenPositioned->second, firstRowWhenUnpositioned->second, 3);
  EXPECT_NEAR(thirdRowWhenPositioned->first, firstRowWhenUnpositioned->first, 3);
}

TEST_F(PopUpInWindow, choosing_in_a_submenu_answers_the_entry_not_its_parent) {
  int actions = 0;
  menu->AddMenu(entry("Show in All Spaces", &actions));
  auto colours = crv::MenuItem::create("Colour");
  colours->AddMenu(entry("Black", &actions));
  colours->AddMenu(entry("Graphite", &actions));
  menu->AddMenu(colours);
  crv::Timer openSubmenu, click;
  // Both timers start together; the click timer finds no Graphite row until the first timer's move
  // opens the submenu.
  pointAtRowSoon(openSubmenu, "Colour", false);
  pointAtRowSoon(click, "Graphite", true);
  // Item(1) of the submenu is Graphite, so the answer is that entry and not the Colour row that
  // holds it.
  EXPECT_EQ(Pelkit::popUpWithinView(*menu, 0, -10, *button, -1), colours->Item(1));
}

}  // namespace
