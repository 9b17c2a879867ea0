// NSScreen answering from the display layout, on a live X server.
#include "DisplayLayoutFixture.h"
#include "NotificationCounter.h"
#include "RunLoop.h"
#include "macos/Displays.h"
#include "objc/Geometry.h"
#include "objc/Ref.h"
#include "objc/Strings.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <fstream>

namespace macos {
namespace {

using objc::NSRect;
using objc::send;

id nsScreens() { return send(objc::classObject("NSScreen"), "screens"); }
id screenAt(unsigned long index) { return send<id, unsigned long>(nsScreens(), "objectAtIndex:", index); }
unsigned long screenCount() { return send<unsigned long>(nsScreens(), "count"); }

double rootHeight() {
  ::Display* x = XOpenDisplay(nullptr);
  const double height = DisplayHeight(x, DefaultScreen(x));
  XCloseDisplay(x);
  return height;
}

id description(id screen, const char* key) {
  return send<id, id>(send(screen, "deviceDescription"), "objectForKey:", objc::nsString(key));
}

class ns_screen : public skelby::test::DisplayLayoutTest {
 protected:
  void SetUp() override {
    send(objc::classObject("NSApplication"), "sharedApplication");
    DisplayLayoutTest::SetUp();
  }
  objc::AutoreleasePool pool_;
};

TEST_F(ns_screen, lists_the_main_display_first_with_frames_in_root_coordinates) {
  ASSERT_EQ(screenCount(), 2u);
  const double root = rootHeight();
  EXPECT_EQ(send<NSRect>(screenAt(0), "frame"), objc::makeRect(0, root - 1200, 1920, 1200));
  EXPECT_EQ(send<NSRect>(screenAt(1), "frame"), objc::makeRect(1920, root - 1440, 2560, 1440));
  EXPECT_EQ(send<NSRect>(screenAt(0), "visibleFrame"), objc::makeRect(0, root - 1200, 1920, 1176))
      << "the menu bar is not usable";
  EXPECT_EQ(send<NSRect>(screenAt(1), "visibleFrame"), send<NSRect>(screenAt(1), "frame"));
  EXPECT_EQ(send(objc::classObject("NSScreen"), "mainScreen"), screenAt(0));
}

TEST_F(ns_screen, describes_each_display_by_number_and_point_size) {
  EXPECT_EQ(send<unsigned long>(description(screenAt(0), "NSScreenNumber"), "unsignedIntegerValue"), 1u);
  EXPECT_EQ(send<unsigned long>(description(screenAt(1), "NSScreenNumber"), "unsignedIntegerValue"), 2u);
  EXPECT_EQ(send<objc::NSSize>(description(screenAt(1), "NSDeviceSize"), "sizeValue"), (objc::NSSize{2560, 1440}));
  EXPECT_EQ(send<double>(screenAt(0), "backingScaleFactor"), 1);
  EXPECT_EQ(send<double>(screenAt(1), "backingScaleFactor"), 2);
}

TEST_F(ns_screen, keeps_the_same_objects_while_the_layout_is_unchanged) {
  id first = screenAt(0), second = screenAt(1);
  EXPECT_NE(first, second);
  EXPECT_FALSE((send<BOOL, id>(first, "isEqual:", second)));
  EXPECT_FALSE(refreshDisplays());
  EXPECT_EQ(screenAt(0), first);
  EXPECT_EQ(screenAt(1), second);
}

TEST_F(ns_screen, leaves_optional_selectors_out_unless_declared) {
  for (const char* selector : {"localizedName", "safeAreaInsets", "auxiliaryTopLeftArea", "auxiliaryTopRightArea"}) {
    EXPECT_FALSE(objc::respondsTo(screenAt(0), selector)) << selector;
  }
  skelby::test::useDisplayLayout(skelby::test::kNotchedLaptopLayout);
  ASSERT_EQ(screenCount(), 1u);
  id notched = screenAt(0);
  for (const char* selector : {"localizedName", "safeAreaInsets", "auxiliaryTopLeftArea", "auxiliaryTopRightArea"}) {
    EXPECT_TRUE(objc::respondsTo(notched, selector)) << selector;
  }
  EXPECT_EQ(objc::toString(send(notched, "localizedName")), "Built-in Notched Display");
  EXPECT_EQ(send<objc::NSEdgeInsets>(notched, "safeAreaInsets"), (objc::NSEdgeInsets{32, 0, 0, 0}));
  const double root = rootHeight();
  EXPECT_EQ(send<NSRect>(notched, "auxiliaryTopLeftArea"), objc::makeRect(0, root - 32, 662, 32));
  EXPECT_EQ(send<NSRect>(notched, "auxiliaryTopRightArea"), objc::makeRect(850, root - 32, 662, 32));
}

TEST_F(ns_screen, posts_screen_parameter_changes_when_the_layout_file_changes) {
  skelby::test::NotificationCounter changes("NSApplicationDidChangeScreenParametersNotification");
  id oldSecond = screenAt(1);
  objc::Ref keptFirst = objc::Ref::retain(screenAt(0));

  skelby::test::writeDisplayLayout(R"({"displays": [
    {"frame": {"left": 0, "top": 0, "width": 1920, "height": 1200},
     "backingScaleFactor": 1, "physicalSize": {"width": 600, "height": 375}, "menuBarHeight": 24,
     "vendorNumber": 4268, "modelNumber": 41154, "serialNumber": 808534604, "builtIn": false},
    {"frame": {"left": 1920, "top": 0, "width": 1280, "height": 800}}]})");
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return changes.count() > 0; })) << "no notification from the watcher";
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(screenAt(0), keptFirst.get()) << "an unchanged display keeps its screen object";
  EXPECT_NE(screenAt(1), oldSecond);
  EXPECT_EQ(send<NSRect>(screenAt(1), "frame").size, (objc::NSSize{1280, 800}));

  // A broken edit keeps the displays as they were and posts nothing.
  skelby::test::writeDisplayLayout("{\"displays\": [");
  skelby::test::runLoopFor(std::chrono::milliseconds(800));
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(screenCount(), 2u);
}

}  // namespace
}  // namespace macos

namespace macos {
namespace {

// Publishes a desktop work area on the root for the length of a test.
class PublishedWorkArea {
 public:
  PublishedWorkArea(long left, long top, long width, long height) : x_(XOpenDisplay(nullptr)) {
    const long area[4] = {left, top, width, height};
    XChangeProperty(x_, DefaultRootWindow(x_), XInternAtom(x_, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(area), 4);
    XSync(x_, False);
  }
  PublishedWorkArea(const PublishedWorkArea&) = delete;
  PublishedWorkArea& operator=(const PublishedWorkArea&) = delete;
  ~PublishedWorkArea() {
    XDeleteProperty(x_, DefaultRootWindow(x_), XInternAtom(x_, "_NET_WORKAREA", False));
    XCloseDisplay(x_);
  }

 private:
  ::Display* x_;
};

TEST(x_displays, come_from_the_x_server_without_a_layout_file) {
  ::unsetenv(kDisplayLayoutVariable);
  objc::AutoreleasePool pool;
  send(objc::classObject("NSApplication"), "sharedApplication");
  installDisplayServices();
  const DisplayLayout& layout = currentDisplayLayout();
  ASSERT_FALSE(layout.displays.empty());
  EXPECT_TRUE(layout.displays.front().main);
  EXPECT_EQ(layout.rootHeight, rootHeight());
  for (const DisplayInfo& d : layout.displays) {
    EXPECT_NE(d.id, 0u);
    EXPECT_LE(d.frame.maxX(), layout.rootWidth);
    EXPECT_LE(d.frame.maxY(), layout.rootHeight);
    EXPECT_EQ(d.menuBarHeight, 0) << "an X desktop's panels show in its work area instead";
  }
  ASSERT_EQ(screenCount(), layout.displays.size());
  EXPECT_EQ(send<unsigned long>(description(screenAt(0), "NSScreenNumber"), "unsignedIntegerValue"),
            layout.displays.front().id);
}

TEST(x_displays, follow_the_desktop_work_area) {
  ::unsetenv(kDisplayLayoutVariable);
  objc::AutoreleasePool pool;
  send(objc::classObject("NSApplication"), "sharedApplication");
  installDisplayServices();
  skelby::test::NotificationCounter workAreaChanges("NSApplicationDidChangeScreenParametersNotification");
  const base::DoubleRect whole = currentDisplayLayout().displays.front().frame;
  {
    PublishedWorkArea panel(long(whole.x()), long(whole.y()) + 30, long(whole.width()), long(whole.height()) - 30);
    ASSERT_TRUE(skelby::test::runLoopUntil([&] { return workAreaChanges.count() > 0; })) << "the work area change went unseen";
    const NSRect visible = send<NSRect>(screenAt(0), "visibleFrame");
    const NSRect frame = send<NSRect>(screenAt(0), "frame");
    EXPECT_EQ(visible.size.height, frame.size.height - 30);
    EXPECT_EQ(visible.origin.y, frame.origin.y) << "a panel at the top takes from the top";
  }
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return workAreaChanges.count() > 1; }));
  EXPECT_EQ(send<NSRect>(screenAt(0), "visibleFrame"), send<NSRect>(screenAt(0), "frame"));
}

}  // namespace
}  // namespace macos
