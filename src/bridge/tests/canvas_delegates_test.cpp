// The canvas hooks: a canvas registered for its view receives the forwarded
// calls, any other canvas gets the defaults; installation happens once.

#include "RunAlone.h"
#include "ExtensionTestSupport.h"

#include "bridge/CorvaneCanvasDelegates.h"

#include "DisplayLayoutFixture.h"
#include "RunLoopUntil.h"
#include "ScreenGrab.h"
#include "corvane/Canvas.h"
#include "corvane/Exceptions.h"
#include "objc/Encoding.h"
#include "objc/ns/Color.h"
#include "objc/ns/NotificationCenter.h"
#include "objc/ns/ViewCallbacks.h"
#include "objc/ns/Window.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// Records every forwarded hook as its name and the view handle it arrived with, so tests can check
// both the order of calls and which canvas each was meant for. disableBoundsClipping answers
// noClipping, which tests flip to watch the native answer change.
class RecordingCanvasDelegate : public CorvaneCanvasDelegate {
 public:
  std::vector<std::pair<std::string, objc::Handle>> calls;
  bool noClipping = false;

  // Counts entries with the given name in any position, for tests where other hooks may fire in
  // between.
  int count(const std::string& name) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](auto& c) { return c.first == name; }));
  }
  void gesture_rotate(objc::Handle v, objc::Handle) override { calls.emplace_back("rotate", v); }
  void gesture_magnify(objc::Handle v, objc::Handle) override { calls.emplace_back("magnify", v); }
  void gesture_smartMagnify(objc::Handle v, objc::Handle) override { calls.emplace_back("smartMagnify", v); }
  // Draws nothing and returns true; the screen test below expects no red pixels inside the
  // registered canvas.
  bool drawFocusRingMask(objc::Handle v) override {
    calls.emplace_back("focusRing", v);
    return true;
  }
  bool disableBoundsClipping(objc::Handle v) override {
    calls.emplace_back("clipping", v);
    return noClipping;
  }
  void viewDidChangeEffectiveAppearance(objc::Handle v) override { calls.emplace_back("appearance", v); }
  void viewDidChangeBackingProperties(objc::Handle v) override { calls.emplace_back("backing", v); }
};

// A shown window with two 100 x 80 canvases at x 10 and x 150, so their areas never overlap. Tests
// register a delegate for the first canvas and use the second to see the defaults.
struct CanvasPair {
  std::shared_ptr<crv::Window> window = bridge::test::shownWindow();
  std::shared_ptr<crv::Canvas> registered = window->add<crv::Canvas>(base::IntRect{10, 10, 100, 80});
  std::shared_ptr<crv::Canvas> other = window->add<crv::Canvas>(base::IntRect{150, 10, 100, 80});
};

// The hooks are the methods the bridge installs on the canvas class: the
// test sends them as AppKit would.
void sendEveryHook(id view) {
  // ViewCallbacks sends each selector to the view, so the bridge's installed method runs just as
  // it would when called by the toolkit.
  const ns::ViewCallbacks hooks(view);
  id event = objc::classObject("NSEvent");  // any object stands for the event
  hooks.rotateWithEvent(event);
  hooks.magnifyWithEvent(event);
  hooks.smartMagnifyWithEvent(event);
  // The focus-ring mask is sent between lockFocus and unlockFocus, so its drawing has a focused
  // view to go to.
  hooks.lockFocus();
  hooks.drawFocusRingMask();
  hooks.unlockFocus();
  hooks.viewDidChangeEffectiveAppearance();
  hooks.viewDidChangeBackingProperties();
}

// Sends wantsDefaultClipping to the canvas view. The tests expect the negation of the delegate's
// disableBoundsClipping, or true when no live delegate is registered.
bool wantsDefaultClipping(const crv::Canvas& canvas) { return ns::ViewCallbacks(canvas.native()).wantsDefaultClipping(); }

}  // namespace

TEST(canvas_delegate_bridge, registered_canvas_receives_forwarded_calls_and_others_the_defaults) {
  bridge::test::startedApplication();
  CorvaneCanvasDelegates::init();
  CanvasPair canvases;
  auto delegate = std::make_shared<RecordingCanvasDelegate>();
  CorvaneCanvasDelegates::registerDelegateForCanvas(delegate, canvases.registered.get());

  // The unregistered canvas goes first, so an empty call list afterwards shows that nothing sent
  // to it reached this delegate.
  sendEveryHook(canvases.other->native());
  EXPECT_TRUE(wantsDefaultClipping(*canvases.other));
  EXPECT_TRUE(delegate->calls.empty());

  sendEveryHook(canvases.registered->native());
  std::erase_if(delegate->calls, [](auto& call) { return call.first == "clipping"; });  // asked while drawing
  // The order follows sendEveryHook, and every call must carry the registered canvas's handle
  // rather than the other canvas's.
  const std::vector<std::string> expected{"rotate", "magnify", "smartMagnify", "focusRing", "appearance", "backing"};
  ASSERT_EQ(delegate->calls.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(delegate->calls[i].first, expected[i]);
    EXPECT_EQ(delegate->calls[i].second, canvases.registered->Handle());
  }
}

// A theme change (the desktop's light or dark appearance) tells every canvas
// view that its effective appearance changed, once, before the
// application's own appearance event runs.
TEST(canvas_delegate_bridge, a_theme_change_tells_canvas_views_their_appearance_changed) {
  crv::Application& application = bridge::test::startedApplication();
  CorvaneCanvasDelegates::init();
  CanvasPair canvases;
  auto delegate = std::make_shared<RecordingCanvasDelegate>();
  CorvaneCanvasDelegates::registerDelegateForCanvas(delegate, canvases.registered.get());
  // Set inside the event handler to the number of delegate calls already made when the
  // application's own event runs.
  std::size_t heardBeforeEvent = 0;
  int events = 0;
  application.AppearanceChanged = [&] {
    ++events;
    heardBeforeEvent = delegate->calls.size();
  };
  // Notification posting is synchronous, so both the view notification and the application's
  // handler have run before post returns, and no run loop is needed.
  ns::NotificationCenter::defaultCenter().post("GSThemeDidActivateNotification", nil);
  // Cleared because the handler captures locals by reference and must not run after this test
  // returns.
  application.AppearanceChanged = nullptr;
  EXPECT_EQ(events, 1);
  EXPECT_EQ(delegate->count("appearance"), 1);
  EXPECT_EQ(heardBeforeEvent, 1u) << "the views first";
  EXPECT_EQ(delegate->calls.front().second, canvases.registered->Handle());
}

// The focus-ring mask drawn in red straight into the window, then shown.
void drawFocusRingMaskInRed(const crv::Canvas& canvas, id window) {
  // Sends the hooks directly instead of waiting for a display pass; the red colour set first is
  // what a default mask fills with.
  const ns::ViewCallbacks view(canvas.native());
  view.lockFocus();
  ns::Color::red().set();
  view.drawFocusRingMask();  // the installed hook
  view.unlockFocus();
  // Flushing pushes the window's buffer to the screen so that grabScreen sees the drawing.
  ns::Window(window).flushWindow();
}

// Thresholds rather than exact values absorb small colour differences in the screen grab.
bool isRed(skelby::test::Pixel p) { return p.red > 200 && p.green < 60 && p.blue < 60; }

TEST(canvas_delegate_bridge, unregistered_focus_ring_mask_is_the_whole_bounds_and_a_delegate_draws_its_own) {
  bridge::test::startedApplication();
  CorvaneCanvasDelegates::init();
  CanvasPair canvases;  // window content at (200, 200); canvases at x 10 and 150 within it, 100 x 80
  auto delegate = std::make_shared<RecordingCanvasDelegate>();
  CorvaneCanvasDelegates::registerDelegateForCanvas(delegate, canvases.registered.get());
  // Gives the window time to appear before anything is drawn over it.
  skelby::test::runLoopFor(200ms);

  drawFocusRingMaskInRed(*canvases.other, canvases.window->native());
  drawFocusRingMaskInRed(*canvases.registered, canvases.window->native());
  const auto screen = skelby::test::grabScreen(200, 200, 400, 300);
  // Each check samples an 80 x 60 block inset 10 points from a canvas corner. For the other canvas
  // that is 200 + 150 + 10 = 360 across and 200 + 10 + 10 = 220 down, and all 4800 pixels must be
  // red.
  EXPECT_EQ(screen.count(200 + 150 + 10, 200 + 10 + 10, 80, 60, isRed), 80 * 60);  // the other canvas, inside
  EXPECT_EQ(screen.count(200 + 10 + 10, 200 + 10 + 10, 80, 60, isRed), 0);         // the registered one
  EXPECT_EQ(delegate->count("focusRing"), 1);
}

// The delegate's field is flipped after registration, so the answer is read from the delegate on
// each call rather than taken once at registration.
TEST(canvas_delegate_bridge, default_clipping_answers_the_negation_of_the_delegate) {
  bridge::test::startedApplication();
  CorvaneCanvasDelegates::init();
  CanvasPair canvases;
  auto delegate = std::make_shared<RecordingCanvasDelegate>();
  CorvaneCanvasDelegates::registerDelegateForCanvas(delegate, canvases.registered.get());
  EXPECT_TRUE(wantsDefaultClipping(*canvases.registered));
  delegate->noClipping = true;
  EXPECT_FALSE(wantsDefaultClipping(*canvases.registered));
}

TEST(canvas_delegate_bridge, drawing_the_window_asks_the_registered_delegate_about_clipping) {
  bridge::test::startedApplication();
  CorvaneCanvasDelegates::init();
  CanvasPair canvases;
  auto delegate = std::make_shared<RecordingCanvasDelegate>();
  CorvaneCanvasDelegates::registerDelegateForCanvas(delegate, canvases.registered.get());
  // Invalidating forces a redraw, and the bridge asks the delegate about clipping during it.
  // runLoopUntil pumps the loop until the first such call or until it gives up.
  canvases.window->Invalidate();
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return delegate->count("clipping") > 0; }));
}

// Three registry cases on one canvas: a delegate that has since been destroyed, a second
// registration replacing the first, and removal, where a second removal throws.
TEST(canvas_delegate_bridge, dead_replaced_and_removed_registrations) {
  bridge::test::startedApplication();
  CorvaneCanvasDelegates::init();
  CanvasPair canvases;
  {
    // Owned only inside this block; the check after it shows that the registry does not keep the
    // delegate alive.
    auto gone = std::make_shared<RecordingCanvasDelegate>();
    gone->noClipping = true;
    CorvaneCanvasDelegates::registerDelegateForCanvas(gone, canvases.registered.get());
  }
  EXPECT_TRUE(wantsDefaultClipping(*canvases.registered));  // a dead delegate counts as none

  auto first = std::make_shared<RecordingCanvasDelegate>();
  auto second = std::make_shared<RecordingCanvasDelegate>();
  CorvaneCanvasDelegates::registerDelegateForCanvas(first, canvases.registered.get());
  // Registering again for the same canvas replaces the earlier delegate, so only the second one
  // hears the next hook.
  CorvaneCanvasDelegates::registerDelegateForCanvas(second, canvases.registered.get());
  ns::ViewCallbacks(canvases.registered->native()).viewDidChangeBackingProperties();
  EXPECT_TRUE(first->calls.empty());
  EXPECT_EQ(second->count("backing"), 1);

  CorvaneCanvasDelegates::unregisterCanvas(canvases.registered.get());
  ns::ViewCallbacks(canvases.registered->native()).viewDidChangeBackingProperties();
  // Still 1: after removal the hook takes the default path and reaches no delegate.
  EXPECT_EQ(second->count("backing"), 1);
  // Removing a canvas that has no registration throws KeyNotFoundException.
  EXPECT_THROW(CorvaneCanvasDelegates::unregisterCanvas(canvases.registered.get()), crv::KeyNotFoundException);
}

TEST(canvas_delegate_bridge, failing_delegate_is_reported_and_clipping_answers_no) {
  // Its clipping answer throws, to see what the bridge does when an exception escapes a delegate.
  class FailingDelegate : public RecordingCanvasDelegate {
    bool disableBoundsClipping(objc::Handle) override { throw std::runtime_error("clipping failed"); }
  };
  bridge::test::startedApplication();
  CorvaneCanvasDelegates::init();
  CanvasPair canvases;
  auto delegate = std::make_shared<FailingDelegate>();
  CorvaneCanvasDelegates::registerDelegateForCanvas(delegate, canvases.registered.get());
  int reported = 0;
  // The handler counts each report it receives and returns true.
  bridge::test::startedApplication().UnhandledException = [&](const std::exception_ptr&) { return ++reported > 0; };
  // With the delegate failing, the installed method reports the exception once and answers false,
  // not the true an unregistered canvas gets.
  EXPECT_FALSE(wantsDefaultClipping(*canvases.registered));
  EXPECT_EQ(reported, 1);
  bridge::test::startedApplication().UnhandledException = nullptr;
}

// The test must see the class before init has installed anything, so it reruns alone when an
// earlier test in this process has already installed the hooks.
TEST(canvas_delegate_bridge_install, registration_needs_init_and_init_runs_once) {
  if (CorvaneCanvasDelegates::CrvCanvasClass() != Nil) {
    return skelby::test::runCurrentTestAlone("registration before the canvas hooks are installed");
  }
  CanvasPair canvases;
  auto delegate = std::make_shared<RecordingCanvasDelegate>();
  // Before init, both registry calls throw NilObjectException instead of recording anything.
  EXPECT_THROW(CorvaneCanvasDelegates::registerDelegateForCanvas(delegate, canvases.registered.get()),
               crv::NilObjectException);
  EXPECT_THROW(CorvaneCanvasDelegates::unregisterCanvas(canvases.registered.get()), crv::NilObjectException);

  bridge::test::startedApplication();
  CorvaneCanvasDelegates::init();
  CorvaneCanvasDelegates::registerDelegateForCanvas(delegate, canvases.registered.get());
  // The implementation installed by the first init; calling startedApplication and init again must
  // leave the same one in place.
  const IMP installed = class_getMethodImplementation(CorvaneCanvasDelegates::CrvCanvasClass(), objc::sel("wantsDefaultClipping"));
  bridge::test::startedApplication();
  CorvaneCanvasDelegates::init();
  EXPECT_EQ(class_getMethodImplementation(CorvaneCanvasDelegates::CrvCanvasClass(), objc::sel("wantsDefaultClipping")),
            installed);
  ns::ViewCallbacks(canvases.registered->native()).viewDidChangeEffectiveAppearance();
  EXPECT_EQ(delegate->count("appearance"), 1);  // the registry survived

  // With a null canvas, registering throws, while unregistering only writes one diagnostic line
  // and returns.
  EXPECT_THROW(CorvaneCanvasDelegates::registerDelegateForCanvas(delegate, nullptr), crv::NilObjectException);
  bridge::test::CapturedDiagnostics diagnostics;
  CorvaneCanvasDelegates::unregisterCanvas(nullptr);
  ASSERT_EQ(diagnostics.lines().size(), 1u);
  EXPECT_EQ(diagnostics.lines()[0],
            "CorvaneCanvasDelegates.unregisterCanvas trying to unregister a canvas that's already been closed");
}

// Callers marshal arguments from the type encoding an installed method declares.
// wantsDefaultClipping is therefore compared with NSView's own declaration rather than with a
// fixed string.
TEST(canvas_delegate_bridge_install, hooks_carry_the_types_gnustep_declares) {
  bridge::test::startedApplication();
  CorvaneCanvasDelegates::init();
  Class canvas = CorvaneCanvasDelegates::CrvCanvasClass();
  EXPECT_EQ(objc::declaredTypes(canvas, "wantsDefaultClipping"),
            objc::declaredTypes(objc::classNamed("NSView"), "wantsDefaultClipping"));
  for (const char* selector : {"rotateWithEvent:", "magnifyWithEvent:", "smartMagnifyWithEvent:"}) {
    EXPECT_EQ(objc::declaredTypes(canvas, selector), "v@:@") << selector;
  }
  EXPECT_EQ(objc::declaredTypes(canvas, "drawFocusRingMask"), "v@:");
  EXPECT_EQ(objc::declaredTypes(canvas, "viewDidChangeBackingProperties"), "v@:");
}

namespace {
// Uses the fixture's display layout; the test below relies on the second display having twice the
// scale of the first.
class canvas_delegate_bridge_displays : public skelby::test::DisplayLayoutTest {};
}  // namespace

TEST_F(canvas_delegate_bridge_displays, moving_to_a_display_of_another_scale_changes_backing_properties) {
  bridge::test::startedApplication();
  CorvaneCanvasDelegates::init();
  CanvasPair canvases;
  auto delegate = std::make_shared<RecordingCanvasDelegate>();
  CorvaneCanvasDelegates::registerDelegateForCanvas(delegate, canvases.registered.get());
  skelby::test::runLoopFor(200ms);

  canvases.window->setLeft(2400);  // display 2 has twice the scale of display 1
  // The backing-properties hook arrives some time after the move, so the loop is pumped until it
  // does. A further 200 ms then lets any duplicate call show up.
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return delegate->count("backing") > 0; }));
  skelby::test::runLoopFor(200ms);
  EXPECT_EQ(delegate->count("backing"), 1);
  EXPECT_EQ(delegate->calls.back().second, canvases.registered->Handle());
}
