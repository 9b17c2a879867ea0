// NSScreen answering from the display layout, on a live X server.
#include "RunAlone.h"
#include "DisplayLayoutFixture.h"
#include "FileContents.h"
#include "NotificationCounter.h"
#include "RunLoopUntil.h"
#include "macos/Displays.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/Application.h"
#include "objc/ns/Screen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace macos {
namespace {

// Index 0 of the screens array is expected to be the main display, so screenAt(0) stands for it
// throughout.
ns::Screen screenAt(unsigned long index) { return ns::Screen(ns::Screen::screens().objectAt(index)); }
unsigned long screenCount() { return ns::Screen::screens().count(); }

// Opens a connection of its own to read the height of the X root window in pixels. Expected frames
// are flipped against it: a display at top 0 that is 1200 high, on a 1440-high root, gets y = 1440
// - 1200 = 240.
double rootHeight() {
  ::Display* x = XOpenDisplay(nullptr);
  const double height = DisplayHeight(x, DefaultScreen(x));
  XCloseDisplay(x);
  return height;
}

class ns_screen : public skelby::test::DisplayLayoutTest {
 protected:
  // The shared application exists before the fixture sets up the layout, so every screen query
  // below runs with it in place.
  void SetUp() override {
    ns::Application::shared();
    DisplayLayoutTest::SetUp();
  }
  // Lives for the whole test and is drained only after it, so objects returned by the screens
  // array stay valid between calls.
  objc::AutoreleasePool pool_;
};

TEST_F(ns_screen, lists_the_main_display_first_with_frames_in_root_coordinates) {
  ASSERT_EQ(screenCount(), 2u);
  const double root = rootHeight();
  EXPECT_EQ(screenAt(0).frame(), base::DoubleRect(0, root - 1200, 1920, 1200));
  EXPECT_EQ(screenAt(1).frame(), base::DoubleRect(1920, root - 1440, 2560, 1440));
  // The 24-point menu bar is taken from the top. Height drops from 1200 to 1176 while origin y
  // stays the same, because y counts from the bottom.
  EXPECT_EQ(screenAt(0).visibleFrame(), base::DoubleRect(0, root - 1200, 1920, 1176)) << "the menu bar is not usable";
  EXPECT_EQ(screenAt(1).visibleFrame(), screenAt(1).frame());
  EXPECT_EQ(ns::Screen::mainScreen().get(), screenAt(0).get());
}

TEST_F(ns_screen, describes_each_display_by_number_and_point_size) {
  EXPECT_EQ(screenAt(0).displayID(), 1u);
  EXPECT_EQ(screenAt(1).displayID(), 2u);
  // The second display reports 2560x1440 as its size, with a backing scale of 2.
  EXPECT_EQ(screenAt(1).deviceSize(), (base::DoubleSize{2560, 1440}));
  EXPECT_EQ(screenAt(0).backingScaleFactor(), 1);
  EXPECT_EQ(screenAt(1).backingScaleFactor(), 2);
}

TEST_F(ns_screen, keeps_the_same_objects_while_the_layout_is_unchanged) {
  id first = screenAt(0).get(), second = screenAt(1).get();
  EXPECT_NE(first, second);
  EXPECT_FALSE(ns::Screen(first).isEqual(second));
  // refreshDisplays answers false when the layout has not changed, and in that case the cached
  // screen objects must be returned again.
  EXPECT_FALSE(refreshDisplays());
  EXPECT_EQ(screenAt(0).get(), first);
  EXPECT_EQ(screenAt(1).get(), second);
}

// In the default layout none of these selectors answer. Only the notched laptop layout declares
// them.
TEST_F(ns_screen, leaves_optional_selectors_out_unless_declared) {
  for (const char* selector : {"localizedName", "safeAreaInsets", "auxiliaryTopLeftArea", "auxiliaryTopRightArea"}) {
    EXPECT_FALSE(screenAt(0).respondsTo(selector)) << selector;
  }
  skelby::test::useDisplayLayout(skelby::test::kNotchedLaptopLayout);
  ASSERT_EQ(screenCount(), 1u);
  const ns::Screen notched = screenAt(0);
  for (const char* selector : {"localizedName", "safeAreaInsets", "auxiliaryTopLeftArea", "auxiliaryTopRightArea"}) {
    EXPECT_TRUE(notched.respondsTo(selector)) << selector;
  }
  EXPECT_EQ(notched.localizedName(), "Built-in Notched Display");
  // The top inset of 32 is the menu-bar strip. The two auxiliary areas sit inside it, at x 0–662
  // and 850–1512, leaving 662–850 covered by neither.
  EXPECT_EQ(notched.safeAreaInsets(), (base::DoubleEdgeInsets{32, 0, 0, 0}));
  const double root = rootHeight();
  EXPECT_EQ(notched.auxiliaryTopLeftArea(), base::DoubleRect(0, root - 32, 662, 32));
  EXPECT_EQ(notched.auxiliaryTopRightArea(), base::DoubleRect(850, root - 32, 662, 32));
}

TEST_F(ns_screen, posts_screen_parameter_changes_when_the_layout_file_changes) {
  skelby::test::NotificationCounter changes("NSApplicationDidChangeScreenParametersNotification");
  id oldSecond = screenAt(1).get();
  // Retained so the pointer comparison below stays meaningful: if it were freed, a new screen
  // object could reuse its address.
  objc::Ref keptFirst = objc::Ref::retain(screenAt(0).get());

  // The first display is unchanged, and only the second becomes 1280x800.
  skelby::test::writeDisplayLayout(R"({"displays": [
    {"frame": {"left": 0, "top": 0, "width": 1920, "height": 1200},
     "backingScaleFactor": 1, "physicalSize": {"width": 600, "height": 375}, "menuBarHeight": 24,
     "vendorNumber": 4268, "modelNumber": 41154, "serialNumber": 808534604, "builtIn": false},
    {"frame": {"left": 1920, "top": 0, "width": 1280, "height": 800}}]})");
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return changes.count() > 0; })) << "no notification from the watcher";
  // One rewrite of the file posts exactly one notification.
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(screenAt(0).get(), keptFirst.get()) << "an unchanged display keeps its screen object";
  EXPECT_NE(screenAt(1).get(), oldSecond);
  EXPECT_EQ(screenAt(1).frame().size, (base::DoubleSize{1280, 800}));

  // Edited in place to the same length at once: on a disk that keeps whole
  // seconds the file keeps its times, and the edit counts all the same.
  const std::filesystem::path layout = std::getenv(kDisplayLayoutVariable);
  std::string edited = skelby::test::contentOf(layout);
  const std::string second = R"("width": 1280, "height": 800)";
  // rfind edits the second display's size. "1024"/"768" has the same length as "1280"/"800", so
  // the file keeps its size, and possibly its times, and only its content can reveal the edit.
  edited.replace(edited.rfind(second), second.size(), R"("width": 1024, "height": 768)");
  std::ofstream(layout, std::ios::binary | std::ios::trunc) << edited;
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return changes.count() > 1; })) << "the edit in place was missed";
  EXPECT_EQ(screenAt(1).frame().size, (base::DoubleSize{1024, 768}));

  // A broken edit keeps the displays as they were and posts nothing.
  skelby::test::writeDisplayLayout("{\"displays\": [");
  // Gives the watcher time to react. The broken JSON must leave the count at 2 and both displays
  // in place.
  skelby::test::runLoopFor(std::chrono::milliseconds(800));
  EXPECT_EQ(changes.count(), 2);
  EXPECT_EQ(screenCount(), 2u);
}

}  // namespace
}  // namespace macos

namespace macos {
namespace {

// Publishes a desktop work area on the root for the length of a test.
class PublishedWorkArea {
 public:
  // Format 32 property data is passed to Xlib as longs, hence the long array. XSync makes sure the
  // server holds the property before the test waits for the change.
  PublishedWorkArea(long left, long top, long width, long height) : x_(XOpenDisplay(nullptr)) {
    const long area[4] = {left, top, width, height};
    XChangeProperty(x_, DefaultRootWindow(x_), XInternAtom(x_, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(area), 4);
    XSync(x_, False);
  }
  PublishedWorkArea(const PublishedWorkArea&) = delete;
  PublishedWorkArea& operator=(const PublishedWorkArea&) = delete;
  // Deleting the property is a second change of the work area, which the test waits for after this
  // object leaves scope.
  ~PublishedWorkArea() {
    XDeleteProperty(x_, DefaultRootWindow(x_), XInternAtom(x_, "_NET_WORKAREA", False));
    XCloseDisplay(x_);
  }

 private:
  ::Display* x_;
};

TEST(x_displays, come_from_the_x_server_without_a_layout_file) {
  // Display services installed by an earlier case stay for the process.
  if (!skelby::test::firstCaseOfProcess()) return skelby::test::runCurrentTestAlone("display services never installed");
  ::unsetenv(kDisplayLayoutVariable);
  objc::AutoreleasePool pool;
  ns::Application::shared();
  installDisplayServices();
  const DisplayLayout& layout = currentDisplayLayout();
  ASSERT_FALSE(layout.displays.empty());
  EXPECT_TRUE(layout.displays.front().main);
  EXPECT_EQ(layout.rootHeight, rootHeight());
  for (const DisplayInfo& d : layout.displays) {
    EXPECT_NE(d.id, 0u);
    EXPECT_LE(d.frame.maxX(), layout.rootWidth);
    EXPECT_LE(d.frame.maxY(), layout.rootHeight);
    // Panels on an X desktop are reported through _NET_WORKAREA, not as a menu bar, so every
    // display's menu bar height is expected to be 0.
    EXPECT_EQ(d.menuBarHeight, 0) << "an X desktop's panels show in its work area instead";
  }
  ASSERT_EQ(screenCount(), layout.displays.size());
  EXPECT_EQ(screenAt(0).displayID(), layout.displays.front().id);
}

TEST(x_displays, follow_the_desktop_work_area) {
  // Display services installed by an earlier case stay for the process.
  if (!skelby::test::firstCaseOfProcess()) return skelby::test::runCurrentTestAlone("display services never installed");
  ::unsetenv(kDisplayLayoutVariable);
  objc::AutoreleasePool pool;
  ns::Application::shared();
  installDisplayServices();
  skelby::test::NotificationCounter workAreaChanges("NSApplicationDidChangeScreenParametersNotification");
  const base::DoubleRect whole = currentDisplayLayout().displays.front().frame;
  {
    // A 30-pixel panel along the top: the area starts 30 lower and is 30 shorter. For example, a
    // 1080-high frame gets a 1050-high visible frame.
    PublishedWorkArea panel(long(whole.x()), long(whole.y()) + 30, long(whole.width()), long(whole.height()) - 30);
    ASSERT_TRUE(skelby::test::runLoopUntil([&] { return workAreaChanges.count() > 0; })) << "the work area change went unseen";
    const base::DoubleRect visible = screenAt(0).visibleFrame();
    const base::DoubleRect frame = screenAt(0).frame();
    EXPECT_EQ(visible.size.height, frame.size.height - 30);
    // With y counted from the bottom, losing the top strip shortens the height and leaves the
    // origin where it was.
    EXPECT_EQ(visible.origin.y, frame.origin.y) << "a panel at the top takes from the top";
  }
  // The property removed by the destructor is a second notification, after which the visible frame
  // returns to the whole frame.
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return workAreaChanges.count() > 1; }));
  EXPECT_EQ(screenAt(0).visibleFrame(), screenAt(0).frame());
}

}  // namespace
}  // namespace macos
