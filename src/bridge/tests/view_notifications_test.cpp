// The view-notification control: notifications of observed objects arrive as
// its event, once at every control observing the posting object; after Close
// none reaches it, and its observer is gone from the notification centre
// before it is released.

#include "RunAlone.h"
#include "ExtensionTestSupport.h"

#include "bridge/NSViewNotificationsHandler.h"

#include "RunLoopUntil.h"
#include "corvane/Exceptions.h"
#include "corvane/TextArea.h"
#include "objc/NativeGeometry.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/NotificationCenter.h"
#include "objc/ns/TextView.h"

#include <gtest/gtest.h>

namespace {

// One raised event as the recording handler received it. `object` is compared against
// `objc::handleOf` of the observed object, and `notification` is the handle of the notification
// itself.
struct Arrival {
  std::string name;
  objc::Handle object;
  objc::Handle notification;
};

// Posts through the default centre with no user info. The tests check arrivals straight after this
// returns without running the run loop, so delivery to the control's event is expected to happen
// within the post.
void post(const char* name, id object) { ns::NotificationCenter::defaultCenter().post(name, object); }

// Places the control as a non-visual member of `window` and sets its event to append every arrival
// to `arrivals`. The lambda holds `arrivals` by reference, so the vector must outlive anything the
// control can still raise; each test that uses this helper closes the control, directly or through
// its window, before its vector goes out of scope.
std::shared_ptr<NSViewNotificationsHandler> recordingHandler(crv::Window& window, std::vector<Arrival>& arrivals) {
  auto handler = crv::placeNonVisual<NSViewNotificationsHandler>(window);
  handler->notificationArrived = [&arrivals](const std::string& name, objc::Handle object, objc::Handle notification) {
    arrivals.push_back({name, object, notification});
  };
  return handler;
}

}  // namespace

TEST(view_notification_control, scrolling_a_text_area_raises_bounds_changes_of_its_clip_view) {
  auto window = bridge::test::shownWindow({100, 100, 300, 200});
  auto area = window->add<crv::TextArea>(base::IntRect{0, 0, 300, 200});
  std::string text;
  // Two hundred lines make the text far taller than the area's 200-pixel height, so scrolling has
  // somewhere to go.
  for (int line = 0; line < 200; ++line) text += "line " + std::to_string(line) + "\n";
  area->setText(text);
  std::vector<Arrival> arrivals;
  auto handler = recordingHandler(*window, arrivals);
  // The clip view posts bounds changes only when asked to; without this no notification would ever
  // reach the control.
  ns::View(area->clipView()).setPostsBoundsChangedNotifications(true);
  handler->addNotificationForObject("NSViewBoundsDidChangeNotification", objc::handleOf(area->clipView()));

  // Scrolling to an empty range at the last character moves the clip view's bounds. A scroll may
  // post more than one change, so the test checks only the first arrival and that there is at
  // least one.
  ns::TextView(area->textView()).scrollRangeToVisible(objc::NSRange{text.size() - 1, 0});
  ASSERT_FALSE(arrivals.empty());
  EXPECT_EQ(arrivals[0].name, "NSViewBoundsDidChangeNotification");
  EXPECT_EQ(arrivals[0].object, objc::handleOf(area->clipView()));
  // A non-zero handle shows the event carries the posted notification as well as its object.
  EXPECT_NE(arrivals[0].notification, 0u);
  handler->Close();
}

TEST(view_notification_control, one_object_under_two_names_and_other_objects_ignored) {
  auto window = bridge::test::shownWindow();
  std::vector<Arrival> arrivals;
  auto handler = recordingHandler(*window, arrivals);
  id observed = objc::nsString("observed");
  id other = objc::nsString("other");
  handler->addNotificationForObject("FirstName", objc::handleOf(observed));
  handler->addNotificationForObject("SecondName", objc::handleOf(observed));

  post("FirstName", observed);
  post("SecondName", observed);
  // Same name as an observed subscription but a different object: filtering is by object and name
  // together, so exactly two arrivals remain, in posting order.
  post("FirstName", other);
  ASSERT_EQ(arrivals.size(), 2u);
  EXPECT_EQ(arrivals[0].name, "FirstName");
  EXPECT_EQ(arrivals[1].name, "SecondName");
  handler->Close();
}

// Two controls observing one object each hear each of its notifications
// once, under whatever names each subscribed to.
TEST(view_notification_control, every_control_observing_an_object_hears_it_once) {
  auto window = bridge::test::shownWindow();
  std::vector<Arrival> first, second;
  auto one = recordingHandler(*window, first);
  auto other = recordingHandler(*window, second);
  id observed = objc::nsString("observed");
  one->addNotificationForObject("SharedName", objc::handleOf(observed));
  other->addNotificationForObject("SharedName", objc::handleOf(observed));
  other->addNotificationForObject("OwnName", objc::handleOf(observed));

  post("SharedName", observed);
  post("OwnName", observed);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].name, "SharedName");
  EXPECT_EQ(first[0].object, objc::handleOf(observed));
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].name, "SharedName");
  EXPECT_EQ(second[1].name, "OwnName");

  one->Close();
  // With `one` closed, only `other` hears this post: `first` stays at one arrival and `second`
  // grows from two to three.
  post("SharedName", observed);
  EXPECT_EQ(first.size(), 1u);
  EXPECT_EQ(second.size(), 3u);
  other->Close();
}

TEST(view_notification_control, survives_a_notification_after_close) {
  auto window = bridge::test::shownWindow();
  std::vector<Arrival> arrivals;
  auto handler = recordingHandler(*window, arrivals);
  id observed = objc::nsString("observed");
  handler->addNotificationForObject("SomeName", objc::handleOf(observed));
  // An extra reference keeps the observer alive past Close so its retain count can still be read.
  objc::Ref observer = objc::Ref::retain(objc::objectOf(handler->myObserver()));  // watch the observer's count
  handler->Close();

  // A count of one means only this test's reference is left; the control released every reference
  // it held.
  EXPECT_EQ(ns::Object(observer.get()).retainCount(), 1u);  // released by the control
  observer.reset();                                        // now truly freed
  // Had the observer stayed registered, the centre would now message a freed object.
  post("SomeName", observed);  // must not reach the freed observer
  EXPECT_TRUE(arrivals.empty());
  // The forwarding map holds weak entries; after Close the observed object's handle resolves to no
  // control.
  EXPECT_EQ(NSViewNotificationsHandler::forwardingMap()->lookup(objc::handleOf(observed)).lock(), nullptr);
}

TEST(view_notification_control, swallowed_without_a_handler_and_each_control_has_its_own_observer) {
  auto window = bridge::test::shownWindow();
  auto silent = crv::placeNonVisual<NSViewNotificationsHandler>(*window);
  auto second = crv::placeNonVisual<NSViewNotificationsHandler>(*window);
  // Each control gets its own observer object, all of the same class.
  EXPECT_NE(silent->myObserver(), second->myObserver());
  EXPECT_EQ(objc::classNameOf(objc::objectOf(silent->myObserver())), "TKViewNotificationClass");
  id observed = objc::nsString("observed");
  silent->addNotificationForObject("SomeName", objc::handleOf(observed));
  // `silent` never had `notificationArrived` set, so the post finds no event to raise and must
  // still return normally.
  post("SomeName", observed);  // nothing to raise, nothing breaks
  silent->Close();
  second->Close();
}

TEST(view_notification_control, failing_handler_is_reported_and_posting_goes_on) {
  auto window = bridge::test::shownWindow();
  auto handler = crv::placeNonVisual<NSViewNotificationsHandler>(*window);
  // A throwing event must not escape the post; the exception goes to the application's hook
  // instead.
  handler->notificationArrived = [](const std::string&, objc::Handle, objc::Handle) {
    throw std::runtime_error("handler failed");
  };
  int reported = 0;
  // The hook counts each report and returns true. It is reset afterwards so later tests do not
  // write into this test's dead local.
  bridge::test::startedApplication().UnhandledException = [&](const std::exception_ptr&) { return ++reported > 0; };
  id observed = objc::nsString("observed");
  handler->addNotificationForObject("SomeName", objc::handleOf(observed));
  post("SomeName", observed);
  EXPECT_EQ(reported, 1);
  bridge::test::startedApplication().UnhandledException = nullptr;
  handler->Close();
}

TEST(view_notification_control_install, subscribing_before_any_control_opened_raises) {
  // Needs a process in which no control has installed the map yet; otherwise the test reruns
  // itself alone.
  if (NSViewNotificationsHandler::forwardingMap() != nullptr) {
    return skelby::test::runCurrentTestAlone("subscribing before any control opened");
  }
  auto window = bridge::test::shownWindow();
  // Added with `add` rather than `placeNonVisual`, and the next check shows this leaves the map
  // uninstalled, so subscribing must raise instead of registering.
  auto handler = window->add<NSViewNotificationsHandler>();
  EXPECT_EQ(NSViewNotificationsHandler::forwardingMap(), nullptr);
  EXPECT_THROW(handler->addNotificationForObject("SomeName", 1), crv::NilObjectException);
}

TEST(view_notification_control, closing_the_window_closes_the_control) {
  auto window = bridge::test::shownWindow();
  std::vector<Arrival> arrivals;
  auto handler = recordingHandler(*window, arrivals);
  id observed = objc::nsString("observed");
  handler->addNotificationForObject("SomeName", objc::handleOf(observed));
  window->Close();
  // Closing the window closes the control: it reports not open, its observer handle drops to 0,
  // and the later post raises nothing.
  EXPECT_FALSE(handler->IsOpen());
  EXPECT_EQ(handler->myObserver(), 0u);
  post("SomeName", observed);
  EXPECT_TRUE(arrivals.empty());
}

// A closed control's observer must be out of the notification centre even
// while something else still holds it: otherwise a later control observing
// the same object hears every notification twice (once through each
// observer).
TEST(view_notification_control, closed_controls_observer_no_longer_hears_the_centre) {
  auto window = bridge::test::shownWindow();
  std::vector<Arrival> first, second;
  auto earlier = recordingHandler(*window, first);
  // Captured before the first control closes, to show the later control uses the same map.
  auto* map = NSViewNotificationsHandler::forwardingMap();
  id observed = objc::nsString("observed");
  earlier->addNotificationForObject("SomeName", objc::handleOf(observed));
  // This reference is the "something else" still holding the closed control's observer.
  objc::Ref keptObserver = objc::Ref::retain(objc::objectOf(earlier->myObserver()));
  earlier->Close();

  auto later = recordingHandler(*window, second);
  EXPECT_EQ(NSViewNotificationsHandler::forwardingMap(), map);  // one map for every control
  EXPECT_EQ(objc::classNameOf(objc::objectOf(later->myObserver())), "TKViewNotificationClass");
  later->addNotificationForObject("SomeName", objc::handleOf(observed));
  post("SomeName", observed);
  EXPECT_TRUE(first.empty());
  // Exactly one arrival at the later control and none at the earlier one; a still-registered old
  // observer would give a second.
  EXPECT_EQ(second.size(), 1u);
  later->Close();
}
