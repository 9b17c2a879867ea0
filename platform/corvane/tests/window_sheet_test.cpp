// Sheets sit at the top of their parent and keep the parent from input while
// they are up; a modal sheet returns when it closes, the event loop running
// meanwhile. Windows hear whether the application quits when asked to close,
// and keep their size limits in the hints the window manager reads.
#include "ControlWindow.h"
#include "DisplayLayoutFixture.h"

#include "corvane/Canvas.h"
#include "corvane/Picture.h"
#include "corvane/Screens.h"
#include "corvane/PushButton.h"
#include "corvane/TextFieldControl.h"
#include "corvane/Timer.h"
#include "macos/NativeXWindow.h"
#include "objc/ns/Window.h"

#include <X11/Xutil.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using corvane_test::ControlWindow;

class SheetTest : public ControlWindow {
 protected:
  // A sheet of a fixed size unless limits are given.
  std::shared_ptr<crv::Window> makeSheet(int width = 200, int height = 120, base::IntSize minimum = {},
                                         base::IntSize maximum = {}) {
    crv::Window::Options options;
    options.kind = crv::Window::Kind::Sheet;
    options.bounds = {0, 0, width, height};
    options.title = "Untitled";
    options.minimumWidth = minimum.width != 0 ? minimum.width : width;
    options.minimumHeight = minimum.height != 0 ? minimum.height : height;
    options.maximumWidth = maximum.width != 0 ? maximum.width : width;
    options.maximumHeight = maximum.height != 0 ? maximum.height : height;
    return crv::makeWindow<crv::Window>(options);
  }
};

TEST_F(SheetTest, a_sheet_sits_at_the_top_of_its_parent_and_keeps_clicks_from_it) {
  auto canvas = window->add<crv::Canvas>(base::IntRect{0, 200, 420, 100});
  int presses = 0;
  canvas->MouseDown = [&](int, int) {
    ++presses;
    return false;
  };
  show();
  auto sheet = makeSheet();
  sheet->ShowWithin(*window);  // returns at once
  ASSERT_TRUE(eventually([&] { return sheet->Visible(); }));
  EXPECT_EQ(sheet->Left(), window->Left() + (420 - 200) / 2);
  EXPECT_EQ(sheet->Top(), window->Top());
  EXPECT_EQ(sheet->SheetParent(), window.get());
  EXPECT_EQ(window->Sheet(), sheet.get());
  settle();
  clickOn(*canvas);
  settle();
  EXPECT_EQ(presses, 0);
  EXPECT_TRUE(ns::Window(sheet->native()).isKeyWindow());

  sheet->Close();
  EXPECT_EQ(window->Sheet(), nullptr);
  ASSERT_TRUE(eventually([&] { return ns::Window(window->native()).isKeyWindow(); }));
  clickOn(*canvas);
  EXPECT_TRUE(eventually([&] { return presses == 1; }));
}

// A window beneath a sheet took the keyboard back when an alert over the
// sheet closed, and the keys typed then only brought the sheet forward, the
// X keyboard focus left on the window beneath.
TEST_F(SheetTest, the_keyboard_of_a_window_that_shows_a_sheet_is_the_sheets) {
  show();
  auto sheet = makeSheet();
  auto field = sheet->add<crv::TextField>(base::IntRect{20, 20, 160, 24});
  sheet->ShowWithin(*window);
  field->SetFocus();
  ASSERT_TRUE(eventually([&] { return sheet->Visible() && field->HasFocus(); }));

  ns::Window(window->native()).makeKeyWindow();
  EXPECT_TRUE(eventually([&] { return ns::Window(sheet->native()).isKeyWindow(); })) << "made key, it hands on";

  // The X keyboard focus on the window beneath, as a bare X server leaves it.
  const macos::NativeXWindow beneath = macos::nativeXWindowOf(window->native());
  XSetInputFocus(beneath.display, beneath.window, RevertToParent, CurrentTime);
  XFlush(beneath.display);
  settle();
  skelby::test::typeText("7");
  EXPECT_TRUE(eventually([&] { return field->Text() == "7"; })) << "typed keys reach the sheet: " << field->Text();
}

TEST_F(SheetTest, a_modal_sheet_returns_when_it_closes_with_the_loop_running_meanwhile) {
  show();
  auto sheet = makeSheet();
  auto ok = sheet->add<crv::PushButton>(base::IntRect{110, 90, 80, 24}, "OK");
  ok->Action = [&] { sheet->Close(); };
  // The user acts as the loop runs on: at the third tick of a timer Escape
  // (no cancel button: the sheet stays), at the sixth OK. Counted in ticks,
  // not in time, so a slow machine only slows the case down; a loop that ran
  // no timers during the sheet would never close it.
  int ticks = 0;
  bool openAfterEscape = false;
  crv::Timer ticker;
  ticker.Action = [&] {
    ++ticks;
    if (ticks == 3) {
      ASSERT_EQ(std::system("xdotool key Escape"), 0);
    }
    if (ticks != 6) return;
    openAfterEscape = !sheet->IsClosed();
    const std::string click = "xdotool mousemove " + std::to_string(sheet->Left() + 150) + " " +
                              std::to_string(sheet->Top() + 102) + " mousedown 1 sleep 0.1 mouseup 1";
    ASSERT_EQ(std::system(click.c_str()), 0);
  };
  ticker.setPeriod(50);
  ticker.setRunMode(crv::Timer::Mode::Multiple);
  sheet->ShowModalWithin(*window);
  EXPECT_TRUE(openAfterEscape) << "Escape closed a sheet without a cancel button";
  EXPECT_TRUE(sheet->IsClosed());
  EXPECT_GE(ticks, 6);
  EXPECT_EQ(window->Sheet(), nullptr);
}

// A sheet covers its parent's content as far as its own size limits let it,
// so that nothing of the parent is left half covered beside it and nothing
// of the sheet sticks out; it is attached to the parent (transient for it)
// and titled as the parent is.
TEST_F(SheetTest, a_sheet_covers_its_parent_as_far_as_its_limits_let_it_and_is_attached_to_it) {
  show();
  const base::IntRect parent = window->Bounds();
  ASSERT_EQ(parent.size, (base::IntSize{420, 300}));
  struct Case {
    const char* what;
    base::IntSize size, minimum, maximum;
    base::IntSize expected;
  };
  const Case cases[] = {
      {"a fixed size smaller than the parent stays", {200, 120}, {200, 120}, {200, 120}, {200, 120}},
      {"a sheet that may grow fills the parent", {200, 120}, {100, 100}, {32000, 32000}, {420, 300}},
      {"a sheet taller than the parent shrinks to it", {300, 382}, {300, 200}, {300, 32000}, {300, 300}},
      {"a minimum larger than the parent is kept", {500, 120}, {500, 120}, {32000, 120}, {500, 120}},
  };
  for (const Case& c : cases) {
    auto sheet = makeSheet(c.size.width, c.size.height, c.minimum, c.maximum);
    sheet->ShowWithin(*window);
    ASSERT_TRUE(eventually([&] { return sheet->Visible(); })) << c.what;
    EXPECT_EQ(sheet->Bounds().size, c.expected) << c.what;
    EXPECT_EQ(sheet->Left(), parent.x() + (parent.width() - c.expected.width) / 2) << c.what;
    EXPECT_EQ(sheet->Top(), parent.y()) << c.what;
    EXPECT_EQ(sheet->Title(), "Controls") << c.what;
    const auto x = macos::nativeXWindowOf(sheet->native()), owner = macos::nativeXWindowOf(window->native());
    Window transientFor = 0;
    EXPECT_NE(XGetTransientForHint(x.display, x.window, &transientFor), 0) << c.what;
    EXPECT_EQ(transientFor, owner.window) << c.what;
    sheet->Close();
    settle();
  }
}

TEST_F(SheetTest, a_window_takes_its_sheet_with_it) {
  show();
  auto sheet = makeSheet();
  sheet->ShowWithin(*window);
  window->Close();
  EXPECT_TRUE(sheet->IsClosed());
}

TEST_F(SheetTest, cancel_close_hears_whether_the_application_quits) {
  using Cause = crv::Window::CloseCause;
  std::vector<Cause> asked;
  bool refuse = true;
  window->CancelClose = [&](Cause cause) {
    asked.push_back(cause);
    return refuse;
  };
  show();
  EXPECT_FALSE(window->Close());  // refused: the window stays
  EXPECT_FALSE(window->IsClosed());
  refuse = false;
  application.Quit();
  EXPECT_TRUE(window->IsClosed());
  EXPECT_EQ(asked, (std::vector<Cause>{Cause::Window, Cause::ApplicationQuitting}));
}

TEST_F(SheetTest, size_limits_reach_the_window_manager) {
  window->setMinimumSize(500.7, 312);
  window->setMaximumSize(32000, 382);
  EXPECT_EQ(window->MinimumWidth(), 500);
  EXPECT_EQ(window->MaximumHeight(), 382);
  show();
  const auto x = macos::nativeXWindowOf(window->native());
  ASSERT_NE(x.window, 0u);
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_NE(XGetWMNormalHints(x.display, x.window, &hints, &supplied), 0);
  ASSERT_TRUE(hints.flags & PMinSize);
  ASSERT_TRUE(hints.flags & PMaxSize);
  EXPECT_EQ(hints.min_width, 500);
  EXPECT_EQ(hints.min_height, 312);
  EXPECT_EQ(hints.max_height, 382);
}

// On the two-display layout: the main display at scale 1, the second at 2.
class CachingBitmapTest : public skelby::test::DisplayLayoutTest {};

TEST_F(CachingBitmapTest, a_caching_bitmap_has_the_backing_scale_of_the_windows_display) {
  crv::Application application;
  application.start();
  ASSERT_EQ(crv::screenCount(), 2);
  auto window = crv::makeWindow<crv::Window>(crv::Window::Options{crv::Window::Kind::PlainBox, {10, 10, 40, 40}});
  window->Show();
  const struct {
    crv::Screen screen;
    double scale;
  } cases[] = {{crv::screenAt(0), 1}, {crv::screenAt(1), 2}};
  for (const auto& c : cases) {
    window->setBounds({c.screen.bounds.x() + 10, c.screen.bounds.y() + 10, 40, 40});
    EXPECT_TRUE(skelby::test::runLoopUntil([&] { return window->BackingScaleFactor() == c.scale; })) << c.scale;
    auto picture = window->BitmapForCaching(200, 30);
    EXPECT_EQ(picture->Width(), 200);
    EXPECT_EQ(picture->Height(), 30);
    EXPECT_EQ(picture->PixelWidth(), static_cast<int>(200 * c.scale));
    EXPECT_EQ(picture->PixelHeight(), static_cast<int>(30 * c.scale));
    EXPECT_EQ(picture->Scale(), c.scale);
  }
}

}  // namespace
