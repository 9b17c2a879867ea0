/*
 * Drives display calibration through a live screen model: setting a custom physical size stores it
 * under the display's key in the defaults, posts a calibration-changed message that is delivered
 * only later, and changes the mm-to-point ratio and preferred size the model reports. The fixture
 * listens for that message before each test and flushes the queue with deliver(). Other tests show
 * the model reading back whatever the defaults hold, refusing bad sizes, and the notch refitting
 * only for its own display.
 */
#include "Calibration.h"
#include "RunLoopUntil.h"
#include "ShellBus.h"
#include "ShellDefaults.h"
#include "ShellTestSupport.h"
#include "TKScreenInfo.h"
#include "corvane/Exceptions.h"
#include "notchWindow.h"
#include "objc/ns/Number.h"
#include "objc/ns/Collections.h"
#include "objc/Strings.h"
#include "services/tkNotificationCenter.h"

#include <gtest/gtest.h>

#include <cmath>

using base::DoubleSize;
using shell::test::RecordingListener;
using shell::test::ShellTest;

namespace {

class calibration : public ShellTest {
 protected:
  // Listening starts after the base set-up, so every calibration message posted in a test body
  // lands in listener_->heard.
  void SetUp() override {
    ShellTest::SetUp();
    listener_ = std::make_shared<RecordingListener>();
    services::tkNotificationCenter::listen(listener_, {shell::kCalibrationChangedMessage});
  }
  // Each call builds a model for the screen at that index, yet a size set through one is read
  // through the next, as the storing test shows.
  std::shared_ptr<TKScreenInfo> model(unsigned long index) {
    return TKScreenInfo::createWithNSScreen(objc::handleOf(screen(index)));
  }
  void deliver() { shell::test::deliverQueuedMessages(); }

  std::shared_ptr<RecordingListener> listener_;
};

}  // namespace

TEST_F(calibration, storing_writes_the_dictionary_and_announces_it) {
  auto main = model(0);
  main->setCustomPhysicalSizeInmm({600, 340});
  EXPECT_EQ(shell::defaults::sizeFor("displayCalibration-10ac-a0c2"), (base::DoubleSize{600, 340}));
  EXPECT_TRUE(listener_->heard.empty()) << "never delivered during the call";
  deliver();
  ASSERT_EQ(listener_->heard.size(), 1u);
  // The recorded message's value2 carries the calibrated screen, which the bus helper turns back
  // into the very model the size was set on.
  const auto announced = shell::bus::calibratedScreen(listener_->heard[0].value2);
  EXPECT_EQ(announced, main);
  ASSERT_NE(announced, nullptr);
  EXPECT_EQ(announced->customPhysicalSizeInmm(), (base::DoubleSize{600, 340})) << "the model carried holds the new size";

  main->setCustomPhysicalSizeInmm({600, 335});
  // Repeating an unchanged size is the Nothing case of calibrationWriteFor, so only the first of
  // these two calls adds a message.
  main->setCustomPhysicalSizeInmm({600, 335});
  deliver();
  EXPECT_EQ(listener_->heard.size(), 2u) << "the same size again posts nothing";
  EXPECT_EQ(model(0)->customPhysicalSizeInmm(), (base::DoubleSize{600, 335})) << "shared through the live instance";
}

// The stored entry changes under a live instance when a display of the same
// model is calibrated through another instance, when the settings are reset,
// or when another process writes them: the instance reads what is stored.
TEST_F(calibration, a_live_instance_follows_the_stored_entry_changed_elsewhere) {
  const std::string key = "displayCalibration-10ac-a0c2";
  auto main = model(0);
  main->setCustomPhysicalSizeInmm({600, 340});
  const struct {
    const char* change;
    void (*apply)(const std::string& key);
    base::DoubleSize reads;
    // The numbers fit a 1920 by 1200 point screen reported as 600 by 375 mm: 1920 / 480 = 4, 1920
    // / 960 = 2, and with no calibration 1920 / 600 = 3.2.
    base::DoubleSize ratio;
  } changes[] = {
      {"another size stored", [](const std::string& k) { shell::defaults::setSize(k, {480, 300}); }, {480, 300}, {4, 4}},
      {"the entry removed", [](const std::string& k) { shell::defaults::remove(k); }, {}, {3.2, 3.2}},
      {"a size stored again", [](const std::string& k) { shell::defaults::setSize(k, {960, 600}); }, {960, 600}, {2, 2}},
      {"an implausible size stored", [](const std::string& k) { shell::defaults::setSize(k, {1e9, 600}); }, {}, {3.2, 3.2}},
  };
  for (const auto& c : changes) {
    c.apply(key);
    EXPECT_EQ(main->customPhysicalSizeInmm(), c.reads) << c.change;
    EXPECT_EQ(main->mmToPointRatio(), c.ratio) << c.change;
  }
}

TEST_F(calibration, clearing_removes_the_entry_and_the_system_size_returns) {
  auto main = model(0);
  main->setCustomPhysicalSizeInmm({480, 300});
  EXPECT_EQ(main->mmToPointRatio(), (base::DoubleSize{4, 4}));
  // The empty size is the Remove case; the set before it and this removal each queue a message,
  // hence two after delivery.
  main->setCustomPhysicalSizeInmm({});
  EXPECT_FALSE(shell::defaults::sizeFor(main->calibrationID()).has_value());
  EXPECT_EQ(main->mmToPointRatio(), (base::DoubleSize{3.2, 3.2}));
  deliver();
  EXPECT_EQ(listener_->heard.size(), 2u);
}

TEST_F(calibration, clearing_through_a_fresh_instance_still_removes_the_stored_entry) {
  shell::defaults::setSize("displayCalibration-10ac-a0c2", {480, 300});
  // This model has read nothing from the stored entry, yet clearing through it still removes the
  // entry and posts one message.
  auto fresh = model(0);  // nothing read through it yet
  fresh->setCustomPhysicalSizeInmm({});
  EXPECT_FALSE(shell::defaults::sizeFor("displayCalibration-10ac-a0c2").has_value());
  EXPECT_EQ(fresh->prefferedPhysicalSize(), (base::DoubleSize{600, 375}));
  deliver();
  EXPECT_EQ(listener_->heard.size(), 1u);
}

TEST_F(calibration, negative_or_non_finite_sizes_are_refused_and_change_nothing) {
  auto main = model(0);
  main->setCustomPhysicalSizeInmm({600, 340});
  for (const base::DoubleSize bad : {base::DoubleSize{-600, 340}, base::DoubleSize{600, -1}, base::DoubleSize{INFINITY, 340}, base::DoubleSize{600, NAN}}) {
    // Each refused size throws before anything is written, so the model and the stored entry both
    // keep 600 by 340.
    EXPECT_THROW(main->setCustomPhysicalSizeInmm(bad), crv::InvalidArgumentException);
  }
  EXPECT_EQ(main->customPhysicalSizeInmm(), (base::DoubleSize{600, 340}));
  EXPECT_EQ(shell::defaults::sizeFor(main->calibrationID()), (base::DoubleSize{600, 340}));
}

TEST_F(calibration, one_zero_side_serves_the_ratio_but_not_the_preferred_size) {
  auto main = model(0);
  // A zero height divides the height in points by zero, while the preferred size ignores such a
  // calibration and stays at the reported 600 by 375.
  main->setCustomPhysicalSizeInmm({600, 0});
  EXPECT_TRUE(std::isinf(main->mmToPointRatio().height));
  EXPECT_EQ(main->prefferedPhysicalSize(), (base::DoubleSize{600, 375}));
}

TEST_F(calibration, message_refits_the_notch_of_that_display_only) {
  auto notch = notchWindow::create();
  ASSERT_EQ(notch->Width(), 117);
  // A width set without a refit shows only once the notch refits, so the
  // refit itself is seen: another display's calibration must not cause one.
  notch->setNotchWidthInMM(50);
  // Calibrating display 1 still posts a message; waiting for it and delivering it shows that the
  // notch on display 0 keeps 117, since its pending 50 mm width would otherwise show.
  model(1)->setCustomPhysicalSizeInmm({500, 300});
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return !listener_->heard.empty(); }));
  deliver();
  EXPECT_EQ(notch->Width(), 117) << "another display's calibration refits nothing";
  notch->setNotchWidthInMM(35);
  model(0)->setCustomPhysicalSizeInmm({480, 300});
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return notch->Width() != 117; }));
  // The new calibration refits the notch with its pending 35 mm width; the left edge keeps it
  // centred, (1920 - 147) / 2 truncated to 886.
  EXPECT_EQ(notch->Width(), 147);
  EXPECT_EQ(notch->Height(), 20);
  EXPECT_EQ(notch->Left(), 886);
  model(0)->setCustomPhysicalSizeInmm({});
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return notch->Width() == 117; })) << "clearing refits too";
  // Back at width 117, the centred left edge is (1920 - 117) / 2 truncated to 901.
  EXPECT_EQ(notch->Left(), 901);
  notch->Close();
}

TEST_F(calibration, one_zero_side_sizes_the_notch_from_the_reported_size) {
  // Calibrated before the notch exists: the notch is then sized from the reported size, with the
  // same 117 width and 901 left edge as uncalibrated.
  model(0)->setCustomPhysicalSizeInmm({600, 0});  // an infinite height ratio
  auto notch = notchWindow::create();
  EXPECT_EQ(notch->Width(), 117);
  EXPECT_EQ(notch->Height(), 16);
  EXPECT_EQ(notch->Left(), 901);
  EXPECT_EQ(notch->updatingCount(), 0);
  notch->Close();
}

// A side that is no number reads as zero, and a calibration with a zero side
// is no size any display could have: the entry counts as absent.
TEST_F(calibration, hand_edited_entry_with_a_side_that_is_no_number_counts_as_no_calibration) {
  // Written straight into the standard defaults, this entry's width is an empty array rather than
  // a number, as a hand edit could leave it.
  const ns::MutableDictionary entry = ns::MutableDictionary::make(2);
  entry.setObject(ns::Array::withObjects({}).get(), "width");
  entry.setObject(ns::Number::withDouble(300.0).get(), "height");
  shell::defaults::standard().setObject(entry.get(), "displayCalibration-10ac-a0c2");
  auto main = model(0);
  EXPECT_EQ(main->customPhysicalSizeInmm(), (base::DoubleSize{}));
  EXPECT_EQ(main->prefferedPhysicalSize(), (base::DoubleSize{600, 375}));
  auto notch = notchWindow::create();
  EXPECT_EQ(notch->Width(), 117) << "the notch is sized from the reported size";
  notch->Close();
}
