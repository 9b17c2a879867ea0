#include "NotchSettings.h"
#include "RunLoopUntil.h"
#include "ShellDefaults.h"
#include "ShellTestSupport.h"
#include "TKScreenInfo.h"
#include "corvane/Graphics.h"
#include "corvane/Picture.h"
#include "macos/DisplayServices.h"
#include "macos/NativeXWindow.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Number.h"
#include "objc/ns/UserDefaults.h"
#include "objc/ns/Window.h"
#include "objc/Strings.h"
#include "RunAlone.h"
#include "notchWindow.h"
#include "ScreenGrab.h"
#include "services/tkNotificationCenter.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using shell::test::ShellTest;

namespace {

base::IntRect placeOf(const notchWindow& w) { return {w.Left(), w.Top(), w.Width(), w.Height()}; }

void warpPointer(int x, int y) {
  Display* display = XOpenDisplay(nullptr);
  XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
  XSync(display, False);
  XCloseDisplay(display);
}

// How many rectangles make the X window's shape (1 for an unshaped window).
int shapeRectangles(const notchWindow& w) {
  const macos::NativeXWindow x = macos::nativeXWindowOf(w.native());
  int count = 0, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(x.display, x.window, ShapeBounding, &count, &ordering);
  if (rects != nullptr) XFree(rects);
  return count;
}

class notch_window : public ShellTest {};

}  // namespace

TEST_F(notch_window, default_notch_on_the_main_display) {
  auto notch = notchWindow::create();
  EXPECT_EQ(placeOf(*notch), (base::IntRect{901, 0, 117, 16}));
  EXPECT_FALSE(notch->Visible()) << "invisible until shown";
  const ns::Window window(notch->native());
  EXPECT_EQ(window.level(), macos::CGShieldingWindowLevel());
  EXPECT_FALSE(window.hasShadow());
  EXPECT_FALSE(window.isOpaque());
  EXPECT_TRUE(notch->cameraVisible());
  EXPECT_EQ(notch->notchColor(), crv::kBlack);
  EXPECT_DOUBLE_EQ(notch->indent(), 2.968);
  EXPECT_EQ(notch->updatingCount(), 0);
  notch->showWithAnimation();
  EXPECT_TRUE(notch->Visible());
  EXPECT_EQ(placeOf(*notch), (base::IntRect{901, 0, 117, 16})) << "back in place after the slide";
  EXPECT_EQ(notch->updatingCount(), 0);
  notch->hideWithAnimation();
  EXPECT_TRUE(notch->IsClosed());
  EXPECT_FALSE(notchWindow::isOpen());
}

// GNUstep refuses to slide for a negative "NSWindowResizeTime", which a user
// can set, with an exception in the middle of the slide: the notch goes into
// its place at once instead.
TEST_F(notch_window, a_resize_time_no_slide_can_take_shows_the_notch_in_its_place_at_once) {
  // GNUstep reads the resize time at the first animated resize of the process
  // and keeps it: the refused time would stand for every later case.
  if (testing::UnitTest::GetInstance()->test_to_run_count() > 1) {
    return skelby::test::runCurrentTestAlone("a resize time that GNUstep keeps for the process");
  }
  const ns::UserDefaults defaults = ns::UserDefaults::standard();
  defaults.setDouble(-1, "NSWindowResizeTime");
  auto notch = notchWindow::create();
  EXPECT_NO_THROW(notch->showWithAnimation());
  defaults.removeObject("NSWindowResizeTime");
  EXPECT_TRUE(notch->Visible());
  EXPECT_EQ(placeOf(*notch), (base::IntRect{901, 0, 117, 16}));
  EXPECT_EQ(notch->updatingCount(), 0);
  notch->Close();
}

TEST_F(notch_window, stored_settings_shape_the_notch) {
  struct Case {
    const char* what;
    long screenIndex;
    bool lock;
    double widthMM, simulatedMM;
    base::IntRect expected;
  };
  const Case cases[] = {
      {"second display", 1, false, 0, 0, {3121, 0, 158, 21}},
      {"an index past the last display opens on the main one", 2, false, 0, 0, {901, 0, 117, 16}},
      {"menu-bar lock", 0, true, 0, 0, {901, 0, 117, 24}},
      {"lock on the second display uses the main menu bar", 1, true, 0, 0, {3121, 0, 158, 24}},
      {"a stored 35 is the default", 0, false, 35, 0, {901, 0, 117, 16}},
      {"simulated 286 mm laptop width", 0, false, 0, 286, {399, 0, 117, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shell::defaults::setInteger(shell::keys::kScreenIndex, c.screenIndex);
    shell::defaults::standard().setBool(c.lock, shell::keys::kLockToMenuBarHeight);
    shell::defaults::standard().setDouble(c.widthMM, shell::keys::kWidthInMM);
    shell::defaults::standard().setDouble(c.simulatedMM, shell::keys::kSimulatedScreenWidthInMM);
    auto notch = notchWindow::create();
    EXPECT_EQ(placeOf(*notch), c.expected);
    EXPECT_EQ(notch->updatingCount(), 0);
    notch->Close();
  }
}

// The settings store reads true as 1 and "20" as 20 where a number is asked
// for: a value of another kind where the notch reads a number is absent, so
// the notch keeps its default there; a colour that is no text is no colour.
TEST_F(notch_window, a_stored_value_of_the_wrong_kind_counts_as_absent) {
  const ns::UserDefaults defaults = shell::defaults::standard();
  const auto calibration = [](id width, id height) {
    const ns::MutableDictionary entry = ns::MutableDictionary::make(2);
    entry.setObject(width, "width");
    entry.setObject(height, "height");
    return entry.get();
  };
  // A panel 300 x 187.5 mm would be 6.4 points a millimetre on the main display.
  const struct {
    const char* what;
    const char* key;
    id stored;
  } cases[] = {
      {"a Boolean for the width", shell::keys::kWidthInMM, ns::Number::withBool(true).get()},
      {"a text for the height", shell::keys::kHeightInMM, objc::nsString("20 mm")},
      {"a text for the simulated width", shell::keys::kSimulatedScreenWidthInMM, objc::nsString("wide")},
      {"a Boolean for the display", shell::keys::kScreenIndex, ns::Number::withBool(true).get()},
      {"a text for the display", shell::keys::kScreenIndex, objc::nsString("second")},
      {"texts in the calibration", "displayCalibration-10ac-a0c2", calibration(objc::nsString("300 mm"), objc::nsString("187.5 mm"))},
      {"a number for the colour", shell::keys::kColor, ns::Number::withInteger(0xFF0000).get()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    defaults.setObject(c.stored, c.key);
    auto notch = notchWindow::create();
    EXPECT_EQ(placeOf(*notch), (base::IntRect{901, 0, 117, 16}));
    EXPECT_EQ(notch->notchColor(), crv::kBlack);
    notch->Close();
    defaults.removeObject(c.key);
  }
}

TEST_F(notch_window, settings_for_colour_and_camera) {
  shell::defaults::standard().setObject(objc::nsString("&h00FF0000"), shell::keys::kColor);
  shell::defaults::standard().setBool(true, shell::keys::kCameraHidden);
  shell::defaults::standard().setBool(true, shell::keys::kShowInOneSpace);
  auto notch = notchWindow::create();
  EXPECT_EQ(notch->notchColor(), crv::Color::rgb(255, 0, 0));
  EXPECT_FALSE(notch->cameraVisible());
  EXPECT_EQ(ns::Window(notch->native()).collectionBehavior(), 272u) << "in one space";
  notch->Close();
}

// The three space settings, read when a notch window opens, make its native
// collection behaviour: joining all spaces (1), stationary (16) and
// full-screen auxiliary (256), each unless its key is true.
TEST_F(notch_window, space_settings_make_the_collection_behaviour) {
  const struct {
    bool showInOneSpace, hiddenInExpose, hiddenInFullScreen;
    unsigned long behaviour;
  } cases[] = {
      {false, false, false, 273}, {true, false, false, 272}, {false, true, false, 257},
      {false, false, true, 17},   {true, true, true, 0},
  };
  for (const auto& c : cases) {
    shell::defaults::standard().setBool(c.showInOneSpace, shell::keys::kShowInOneSpace);
    shell::defaults::standard().setBool(c.hiddenInExpose, shell::keys::kHiddenInExpose);
    shell::defaults::standard().setBool(c.hiddenInFullScreen, shell::keys::kHiddenInFullScreen);
    auto notch = notchWindow::create();
    EXPECT_EQ(ns::Window(notch->native()).collectionBehavior(), c.behaviour)
        << c.showInOneSpace << c.hiddenInExpose << c.hiddenInFullScreen;
    notch->Close();
  }
}

TEST_F(notch_window, refit_keeps_the_updating_counter_balanced) {
  auto notch = notchWindow::create();
  for (const auto refit : {notchWindow::Refit::Immediate, notchWindow::Refit::Animated}) {
    notch->updateNotch(refit, "test");
    EXPECT_EQ(notch->updatingCount(), 0);
  }
  notch->setUpdating(true, "test");
  notch->NSWindow_didChangeScreen(notch->Handle());
  EXPECT_EQ(notch->updatingCount(), 1) << "no refit while the window moves itself";
  notch->setUpdating(false, "test");
  notch->Close();
}

TEST_F(notch_window, dragging_to_the_other_display_stores_its_index) {
  auto notch = notchWindow::create();
  notch->showWithAnimation();
  warpPointer(960, 8);
  ASSERT_TRUE(notch->Canvas1_MouseDown(59, 8));
  notch->Canvas1_MouseDrag(64, 8);
  EXPECT_FALSE(notch->isDragging) << "5 points do not start a drag";
  notch->Canvas1_MouseDrag(59, 30);
  EXPECT_FALSE(notch->isDragging) << "vertical motion never does";
  notch->Canvas1_MouseDrag(65, 8);
  EXPECT_TRUE(notch->isDragging);
  warpPointer(3200, 8);
  notch->Canvas1_MouseDrag(65, 8);
  notch->Canvas1_MouseUp(65, 8);
  EXPECT_FALSE(notch->isDragging);
  EXPECT_EQ(notch->lastX, 0);
  EXPECT_EQ(shell::defaults::wholeNumberFor(shell::keys::kScreenIndex), 1);
  EXPECT_EQ(placeOf(*notch), (base::IntRect{3121, 0, 158, 21}));
  notch->Close();
}

// A busy program reads the drag's first motion only once the pointer has gone
// on, displays away and lower down: the notch comes under the pointer with
// the pressed point under it all the same.
TEST_F(notch_window, a_drag_read_late_keeps_the_pressed_point_under_the_pointer) {
  auto notch = notchWindow::create();
  notch->showWithAnimation();
  warpPointer(931, 8);
  ASSERT_TRUE(notch->Canvas1_MouseDown(30, 8));
  warpPointer(2400, 300);
  notch->Canvas1_MouseDrag(1499, 300);
  ASSERT_TRUE(notch->isDragging);
  EXPECT_EQ(placeOf(*notch), (base::IntRect{2400 - 30, 300 - 8, 117, 16}));
  warpPointer(2600, 100);
  notch->Canvas1_MouseDrag(230, 8);
  EXPECT_EQ(placeOf(*notch), (base::IntRect{2600 - 30, 100 - 8, 117, 16}));
  notch->Canvas1_MouseUp(230, 8);
  EXPECT_EQ(shell::defaults::wholeNumberFor(shell::keys::kScreenIndex), 1);
  EXPECT_EQ(placeOf(*notch), (base::IntRect{3121, 0, 158, 21}));
  notch->Close();
}

TEST_F(notch_window, release_without_a_drag_keeps_the_stored_index) {
  shell::defaults::setInteger(shell::keys::kScreenIndex, 0);
  auto notch = notchWindow::create();
  notch->Canvas1_MouseDown(30, 5);
  notch->Canvas1_MouseUp(30, 5);
  EXPECT_EQ(shell::defaults::wholeNumberFor(shell::keys::kScreenIndex), 0);
  EXPECT_EQ(placeOf(*notch), (base::IntRect{901, 0, 117, 16}));
  notch->Close();
}

TEST_F(notch_window, refits_when_its_display_is_resized_or_removed) {
  shell::defaults::setInteger(shell::keys::kScreenIndex, 1);
  auto notch = notchWindow::create();
  ASSERT_EQ(notch->Left(), 3121);
  // The second display becomes 1920 points and 600 mm wide.
  skelby::test::useDisplayLayout(R"({"displays": [
    {"frame": {"left": 0, "top": 0, "width": 1920, "height": 1200}, "physicalSize": {"width": 600, "height": 375},
     "menuBarHeight": 24, "vendorNumber": 4268, "modelNumber": 41154},
    {"frame": {"left": 1920, "top": 0, "width": 1920, "height": 1200}, "physicalSize": {"width": 600, "height": 375},
     "vendorNumber": 1552, "modelNumber": 44578}]})");
  notch->screensChanged();
  EXPECT_EQ(placeOf(*notch), (base::IntRect{1920 + 901, 0, 117, 16}));
  // Then it goes away: the notch comes back to the main display.
  skelby::test::useDisplayLayout(R"({"displays": [
    {"frame": {"left": 0, "top": 0, "width": 1920, "height": 1200}, "physicalSize": {"width": 600, "height": 375},
     "menuBarHeight": 24, "vendorNumber": 4268, "modelNumber": 41154}]})");
  notch->screensChanged();
  EXPECT_EQ(placeOf(*notch), (base::IntRect{901, 0, 117, 16}));
  EXPECT_EQ(notch->updatingCount(), 0);
  notch->Close();
}

// A display that reports no physical size (0 mm, or none in the layout, as
// some projectors and virtual displays do) gets a notch fitted at 96 dpi, at
// the top of that display: never the window's 600 x 400 design size.
TEST_F(notch_window, display_without_physical_size_is_fitted_at_96_dpi) {
  for (const char* size : {R"("physicalSize": {"width": 0, "height": 0},)", ""}) {
    skelby::test::useDisplayLayout(std::string(R"({"displays": [
      {"frame": {"left": 0, "top": 0, "width": 1920, "height": 1200}, )") + size + R"( "menuBarHeight": 24,
       "vendorNumber": 4268, "modelNumber": 41154}]})");
    auto notch = notchWindow::create();
    EXPECT_EQ(placeOf(*notch), (base::IntRect{890, 0, 139, 18})) << size;
    EXPECT_EQ(notch->updatingCount(), 0);
    notch->Close();
  }
}

TEST_F(notch_window, drawn_notch_is_black_with_transparent_shoulders_and_a_camera) {
  auto notch = notchWindow::create();
  notch->showWithAnimation();
  skelby::test::runLoopFor(std::chrono::milliseconds(300));
  crv::Picture picture(notch->Width(), notch->Height());
  notchWindow::drawNotch(picture.graphics(), crv::kBlack, notch->indent());
  EXPECT_EQ(picture.pixel(58, 15), crv::kBlack) << "bottom centre";
  EXPECT_GT(picture.pixel(0, 12).alpha, 200) << "left of the body at the bottom is clear";
  EXPECT_GT(picture.pixel(116, 12).alpha, 200) << "and right of it";
  EXPECT_LT(picture.pixel(2, 0).alpha, 128) << "the shoulder flares at the top corner";
  EXPECT_LT(picture.pixel(114, 0).alpha, 128);
  notch->Close();
}

// A notch as large as its display costs what its paint needs, never a
// picture of its size: it is painted in bands through one small picture,
// nothing is kept once it is on screen, and its shape (which follows what
// the paint left visible) takes no picture either. It is not drawn again as
// it slides in, and shows all the way.
TEST_F(notch_window, a_display_sized_notch_is_painted_through_a_band_and_keeps_no_picture) {
  shell::defaults::setInteger(shell::keys::kScreenIndex, 1);
  shell::defaults::setDouble(shell::keys::kWidthInMM, 1000);
  shell::defaults::setDouble(shell::keys::kHeightInMM, 1000);
  shell::defaults::standard().setObject(objc::nsString("&h00FF0000"), shell::keys::kColor);
  const long long before = crv::Picture::counts().live;
  auto notch = notchWindow::create();
  ASSERT_EQ(placeOf(*notch), (base::IntRect{1920, 0, 2560, 1440})) << "as large as the second display";
  constexpr long long kWindowSized = 2560LL * 1440, kCamera = 34 * 34;
  const auto shaped = [&] { return shapeRectangles(*notch) > 1; };
  using skelby::test::grabScreen;
  const auto redAt = [](int x, int y) {
    const skelby::test::Pixel p = grabScreen(x, y, 1, 1).at(x, y);
    return p.red > 200 && p.green < 50 && p.blue < 50;
  };
  crv::Picture::resetCounts();
  // On its way in (it slides down by its own height, for some seconds), the
  // notch's lower part is seen at the display's top before its bottom edge
  // has reached its place.
  std::atomic<bool> sliding = true, seenOnTheWay = false;
  std::thread watcher([&] {
    while (sliding && !seenOnTheWay) seenOnTheWay = redAt(2400, 0) && !redAt(2400, 1439);
  });
  notch->showWithAnimation();
  sliding = false;
  watcher.join();
  EXPECT_TRUE(seenOnTheWay) << "shown as it slid in";
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return redAt(3200, 1439) && shaped(); }))
      << "painted down to the display's bottom edge, and shaped as painted";
  EXPECT_LT(crv::Picture::counts().peak - before, kWindowSized / 2) << "no picture of the window's size";
  EXPECT_EQ(crv::Picture::counts().live - before, kCamera) << "nothing kept but the camera picture";

  // One paint more, and its shape.
  crv::Picture::resetCounts();
  notch->Invalidate();
  ASSERT_TRUE(skelby::test::runLoopUntil([] { return crv::Picture::counts().made > 0; }));
  ASSERT_TRUE(skelby::test::runLoopUntil(shaped));
  EXPECT_LT(crv::Picture::counts().made, kWindowSized / 2) << "the bands go through one picture";
  notch->Close();
}

TEST_F(notch_window, press_tints_the_notch_but_not_its_surroundings) {
  // A white notch, so that the tint shows whatever the system's accent colour.
  shell::defaults::standard().setObject(objc::nsString("&h00FFFFFF"), shell::keys::kColor);
  auto notch = notchWindow::create();
  notch->showWithAnimation();
  using skelby::test::Pixel;
  const auto shows = [&](bool (*match)(Pixel)) {
    return skelby::test::runLoopUntil([&] { return match(skelby::test::grabScreen(930, 12, 1, 1).at(930, 12)); });
  };
  const auto white = [](Pixel p) { return p.red > 240 && p.green > 240 && p.blue > 240; };
  ASSERT_TRUE(shows(white));
  notch->Canvas1_MouseDown(30, 5);
  EXPECT_TRUE(shows([](Pixel p) { return p.red < 200 || p.green < 200 || p.blue < 200; }))
      << "the accent colour lies over the notch";
  EXPECT_TRUE(skelby::test::isBlack(skelby::test::grabScreen(901, 15, 1, 1).at(901, 15)))
      << "the clear corner (the empty root behind it) takes no tint";
  notch->Canvas1_MouseUp(30, 5);
  EXPECT_TRUE(shows(white)) << "the tint goes on release";
  notch->Close();
}

TEST_F(notch_window, landing_on_another_display_is_announced) {
  auto listener = std::make_shared<shell::test::RecordingListener>();
  services::tkNotificationCenter::listen(listener, {shell::kNotchChangedScreensMessage});
  auto notch = notchWindow::create();
  notch->setLeft(3000);
  skelby::test::runLoopUntil([&] { return !listener->heard.empty(); });
  ASSERT_FALSE(listener->heard.empty());
  EXPECT_TRUE(listener->heard[0].value1.isNone());
  EXPECT_EQ(placeOf(*notch), (base::IntRect{3121, 0, 158, 21})) << "and refits there";
  notch->Close();
}

// The display stored is the one under the window's centre; dropped with its
// centre over no display, the notch goes back to the main display, even when
// a part of it still lies on another.
TEST_F(notch_window, drop_with_its_centre_on_no_display_stores_the_main_display_and_brings_the_notch_back) {
  const struct {
    const char* where;
    int pointerX, pointerY;
  } drops[] = {
      {"below the main display, right of nothing", 960, 1400},
      {"across the second display's bottom edge, its centre below it", 3200, 1443},
  };
  for (const auto& drop : drops) {
    SCOPED_TRACE(drop.where);
    shell::defaults::setInteger(shell::keys::kScreenIndex, 1);
    auto notch = notchWindow::create();
    notch->showWithAnimation();
    ASSERT_EQ(notch->Left(), 3121);
    warpPointer(3200, 8);
    ASSERT_TRUE(notch->Canvas1_MouseDown(79, 8));
    notch->Canvas1_MouseDrag(90, 8);
    ASSERT_TRUE(notch->isDragging);
    warpPointer(drop.pointerX, drop.pointerY);
    notch->Canvas1_MouseDrag(90, 8);
    notch->Canvas1_MouseUp(90, 8);
    EXPECT_EQ(shell::defaults::wholeNumberFor(shell::keys::kScreenIndex), 0);
    EXPECT_TRUE(skelby::test::runLoopUntil([&] { return notch->Left() == 901 && notch->Top() == 0; }))
        << "left at " << notch->Left() << ", top " << notch->Top();
    EXPECT_EQ(placeOf(*notch), (base::IntRect{901, 0, 117, 16}));
    EXPECT_EQ(notch->updatingCount(), 0);
    notch->Close();
  }
}
