// Pop-up menus keep rows with tags and separators, raise Change whenever the
// selected row changes, chosen by the user or set by code, and never when it
// stays; rows added or removed elsewhere keep the selection. An open menu is
// its rows, painted whole.
#include "ControlWindow.h"
#include "OpenMenus.h"

#include "corvane/Exceptions.h"
#include "corvane/PopupMenu.h"
#include "corvane/Timer.h"
#include "objc/ns/Button.h"
#include "objc/ns/Menu.h"
#include "objc/ns/Screen.h"

#include <algorithm>
#include <chrono>
#include <optional>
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

// Lets go of the mouse button on a row of an open menu, from a timer that
// runs while GNUstep tracks the menu. On a busy machine the release can come
// before GNUstep tracks the menu, which then stays open waiting for a click:
// a later try clicks the row, as a user would (a second release alone: the
// button is up, X sends nothing).
class ReleasingHand {
 public:
  void releaseOn(const std::string& caption) {
    const auto row = skelby::test::openMenuRowCenter(caption);
    if (!row || std::chrono::steady_clock::now() - lastTry_ < std::chrono::seconds(2)) return;
    lastTry_ = std::chrono::steady_clock::now();
    const std::string command = "xdotool mousemove " + std::to_string(row->first) + " " +
                                std::to_string(row->second) + " sleep 0.2 " + (released_ ? "click 1" : "mouseup 1");
    released_ = true;
    [[maybe_unused]] const int status = std::system(command.c_str());  // GNUstep may reap it first
  }

 private:
  std::chrono::steady_clock::time_point lastTry_{};
  bool released_ = false;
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
  // and lets go there; a timer plays the hand while the menu tracks it.
  crv::Timer hand;
  ReleasingHand releasing;
  hand.Action = [&] {
    if (!changes.empty()) {
      hand.setRunMode(crv::Timer::Mode::Off);
      return;
    }
    releasing.releaseOn("MM");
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

namespace {

// What an open menu's window shows, read off the screen.
struct OpenMenuPicture {
  base::IntRect frame;
  // The longest run of rows that are black across the window (an unpainted part).
  int blackRows = 0;
  // The lines of caption text, top and height, from the window's top.
  std::vector<std::pair<int, int>> captions;
};

OpenMenuPicture pictureOf(const base::IntRect& frame) {
  const skelby::test::ScreenImage image = skelby::test::grabScreen(frame.x(), frame.y(), frame.width(), frame.height());
  OpenMenuPicture picture{frame};
  const int inner = frame.width() - 4;
  int run = 0;
  for (int y = 0; y < frame.height(); ++y) {
    const int black = image.count(frame.x() + 2, frame.y() + y, inner, 1, &skelby::test::isBlack);
    run = black * 10 >= inner * 9 ? run + 1 : 0;
    picture.blackRows = std::max(picture.blackRows, run);
    // Caption text darkens part of a row; separators and a row's edges cross it whole.
    const int dark = image.count(frame.x() + 2, frame.y() + y, inner, 1, [](skelby::test::Pixel p) {
      return p.red < 110 && p.green < 110 && p.blue < 110;
    });
    if (dark == 0 || dark * 10 >= inner * 6) continue;
    if (!picture.captions.empty() && picture.captions.back().first + picture.captions.back().second == y) {
      ++picture.captions.back().second;
    } else {
      picture.captions.push_back({y, 1});
    }
  }
  std::erase_if(picture.captions, [](const auto& line) { return line.second < 6; });
  return picture;
}

}  // namespace

// An open menu shows its rows and nothing else: no black band of its window
// above them (GNUstep sized the window as if every row were as tall as an
// item, the thin separators too), no blank row for the face of a pull-down,
// which its open menu never shows. The window lies against its button,
// below it or, where the display has no room below, above it.
TEST_F(PopupMenuTest, an_open_menu_is_its_rows_from_the_first_to_the_last) {
  const std::vector<std::string> actions{"", "-", "Update Now", "Download this update...", "-", "Ignore 9.0", "-",
                                         "Preferences"};
  const double screenHeight = ns::Screen::mainScreen().frame().height();
  const struct {
    const char* title;
    bool pullsDown;
    std::vector<std::string> rows;
    int top;                // the button's place in the window
    bool atScreenBottom;    // the window at the display's bottom edge
    std::size_t captions;   // the lines of text the open menu shows
  } cases[] = {
      {"a pull-down opening below", true, actions, 20, false, 4},
      {"a pull-down opening above", true, actions, 250, true, 4},
      {"a pop-up with separators", false, {"Inches", "-", "MM", "-", "Feet"}, 20, false, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    window = crv::makeWindow<crv::Window>(crv::Window::Options{crv::Window::Kind::Document, kPlace, "Controls"});
    if (c.atScreenBottom) window->setTop(static_cast<int>(screenHeight) - kPlace.height() - 10);
    auto popup = window->add<crv::PopupMenu>(base::IntRect{20, c.top, 40, 24}, c.rows);
    ns::PopUpButton(popup->native()).setPullsDown(c.pullsDown);
    show();
    const std::string shown = c.rows[2];
    // The hand reads the menu while GNUstep tracks it (twice the same
    // picture), then lets go of the button on the last row, which closes it.
    std::optional<OpenMenuPicture> read, last;
    ReleasingHand releasing;
    crv::Timer hand;
    hand.Action = [&] {
      const std::optional<base::IntRect> frame = skelby::test::openMenuFrame(shown);
      if (!frame) return;
      if (!read) {
        OpenMenuPicture now = pictureOf(*frame);
        const bool same = last && last->frame == now.frame && last->captions == now.captions &&
                          last->blackRows == now.blackRows;
        last = now;
        if (!same) return;
        read = now;
      }
      releasing.releaseOn(c.rows.back());
    };
    hand.setPeriod(100);
    hand.setRunMode(crv::Timer::Mode::Multiple);
    skelby::test::pointerTo(screenX(*popup, 20), screenY(*popup, 12));
    skelby::test::buttonDown(1);
    ASSERT_TRUE(eventually([&] { return read.has_value() && !skelby::test::openMenuFrame(shown); }));
    hand.setRunMode(crv::Timer::Mode::Off);
    EXPECT_LE(read->blackRows, 1) << "a band of black rows across the menu (its edge is one row)";
    ASSERT_EQ(read->captions.size(), c.captions) << "lines of text, none above the first row";
    const double rowHeight = ns::MenuView::menuBarHeight();
    EXPECT_LT(read->captions.front().first, rowHeight) << "the first caption lies in the first rows";
    if (c.pullsDown) {
      const int buttonTop = screenY(*popup, 0), buttonBottom = buttonTop + popup->Height();
      if (c.atScreenBottom) {
        EXPECT_NEAR(read->frame.y() + read->frame.height(), buttonTop, 2) << "against the button's top";
      } else {
        EXPECT_NEAR(read->frame.y(), buttonBottom, 2) << "against the button's bottom";
      }
    }
    window->Close();
    settle();
  }
}
