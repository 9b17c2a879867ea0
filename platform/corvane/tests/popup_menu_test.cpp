// Pop-up menus keep rows with tags and separators, raise Change whenever the
// selected row changes, chosen by the user or set by code, and never when it
// stays; rows added or removed elsewhere keep the selection.
#include "ControlWindow.h"
#include "OpenMenus.h"

#include "corvane/Exceptions.h"
#include "corvane/PopupMenu.h"
#include "corvane/Timer.h"
#include "objc/ns/Button.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using corvane_test::ControlWindow;

class PopupMenuTest : public ControlWindow {
 protected:
  std::shared_ptr<crv::PopupMenu> units() {
    auto popup = window->add<crv::PopupMenu>(base::IntRect{20, 20, 120, 24}, std::vector<std::string>{"Inches", "MM"});
    popup->Change = [this, popup = popup.get()] { changes.push_back(popup->SelectedRowIndex()); };
    return popup;
  }
  std::vector<int> changes;
};

TEST_F(PopupMenuTest, rows_keep_their_text_tags_and_separators) {
  auto popup = window->add<crv::PopupMenu>(base::IntRect{20, 20, 170, 24});
  popup->AddRow("Every Launch", std::int64_t{3});
  popup->AddRow("Daily", std::int64_t{2});
  popup->AddRow("-");
  popup->AddRow("Never", std::string("never"));
  popup->AddRow("Daily");  // the same text twice stays two rows
  ASSERT_EQ(popup->RowCount(), 5);
  EXPECT_EQ(popup->RowText(0), "Every Launch");
  EXPECT_EQ(popup->RowText(2), "-");
  EXPECT_EQ(popup->RowText(4), "Daily");
  EXPECT_EQ(std::get<std::int64_t>(popup->RowTagAt(1)), 2);
  EXPECT_EQ(std::get<std::string>(popup->RowTagAt(3)), "never");
  EXPECT_TRUE(std::holds_alternative<std::monostate>(popup->RowTagAt(4)));
  popup->setRowTag(4, 1.5);
  EXPECT_EQ(std::get<double>(popup->RowTagAt(4)), 1.5);
  EXPECT_THROW(popup->RowText(5), crv::OutOfBoundsException);
  EXPECT_THROW(popup->RowTagAt(-1), crv::OutOfBoundsException);
  EXPECT_THROW(popup->InsertRow(6, "x"), crv::OutOfBoundsException);
  EXPECT_EQ(popup->SelectedRowIndex(), -1);  // rows added select nothing
}

TEST_F(PopupMenuTest, code_selecting_another_row_raises_change_inside_the_call) {
  auto popup = units();
  const struct {
    int select;
    std::vector<int> changes;
  } steps[] = {{0, {0}}, {0, {0}}, {1, {0, 1}}, {-1, {0, 1, -1}}, {-1, {0, 1, -1}}};
  for (const auto& step : steps) {
    popup->setSelectedRowIndex(step.select);
    EXPECT_EQ(popup->SelectedRowIndex(), step.select);
    EXPECT_EQ(changes, step.changes) << "after selecting " << step.select;
  }
  EXPECT_EQ(popup->SelectedRowText(), "");
  EXPECT_THROW(popup->setSelectedRowIndex(2), crv::OutOfBoundsException);
  EXPECT_EQ(changes.size(), 3u);
}

TEST_F(PopupMenuTest, adding_and_removing_other_rows_keeps_the_selected_row) {
  auto popup = units();
  popup->setSelectedRowIndex(1);  // "MM"
  changes.clear();
  popup->InsertRow(0, "Points");
  EXPECT_EQ(popup->SelectedRowIndex(), 2);
  EXPECT_EQ(popup->SelectedRowText(), "MM");
  popup->RemoveRow(0);
  EXPECT_EQ(popup->SelectedRowIndex(), 1);
  EXPECT_TRUE(changes.empty());
  // Removing the selected row leaves none selected, which is a change.
  popup->RemoveRow(1);
  EXPECT_EQ(popup->SelectedRowIndex(), -1);
  EXPECT_EQ(changes, (std::vector<int>{-1}));
  popup->setSelectedRowIndex(0);
  popup->RemoveAllRows();
  EXPECT_EQ(changes, (std::vector<int>{-1, 0, -1}));
  EXPECT_EQ(popup->RowCount(), 0);
}

TEST_F(PopupMenuTest, a_failing_handler_reaches_the_code_that_selected) {
  auto popup = units();
  popup->Change = [] { throw std::runtime_error("handler failed"); };
  EXPECT_THROW(popup->setSelectedRowIndex(1), std::runtime_error);
  EXPECT_EQ(popup->SelectedRowIndex(), 1);
}

// The menu is closed by the time Change runs, so that a dialog the handler
// shows is not covered by it.
TEST_F(PopupMenuTest, choosing_a_row_with_the_mouse_raises_change_once_the_menu_closed) {
  auto popup = units();
  popup->setSelectedRowIndex(0);
  changes.clear();
  bool menuOpenDuringChange = true;
  popup->Change = [&, popup = popup.get()] {
    menuOpenDuringChange = skelby::test::openMenuRowCenter("MM").has_value();
    changes.push_back(popup->SelectedRowIndex());
  };
  show();
  // The user presses on the pop-up, which opens its menu, moves onto the row
  // and lets go there; a timer plays the hand while the menu tracks it. On a
  // busy machine the release can come before GNUstep tracks the menu, which
  // then stays open waiting for a click: the hand clicks the row, as a user
  // would (a second release alone: the button is up, X sends nothing).
  crv::Timer hand;
  auto lastRelease = std::chrono::steady_clock::time_point{};
  bool released = false;
  hand.Action = [&] {
    if (!changes.empty()) {
      hand.setRunMode(crv::Timer::Mode::Off);
      return;
    }
    const auto row = skelby::test::openMenuRowCenter("MM");
    if (!row || std::chrono::steady_clock::now() - lastRelease < std::chrono::seconds(2)) return;
    lastRelease = std::chrono::steady_clock::now();
    const std::string command = "xdotool mousemove " + std::to_string(row->first) + " " +
                                std::to_string(row->second) + " sleep 0.2 " + (released ? "click 1" : "mouseup 1");
    released = true;
    [[maybe_unused]] const int status = std::system(command.c_str());  // GNUstep may reap it first
  };
  hand.setPeriod(100);
  hand.setRunMode(crv::Timer::Mode::Multiple);
  skelby::test::pointerTo(screenX(*popup, 60), screenY(*popup, 12));
  skelby::test::buttonDown(1);
  ASSERT_TRUE(eventually([&] { return !changes.empty(); }));
  EXPECT_EQ(changes, (std::vector<int>{1}));
  EXPECT_EQ(popup->SelectedRowText(), "MM");
  EXPECT_FALSE(menuOpenDuringChange);
  EXPECT_EQ(ns::Button(popup->native()).title(), "MM") << "the face shows the chosen row";
}

}  // namespace
