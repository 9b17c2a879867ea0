// The preferences window in a started application on the two-display
// layout: what opening it reads and writes, the tiles' choices and the
// notch they refit, the current display's tile, the switch, the launch box
// and closing.
#include "DisplayLayoutFixture.h"
#include "KeptEnvironment.h"
#include "RunLoopUntil.h"
#include "StandardErrorCapture.h"
#include "preferences/PreferencesSettings.h"
#include "preferences/preferencesWindow.h"
#include "preferences/screenTemplateButton.h"
#include "controls/TKFlexView.h"
#include "controls/TKSwitch.h"
#include "corvane/CheckBox.h"
#include "corvane/ImageWell.h"
#include "corvane/Label.h"
#include "corvane/Picture.h"
#include "corvane/PushButton.h"
#include "shell/App.h"
#include "shell/MainMenuBar.h"
#include "shell/NotchSettings.h"
#include "shell/ShellDefaults.h"
#include "shell/TKScreenInfo.h"
#include "shell/notchWindow.h"
#include "macos/ViewAnimation.h"
#include "objc/ns/Screen.h"
#include "objc/ns/String.h"
#include "objc/ns/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace preferences;

namespace {

class preferences_window : public skelby::test::DisplayLayoutTest {
 protected:
  void SetUp() override {
    DisplayLayoutTest::SetUp();
    macos::installViewAnimation();  // as the program's start-up does
    // The notch's slides and the window's fade are seen in the launched
    // program's tests; here every change takes effect at once.
    shell::defaults::standard().setBool(true, "animationDisabledForThisApplication");
  }

  void startApp() {
    FileTypeGroup1::declareFileTypes();
    app_ = std::make_unique<::App>();
    app_->registerMenuHandlers();
    app_->setPreferencesPresenter([] { preferencesWindow::instance()->Show(); });
    app_->start();
  }

  void TearDown() override {
    if (auto window = preferencesWindow::openInstance()) window->Close();
    if (auto notch = app_ ? app_->currentNotch() : nullptr) notch->Close();
  }

  // Starts the application and opens the window anew, its custom size
  // editor counted in `opened` instead of shown.
  std::shared_ptr<preferencesWindow> startWithEditorCounted(int& opened) {
    startApp();
    if (auto shown = preferencesWindow::openInstance()) shown->Close();
    return preferencesWindow::instance(preferencesWindow::Hooks{
        .openCustomSizeEditor = [&opened](crv::Window&) { ++opened; },
    });
  }

  static screenTemplateButton& tile(preferencesWindow& window, std::size_t index) {
    return static_cast<screenTemplateButton&>(*window.TKFlexView1().items().at(index));
  }
  static std::string identifierOf(preferencesWindow& window, std::size_t index) {
    return tile(window, index).templ()->UUID;
  }

  std::unique_ptr<::App> app_;
};

// A window whose current display's tile cannot be filled.
class FailingFill : public preferencesWindow {
 public:
  void updateButtonToMatchNotchScreen(screenTemplateButton&) override {
    throw std::runtime_error("no display to describe");
  }
};

// A window for which neither it nor the notch lies on a display.
class OffAllDisplays : public preferencesWindow {
 public:
  using preferencesWindow::preferencesWindow;

 protected:
  std::shared_ptr<TKScreenInfo> displayOf(const crv::Window&) const override { return nullptr; }
};

}  // namespace

TEST_F(preferences_window, is_shown_at_launch_and_opening_it_reads_the_settings_and_leaves_the_notch_alone) {
  startApp();
  auto window = preferencesWindow::openInstance();
  ASSERT_NE(window, nullptr) << "shown at launch";
  EXPECT_TRUE(window->Visible());
  EXPECT_EQ(window->Width(), preferencesWindow::kWidth);
  EXPECT_EQ(window->Height(), preferencesWindow::kHeight);
  EXPECT_EQ(window->Title(), "Skelby Preferences");
  EXPECT_EQ(preferencesWindow::instance(), window) << "one at a time";
  EXPECT_FALSE(window->updating);
  EXPECT_TRUE(window->TKSwitch1().value());
  EXPECT_TRUE(window->prefsOnLaunch().Value());
  EXPECT_EQ(window->notchGraphic().Left(), 200) << "the preview is centred";
  EXPECT_EQ(window->fakeWindowTitle().Text(), "Skelby");
  ASSERT_NE(window->notchImage(), nullptr);

  // Two displays: all five templates, the current display first and chosen.
  ASSERT_EQ(window->TKFlexView1().items().size(), 5u);
  const char* identifiers[] = {"Current", "16-Notched", "14-Notched", "13-Notched", "Custom"};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(identifierOf(*window, i), identifiers[i]);
  EXPECT_TRUE(tile(*window, 0).selected());
  EXPECT_EQ(tile(*window, 2).Label1().Text(), "14\" MacBook Pro M1 (2021)");
  EXPECT_NE(tile(*window, 0).Label1().Text(), "Current Screen") << "the display's own name";
  EXPECT_NE(tile(*window, 0).ImageWell1().Image(), nil) << "the bundle's template icon";
  EXPECT_EQ(shell::defaults::stringFor(preferences::keys::kSelectedTemplate), "Current");
  EXPECT_EQ(shell::defaults::standard().objectForKey(shell::keys::kSimulatedScreenWidthInMM), nil) << "no width written";
  auto notch = app_->currentNotch();
  ASSERT_NE(notch, nullptr);
  EXPECT_EQ(notch->screenWidthInMM, 0);
}

// A preview whose picture is past what the graphics library can make (a
// display at a scale no display has asked for one a thousand times its size)
// is drawn without it, with one log line: the window raised, and the user saw
// a crash report at launch.
TEST_F(preferences_window, a_preview_whose_picture_cannot_be_made_is_drawn_without_it) {
  skelby::test::KeptEnvironmentVariable debugLog("SKELBY_DEBUG_LOG");
  setenv("SKELBY_DEBUG_LOG", "1", 1);
  startApp();
  auto window = preferencesWindow::openInstance();
  ASSERT_NE(window, nullptr);
  crv::Picture fromItsPicture(200, 30);
  window->notchGraphic().Paint(fromItsPicture.graphics());

  window->notchGraphic().setWidth(40000);
  skelby::test::StandardErrorCapture log;
  EXPECT_NO_THROW(window->updateNotchImage());
  EXPECT_EQ(window->notchImage(), nullptr);
  const std::string lines = log.text();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
  EXPECT_NE(lines.find("40000 x 30"), std::string::npos) << lines;

  crv::Picture without(200, 30);
  window->notchGraphic().Paint(without.graphics());
  EXPECT_FALSE(without.transparent()) << "the notch is drawn";
  EXPECT_EQ(without.rgba(), fromItsPicture.rgba());
}

TEST_F(preferences_window, not_shown_at_launch_when_the_user_said_so_but_from_the_menu) {
  shell::defaults::setInteger(shell::keys::kShowPrefsOnLaunch, 1);
  startApp();
  EXPECT_EQ(preferencesWindow::openInstance(), nullptr);
  ASSERT_TRUE(app_->HandleMenuName("EditPreferences"));
  auto window = preferencesWindow::openInstance();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->Visible());
  EXPECT_FALSE(window->prefsOnLaunch().Value());
}

TEST_F(preferences_window, the_launch_box_reads_anything_but_1_as_on_and_writes_0_or_1) {
  shell::defaults::setInteger(shell::keys::kShowPrefsOnLaunch, 2);
  startApp();
  auto window = preferencesWindow::instance();
  EXPECT_TRUE(window->Visible()) << "shown at launch";
  EXPECT_TRUE(window->prefsOnLaunch().Value());
  window->prefsOnLaunch().setValue(false);
  EXPECT_EQ(shell::defaults::wholeNumberFor(shell::keys::kShowPrefsOnLaunch), 1);
  window->prefsOnLaunch().setValue(true);
  EXPECT_EQ(shell::defaults::wholeNumberFor(shell::keys::kShowPrefsOnLaunch), 0);
}

// The settings store reads true as 1 where a number is asked for: a stored
// true is no 1, and the window is shown at launch as for any value but 1.
// The box, cleared, writes 1 in its place (the store kept a true, which it
// finds equal to 1).
TEST_F(preferences_window, a_stored_true_is_no_1_and_the_window_is_shown_at_launch) {
  shell::defaults::setBool(shell::keys::kShowPrefsOnLaunch, true);
  startApp();
  auto window = preferencesWindow::openInstance();
  ASSERT_NE(window, nullptr) << "shown at launch";
  EXPECT_TRUE(window->prefsOnLaunch().Value());
  window->prefsOnLaunch().setValue(false);
  EXPECT_EQ(shell::defaults::wholeNumberFor(shell::keys::kShowPrefsOnLaunch), 1);
}

TEST_F(preferences_window, choosing_a_tile_stores_it_refits_the_notch_and_deselects_the_last_one) {
  startApp();
  auto window = preferencesWindow::instance();
  auto notch = app_->currentNotch();
  ASSERT_NE(notch, nullptr);
  tile(*window, 2).setSelected(true);
  EXPECT_FALSE(tile(*window, 0).selected());
  EXPECT_EQ(window->lastSelected(), &tile(*window, 2));
  EXPECT_EQ(shell::defaults::stringFor(preferences::keys::kSelectedTemplate), "14-Notched");
  EXPECT_DOUBLE_EQ(shell::defaults::lengthFor(shell::keys::kSimulatedScreenWidthInMM, shell::LengthKind::SimulatedScreenWidth), 303.6);
  EXPECT_DOUBLE_EQ(notch->screenWidthInMM, 303.6);

  // The current display's tile: the display's own width.
  tile(*window, 0).setSelected(true);
  EXPECT_FALSE(tile(*window, 2).selected());
  EXPECT_EQ(shell::defaults::standard().objectForKey(shell::keys::kSimulatedScreenWidthInMM) != nil, true);
  EXPECT_DOUBLE_EQ(shell::defaults::lengthFor(shell::keys::kSimulatedScreenWidthInMM, shell::LengthKind::SimulatedScreenWidth), 0);
  EXPECT_DOUBLE_EQ(notch->screenWidthInMM, 0);

  // Opened again, the window selects the stored choice.
  tile(*window, 3).setSelected(true);
  window->Close();
  window = preferencesWindow::instance();
  EXPECT_TRUE(tile(*window, 3).selected());
  EXPECT_FALSE(tile(*window, 0).selected());
}

TEST_F(preferences_window, a_stored_choice_that_names_no_tile_selects_none_and_stays) {
  shell::defaults::standard().setObject(ns::String::make("16-Notched-ish").get(), preferences::keys::kSelectedTemplate);
  startApp();
  auto window = preferencesWindow::instance();
  for (const auto& item : window->TKFlexView1().items()) EXPECT_FALSE(item->selected());
  EXPECT_EQ(window->lastSelected(), nullptr);
  EXPECT_EQ(shell::defaults::stringFor(preferences::keys::kSelectedTemplate), "16-Notched-ish");
}

TEST_F(preferences_window, the_custom_tile_uses_the_custom_width_stored_when_it_is_chosen) {
  shell::defaults::standard().setDouble(400, preferences::keys::kCustomScreenWidthInMM);
  startApp();
  auto window = preferencesWindow::instance();
  // The custom size editor saved another width after the gallery was built.
  shell::defaults::standard().setDouble(520, preferences::keys::kCustomScreenWidthInMM);
  tile(*window, 4).setSelected(true);
  EXPECT_DOUBLE_EQ(shell::defaults::lengthFor(shell::keys::kSimulatedScreenWidthInMM, shell::LengthKind::SimulatedScreenWidth), 520);
  EXPECT_DOUBLE_EQ(app_->currentNotch()->screenWidthInMM, 520);
}

TEST_F(preferences_window, a_display_change_refreshes_the_current_tile_and_nothing_once_it_was_taken_out) {
  startApp();
  auto window = preferencesWindow::instance();
  screenTemplateButton& current = tile(*window, 0);
  const std::string shown = current.Label1().Text();
  current.templ()->name = "stale";
  window->notificationReceived("NOTCHWINDOW.CHANGEDSCREENS", {}, {});
  EXPECT_EQ(current.Label1().Text(), shown) << "refilled from the notch's display";
  window->notificationReceived("notchWindow.somethingElse", {}, {});

  window->TKFlexView1().remove(current, false);
  ASSERT_EQ(identifierOf(*window, 0), "16-Notched");
  window->notificationReceived("notchWindow.changedScreens", {}, {});
  screenTemplateButton& first = tile(*window, 0);
  EXPECT_EQ(first.Label1().Text(), "16\" MacBook Pro M1 (2021)") << "another template is not rewritten";
  EXPECT_EQ(first.templ()->type, screenTemplate::screenType::notchedLaptopDisplay);
  EXPECT_NE(first.ImageWell1().Tooltip().find("Diagonal: 16\""), std::string::npos);

  // A choice after the chosen tile was taken out records the new one.
  tile(*window, 1).setSelected(true);
  EXPECT_EQ(shell::defaults::stringFor(preferences::keys::kSelectedTemplate), "14-Notched");
}

// The notch on the second display, the window on the main one: the Current
// tile names and describes the notch's display, at opening and after the
// notch tells of a change of displays.
TEST_F(preferences_window, the_current_tile_describes_the_notchs_display_not_the_windows) {
  shell::defaults::setInteger(shell::keys::kScreenIndex, 1);
  startApp();
  auto window = preferencesWindow::openInstance();
  ASSERT_NE(window, nullptr);
  auto notch = app_->currentNotch();
  ASSERT_NE(notch, nullptr);
  ASSERT_FALSE(TKScreenInfo::createWithWindow(notch.get())->isMain()) << "the notch on the second display";
  ASSERT_TRUE(TKScreenInfo::createWithWindow(window.get())->isMain()) << "the window on the main display";
  const auto second = TKScreenInfo::createWithNSScreen(objc::handleOf(ns::Screen::screens().objectAt(1)));

  for (const char* when : {"at opening", "after a change of displays"}) {
    screenTemplateButton& current = tile(*window, 0);
    EXPECT_EQ(current.templ()->name, second->name()) << when;
    const std::string help = current.ImageWell1().Tooltip();
    EXPECT_NE(help.find("Pixels: 5,120 x 2,880"), std::string::npos) << when << ": " << help;
    window->notificationReceived("notchWindow.changedScreens", {}, {});
  }
}

TEST_F(preferences_window, with_neither_window_on_a_display_the_main_display_is_described_and_calibrated) {
  startApp();
  ASSERT_NE(app_->currentNotch(), nullptr);
  std::shared_ptr<TKScreenInfo> calibrated;
  if (auto shown = preferencesWindow::openInstance()) shown->Close();
  auto window = std::make_shared<OffAllDisplays>(preferencesWindow::Hooks{
      .openScreenCalibration = [&](crv::Window&, const std::shared_ptr<TKScreenInfo>& screen) { calibrated = screen; },
  });
  crv::keepOpenWindow(window);
  window->open();
  ASSERT_FALSE(window->TKFlexView1().items().empty());

  const auto main = TKScreenInfo::createWithNSScreen(objc::handleOf(ns::Screen::screens().objectAt(0)));
  screenTemplateButton& current = tile(*window, 0);
  EXPECT_EQ(current.templ()->name, main->name());
  EXPECT_NE(current.ImageWell1().Tooltip().find("DPI: 81 x 81"), std::string::npos) << current.ImageWell1().Tooltip();

  ASSERT_TRUE(window->calibrateButton().Enabled());
  window->calibrateButton().Push();
  ASSERT_NE(calibrated, nullptr);
  EXPECT_TRUE(calibrated->isMain());
  window->Close();
}

TEST_F(preferences_window, a_failure_while_filling_the_gallery_leaves_the_handlers_working) {
  startApp();
  if (auto shown = preferencesWindow::openInstance()) shown->Close();
  auto window = std::make_shared<FailingFill>();
  crv::keepOpenWindow(window);
  EXPECT_THROW(window->open(), std::runtime_error);
  EXPECT_FALSE(window->updating);
  window->prefsOnLaunch().setValue(false);
  EXPECT_EQ(shell::defaults::wholeNumberFor(shell::keys::kShowPrefsOnLaunch), 1) << "the box's handler still stores";
  window->Close();
}

TEST_F(preferences_window, the_switch_hides_and_closes_the_notch_and_brings_a_new_one) {
  startApp();
  auto window = preferencesWindow::instance();
  std::weak_ptr<notchWindow> first = app_->currentNotch();
  ASSERT_FALSE(first.expired());
  window->TKSwitch1().setValue(false);
  window->TKSwitch1_Action();
  skelby::test::runLoopFor(std::chrono::milliseconds(50));
  EXPECT_TRUE(shell::defaults::boolFor(shell::keys::kHide));
  EXPECT_EQ(app_->currentNotch(), nullptr);

  tile(*window, 3).setSelected(true);
  EXPECT_EQ(app_->currentNotch(), nullptr) << "a choice makes no notch window";

  window->TKSwitch1().setValue(true);
  window->TKSwitch1_Action();
  EXPECT_FALSE(shell::defaults::boolFor(shell::keys::kHide));
  auto notch = app_->currentNotch();
  ASSERT_NE(notch, nullptr);
  EXPECT_TRUE(notch->Visible());
  EXPECT_DOUBLE_EQ(notch->screenWidthInMM, 295.1) << "the new notch reads the chosen width";
}

TEST_F(preferences_window, escape_and_file_close_close_it_and_the_next_one_is_new) {
  startApp();
  auto window = preferencesWindow::instance();
  ASSERT_TRUE(window->KeyDown("\x1b"));
  EXPECT_TRUE(window->IsClosed());
  EXPECT_EQ(preferencesWindow::openInstance(), nullptr);
  EXPECT_FALSE(preferencesWindow::instance()->KeyDown("a"));

  window = preferencesWindow::instance();
  ASSERT_TRUE(window->HandleMenuName("FileClose"));
  EXPECT_TRUE(window->IsClosed());
}

TEST_F(preferences_window, the_tile_mouse_states_follow_a_press_dragged_out_and_back) {
  int opened = 0;
  auto window = startWithEditorCounted(opened);
  screenTemplateButton& t = tile(*window, 2);
  t.Event_MouseEnter();
  EXPECT_EQ(t.mouseStatus(), mouseStatusValues::statusHover);
  EXPECT_TRUE(t.Event_MouseDown(50, 50));
  EXPECT_EQ(t.mouseStatus(), mouseStatusValues::statusPressed);
  t.Event_MouseDrag(200, 50);
  EXPECT_EQ(t.mouseStatus(), mouseStatusValues::statusHover);
  t.Event_MouseUp(160, 50);
  EXPECT_EQ(t.mouseStatus(), mouseStatusValues::statusNormal);
  EXPECT_FALSE(t.selected()) << "released on the border: outside";

  t.Event_MouseDown(50, 50);
  t.Event_MouseUp(50, 50);
  EXPECT_TRUE(t.selected());
  EXPECT_EQ(t.mouseStatus(), mouseStatusValues::statusHover);
  EXPECT_EQ(opened, 0);
  screenTemplateButton& custom = tile(*window, 4);
  for (int click = 0; click < 2; ++click) {
    custom.Event_MouseDown(50, 50);
    custom.Event_MouseUp(50, 50);
  }
  EXPECT_EQ(opened, 2) << "a chosen Custom tile opens the editor, also when chosen already";
}

// What a click does, the keys do: the space bar and Return choose a tile
// (the Custom tile opens the editor, chosen already or not); other keys pass
// on to the window, whose Escape closes it.
TEST_F(preferences_window, space_or_return_on_a_tile_chooses_it_as_a_click_does) {
  int opened = 0;
  auto window = startWithEditorCounted(opened);
  screenTemplateButton& fourteen = tile(*window, 2);
  EXPECT_FALSE(fourteen.Event_KeyDown("a"));
  EXPECT_FALSE(fourteen.Event_KeyDown("\x1b")) << "Escape is the window's";
  EXPECT_FALSE(fourteen.selected());
  EXPECT_TRUE(fourteen.Event_KeyDown("\r"));
  EXPECT_TRUE(fourteen.selected());
  EXPECT_EQ(shell::defaults::stringFor(preferences::keys::kSelectedTemplate), "14-Notched");

  screenTemplateButton& custom = tile(*window, 4);
  EXPECT_TRUE(custom.Event_KeyDown(" "));
  EXPECT_TRUE(custom.Event_KeyDown("\r"));
  EXPECT_TRUE(custom.selected());
  EXPECT_FALSE(fourteen.selected()) << "the choice moved";
  EXPECT_EQ(opened, 2);
}
