// The two sizing sheets end to end: the program's own start-up runs in the
// test process (its notch on the two-display layout), a window of the test's
// own stands in for the sheets' parent, the user's hand is real key presses
// and clicks, and what counts is the notch as the screen shows it.
#include "calibration/CalibrationSheets.h"
#include "calibration/SheetControls.h"
#include "calibration/customSizeEditor.h"
#include "calibration/screenCalibration.h"

#include "CaseDesktops.h"
#include "DesktopSession.h"
#include "IsolatedSettings.h"
#include "NotchOnScreen.h"
#include "RunLoopUntil.h"
#include "ScreenGrab.h"
#include "ShellTestSupport.h"
#include "XInput.h"
#include "controls/NSColorWell.h"
#include "corvane/CheckBox.h"
#include "corvane/Label.h"
#include "corvane/PopupMenu.h"
#include "corvane/PushButton.h"
#include "corvane/TextFieldControl.h"
#include "kit/MeasurementSystem.h"
#include "kit/WindowUtilities.h"
#include "kit/ValueConversionNames.h"
#include "objc/Runtime.h"
#include "objc/ns/Application.h"
#include "objc/ns/ColorWell.h"
#include "objc/ns/Font.h"
#include "objc/ns/Screen.h"
#include "objc/ns/View.h"
#include "objc/ns/Window.h"
#include "shell/App.h"
#include "shell/NotchGeometry.h"
#include "shell/NotchSettings.h"
#include "shell/ShellDefaults.h"
#include "shell/TKScreenInfo.h"
#include "shell/notchWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace {

using skelby::launch::Expected;
using skelby::launch::notchDrawnAt;
using shell::LengthKind;

constexpr base::DoubleRect kMainFrame{0, 0, 1920, 1200};
constexpr base::DoubleRect kSecondFrame{1920, 0, 2560, 1440};

// Where the notch window lies on a display through a points-per-millimetre
// ratio, by the refit's own rule (a simulated screen width of 0: the display's).
Expected fitted(base::DoubleRect frame, base::DoubleSize ratio, double widthInMM = 35, double heightInMM = 5,
               double screenWidthInMM = 0) {
  shell::NotchGeometryInputs in;
  in.screenWidthInMM = screenWidthInMM;
  in.notchWidthInMM = widthInMM;
  in.notchHeightInMM = heightInMM;
  in.ratio = in.systemRatio = ratio;
  in.frame = frame;
  const base::IntRect window = shell::computeNotchGeometry(in).window;
  return {window.x(), window.y(), window.width(), window.height()};
}

// Where black runs lie along the top rows, for a failure's message.
std::string blackAlongTheTop() {
  const skelby::test::ScreenImage top = skelby::launch::grabTop();
  std::string text;
  for (const int y : {2, 12, 20, 23, 26}) {
    text += "\n  y " + std::to_string(y) + ":";
    int start = -1;
    for (int x = 0; x <= top.width(); ++x) {
      const bool black = x < top.width() && skelby::test::isBlack(top.at(x, y));
      if (black && start < 0) start = x;
      if (!black && start >= 0) {
        text += " " + std::to_string(start) + ".." + std::to_string(x - 1);
        start = -1;
      }
    }
  }
  return text;
}

class sizing_sheets : public shell::test::AppStartTest {
 protected:
  void SetUp() override {
    AppStartTest::SetUp();
    // Lengths in millimetres whatever the machine's locale.
    shell::defaults::standard().setBool(true, Pelkit::kMetricUnitsKey);
  }

  void TearDown() override {
    if (parent_) parent_->Close();
    AppStartTest::TearDown();
  }

  // Starts the program and waits for its notch at `n`.
  void startWithNotchAt(const Expected& n) {
    startApp();
    ASSERT_TRUE(notchComesTo(n)) << "the notch after start-up";
  }

  // A plain window of the test's own on the main display, in front.
  crv::Window& parent() {
    crv::Window::Options options;
    options.bounds = {300, 200, 620, 480};
    options.title = "Sheets' parent";
    parent_ = crv::makeWindow<crv::Window>(options);
    ns::Application::shared().activateIgnoringOtherApps(true);
    parent_->Show();
    EXPECT_TRUE(skelby::test::runLoopUntil([&] { return parent_->Visible(); })) << "the parent window is shown";
    return *parent_;
  }

  ::testing::AssertionResult notchComesTo(const Expected& n) {
    if (skelby::test::runLoopUntil([&] { return notchDrawnAt(skelby::launch::grabTop(), n); },
                                   std::chrono::seconds(10))) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no notch at " << n.left << "," << n.top << " " << n.width << "x"
                                         << n.height << "; black along the top:" << blackAlongTheTop();
  }

  // Clicks into a field of a sheet once and waits a moment for it to take
  // the keyboard.
  static bool clickOnceInto(const crv::Window& sheet, const crv::TextField& field) {
    skelby::test::clickAt(sheet.Left() + field.Left() + field.Width() - 6,
                          sheet.Top() + field.Top() + field.Height() / 2);
    return skelby::test::runLoopUntil([&] { return field.HasFocus(); }, std::chrono::seconds(1));
  }

  // A window manager or compositor may still be placing the sheet or moving
  // the focus to it: a user whose click was not taken clicks again.
  static bool clickInto(const crv::Window& sheet, const crv::TextField& field) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      if (clickOnceInto(sheet, field)) return true;
    }
    return false;
  }

  // Clicks into a field of a sheet and replaces its text by typing.
  static void typeInto(const crv::Window& sheet, crv::TextField& field, const std::string& text) {
    // Click again until the field has the keyboard and its text goes when
    // erased.
    for (int attempt = 0; attempt < 4; ++attempt) {
      if (!clickOnceInto(sheet, field)) continue;
      skelby::test::runLoopFor(std::chrono::milliseconds(100));
      std::vector<std::string> keys{"key", "--delay", "20", "End"};
      for (int i = 0; i < 12; ++i) keys.push_back("BackSpace");
      skelby::test::xdotool(keys);
      if (skelby::test::runLoopUntil([&] { return field.Text().empty(); }, std::chrono::seconds(2))) break;
    }
    ASSERT_EQ(field.Text(), "") << "the field takes the keyboard";
    // xdotool would read a text that begins with "-" as an option.
    if (text.starts_with("-")) skelby::test::pressKeys("minus");
    if (const std::string rest = text.starts_with("-") ? text.substr(1) : text; !rest.empty()) {
      skelby::test::typeText(rest);
    }
    ASSERT_TRUE(skelby::test::runLoopUntil([&] { return field.Text() == text; }))
        << "typed " << text << ", shows " << field.Text();
  }

  // The sheet is on screen and takes the keyboard.
  static bool shown(const crv::Window& sheet) {
    const bool ready = skelby::test::runLoopUntil([&] {
      return sheet.Visible() && ns::Window(sheet.native()).isKeyWindow();
    });
    skelby::test::runLoopFor(std::chrono::milliseconds(150));
    return ready;
  }

  // Clicks the editor's colour well until it serves the shared colour panel.
  // On a busy desktop a click can be lost to the window manager's focus
  // change; a user whose click was not taken clicks again (a click on an
  // active well would close the panel, so only an inactive one is clicked).
  static bool openColourPanelThroughTheWell(const customSizeEditor& editor) {
    const controls::NSColorWell& well = *editor.notchColor();
    const auto panelOpen = [&] { return well.active() && ns::ColorPanel::shared().isVisible(); };
    for (int attempt = 0; attempt < 3 && !panelOpen(); ++attempt) {
      if (!well.active()) {
        skelby::test::clickAt(editor.Left() + well.Left() + well.Width() / 2,
                              editor.Top() + well.Top() + well.Height() / 2);
      }
      skelby::test::runLoopUntil(panelOpen, std::chrono::seconds(5));
    }
    return panelOpen();
  }

  std::shared_ptr<crv::Window> parent_;
  // So that a black notch stands out on every display; none for a case that
  // does not apply on this desktop, which has no X server.
  std::optional<skelby::launch::WhiteRootWindow> white_ =
      skelby::test::currentCaseApplies() ? std::make_optional<skelby::launch::WhiteRootWindow>() : std::nullopt;
};

std::shared_ptr<TKScreenInfo> secondDisplay() {
  return TKScreenInfo::createWithNSScreen(objc::handleOf(ns::Screen::screens().objectAt(1)));
}

SKELBY_CASE_DESKTOPS(sizing_sheets, the_refits_expected_here_are_where_the_notch_opens,
                     skelby::test::kOnTheBareServer, "arithmetic, the same on every desktop");
TEST_F(sizing_sheets, the_refits_expected_here_are_where_the_notch_opens) {
  EXPECT_EQ(fitted(kMainFrame, {3.2, 3.2}).left, skelby::launch::kOnMain.left);
  EXPECT_EQ(fitted(kMainFrame, {3.2, 3.2}).width, skelby::launch::kOnMain.width);
  EXPECT_EQ(fitted(kSecondFrame, {2560 / 597.0, 1440 / 336.0}).width, skelby::launch::kOnSecond.width);
  EXPECT_EQ(fitted(kSecondFrame, {2560 / 597.0, 1440 / 336.0}).height, skelby::launch::kOnSecond.height);
}

TEST_F(sizing_sheets, a_calibration_typed_for_the_second_display_and_saved_refits_its_notch) {
  shell::defaults::setInteger(shell::keys::kScreenIndex, 1);
  startWithNotchAt(skelby::launch::kOnSecond);
  auto sheet = calibration::showScreenCalibration(parent(), secondDisplay());
  ASSERT_TRUE(shown(*sheet));
  EXPECT_EQ(sheet->panelWidth()->Text(), "597");
  EXPECT_EQ(sheet->unit(0).Text(), "mm");
  EXPECT_EQ(sheet->UIDimensions()->Text(), "UI Dimensions: 2,560 x 1,440 @2x");

  typeInto(*sheet, *sheet->panelWidth(), "500");
  typeInto(*sheet, *sheet->panelHeight(), "300");
  EXPECT_EQ(sheet->calculatedDiagonalSize()->Text(), "583.1mm");
  EXPECT_EQ(sheet->calculatedDPI()->Text(), "260 dpi");
  skelby::test::runLoopFor(std::chrono::milliseconds(300));
  EXPECT_TRUE(notchDrawnAt(skelby::launch::grabTop(), skelby::launch::kOnSecond)) << "nothing reaches the notch before Save";

  skelby::test::pressKeys("Return");
  const Expected calibrated = fitted(kSecondFrame, {2560 / 500.0, 1440 / 300.0});
  EXPECT_TRUE(notchComesTo(calibrated)) << "refitted";
  EXPECT_TRUE(sheet->IsClosed());
  EXPECT_EQ(secondDisplay()->customPhysicalSizeInmm(), (base::DoubleSize{500, 300}));
}

TEST_F(sizing_sheets, a_refused_length_is_marked_and_holds_save_back_and_reset_then_save_removes_the_calibration) {
  shell::defaults::setInteger(shell::keys::kScreenIndex, 1);
  secondDisplay()->setCustomPhysicalSizeInmm({500, 300});
  const Expected calibrated = fitted(kSecondFrame, {2560 / 500.0, 1440 / 300.0});
  startWithNotchAt(calibrated);
  auto sheet = calibration::showScreenCalibration(parent(), secondDisplay());
  ASSERT_TRUE(shown(*sheet));
  EXPECT_EQ(sheet->panelWidth()->Text(), "500");

  typeInto(*sheet, *sheet->panelWidth(), "-5");
  EXPECT_NE(sheet->fieldProblem(calibration::PanelSide::Width).Text().find("Below zero"), std::string::npos);
  EXPECT_FALSE(sheet->saveButton()->Enabled());
  skelby::test::pressKeys("Return");
  skelby::test::runLoopFor(std::chrono::milliseconds(300));
  EXPECT_FALSE(sheet->IsClosed()) << "Return does not save a refused length";
  EXPECT_EQ(secondDisplay()->customPhysicalSizeInmm(), (base::DoubleSize{500, 300}));

  skelby::test::clickAt(sheet->Left() + sheet->resetButton()->Left() + 35, sheet->Top() + sheet->resetButton()->Top() + 10);
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return sheet->saveButton()->Enabled(); }));
  EXPECT_EQ(sheet->panelWidth()->Text(), "597");
  EXPECT_EQ(sheet->fieldProblem(calibration::PanelSide::Width).Text(), "");
  skelby::test::pressKeys("Return");
  EXPECT_TRUE(notchComesTo(skelby::launch::kOnSecond)) << "back to the reported size";
  EXPECT_EQ(secondDisplay()->customPhysicalSizeInmm(), (base::DoubleSize{}));
}

// The whole reason, unit included, fits beside the field.
::testing::AssertionResult showsWhole(const crv::Label& problem, const std::string& reason) {
  if (problem.Text() != "\u26A0 " + reason) return ::testing::AssertionFailure() << "shows \"" << problem.Text() << '"';
  Pelkit::LabelText text = Pelkit::labelTextOf(problem);
  // Measured in the system font at the small size the label draws in, with
  // the two points a label's cell keeps clear on each side.
  text.fontName = "System";
  text.fontSize = ns::Font::smallSystemFontSize();
  const double needed = Pelkit::contentWidth(text) + 4;
  if (needed > problem.Width()) {
    return ::testing::AssertionFailure() << '"' << reason << "\" needs " << needed << " points of " << problem.Width();
  }
  return ::testing::AssertionSuccess();
}

// While a panel side is refused, its reason shows whole beside it, and the
// diagonal and density keep showing the panel the sheet was last given,
// never one of a prefix of the refused text ("1e3" of "1e308").
TEST_F(sizing_sheets, a_refused_panel_side_shows_its_whole_reason_and_the_diagonal_and_dpi_keep_the_panel_given) {
  startWithNotchAt(skelby::launch::kOnMain);
  auto sheet = calibration::showScreenCalibration(parent(), nullptr);
  ASSERT_TRUE(shown(*sheet));
  const std::string diagonal = sheet->calculatedDiagonalSize()->Text(), dpi = sheet->calculatedDPI()->Text();
  const struct {
    const char* typed;
    const char* reason;
  } cases[] = {
      {"286300", "Above 10000 mm"},
      {"10", "Below 48 mm: too dense"},  // 1920 points across 10 mm
      {"1e308", "Above 10000 mm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    typeInto(*sheet, *sheet->panelWidth(), c.typed);
    EXPECT_TRUE(showsWhole(sheet->fieldProblem(calibration::PanelSide::Width), c.reason));
    EXPECT_EQ(sheet->calculatedDiagonalSize()->Text(), diagonal);
    EXPECT_EQ(sheet->calculatedDPI()->Text(), dpi);
    EXPECT_FALSE(sheet->saveButton()->Enabled());
  }
  // The longest reasons a panel side can give, in inches, on a display less
  // than 1000 points high, fit as well.
  for (const char* reason : {"Above 283.465 in: too sparse", "Below 1.89 in: too dense", "Above 393.701 in"}) {
    calibration::showProblem(sheet->fieldProblem(calibration::PanelSide::Height), reason);
    EXPECT_TRUE(showsWhole(sheet->fieldProblem(calibration::PanelSide::Height), reason));
  }
  skelby::test::pressKeys("Escape");
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return sheet->IsClosed(); }));
}

SKELBY_CASE_DESKTOPS(sizing_sheets, a_sheet_given_no_display_calibrates_the_main_one,
                     skelby::test::kOnTheBareServer, "the sheets' texts are their own on every desktop");
TEST_F(sizing_sheets, a_sheet_given_no_display_calibrates_the_main_one) {
  startWithNotchAt(skelby::launch::kOnMain);
  auto sheet = calibration::showScreenCalibration(parent(), nullptr);
  ASSERT_TRUE(shown(*sheet));
  EXPECT_EQ(sheet->UIDimensions()->Text(), "UI Dimensions: 1,920 x 1,200");
  EXPECT_EQ(sheet->calibrationID()->Text(), "10ac-a0c2");
  skelby::test::pressKeys("Escape");
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return sheet->IsClosed(); }));
}

TEST_F(sizing_sheets, a_notch_width_typed_in_the_editor_shows_at_once_and_cancel_brings_the_notch_back) {
  startWithNotchAt(skelby::launch::kOnMain);
  auto editor = customSizeEditor::instance();
  editor->ShowWithin(parent());
  ASSERT_TRUE(shown(*editor));
  EXPECT_EQ(editor->notchWidth()->Text(), "35");
  EXPECT_EQ(editor->unitIndicator(1).Text(), "mm");

  typeInto(*editor, *editor->notchWidth(), "50");
  const Expected wider = fitted(kMainFrame, {3.2, 3.2}, 50);
  EXPECT_TRUE(notchComesTo(wider)) << "previewed before OK";
  EXPECT_EQ(shell::defaults::lengthFor(shell::keys::kWidthInMM, LengthKind::NotchWidth), 0) << "nothing stored before OK";

  skelby::test::pressKeys("Escape");
  EXPECT_TRUE(notchComesTo(skelby::launch::kOnMain)) << "Cancel gives the notch its width back";
  EXPECT_TRUE(editor->IsClosed());
  EXPECT_EQ(shell::defaults::lengthFor(shell::keys::kWidthInMM, LengthKind::NotchWidth), 0);
}

TEST_F(sizing_sheets, ok_stores_the_editors_settings_and_a_changed_menu_bar_lock_refits_the_notch_at_once) {
  startWithNotchAt(skelby::launch::kOnMain);
  auto editor = customSizeEditor::instance();
  editor->ShowWithin(parent());
  ASSERT_TRUE(shown(*editor));
  typeInto(*editor, *editor->notchWidth(), "40");
  typeInto(*editor, *editor->displaySize(), "abc");
  EXPECT_NE(editor->fieldProblem(calibration::SizeField::ScreenWidth).Text().find("Not a number"), std::string::npos);
  EXPECT_FALSE(editor->saveButton()->Enabled());
  typeInto(*editor, *editor->displaySize(), "");
  EXPECT_TRUE(editor->saveButton()->Enabled());

  const crv::CheckBox& lock = *editor->lockHeightToMenubar();
  skelby::test::clickAt(editor->Left() + lock.Left() + 8, editor->Top() + lock.Top() + lock.Height() / 2);
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return lock.Value(); }));
  EXPECT_FALSE(editor->notchHeight()->Enabled());
  EXPECT_TRUE(notchComesTo(fitted(kMainFrame, {3.2, 3.2}, 40))) << "the lock is not previewed";

  skelby::test::pressKeys("Return");
  // As high as the menu bar, whose own bottom edge is drawn there too: the
  // window's height, and its body black below the unlocked height.
  const Expected unlocked = fitted(kMainFrame, {3.2, 3.2}, 40);
  const auto notch = app_->currentNotch();
  ASSERT_TRUE(notch);
  EXPECT_TRUE(skelby::test::runLoopUntil([&] {
    const skelby::test::ScreenImage top = skelby::launch::grabTop();
    return notch->Height() == skelby::launch::kLockedToMenuBar.height &&
           top.count(unlocked.left + 20, unlocked.height + 2, unlocked.width - 40, 4, &skelby::test::isBlack) ==
               (unlocked.width - 40) * 4;
  })) << "the stored lock takes effect on OK: height " << notch->Height() << blackAlongTheTop();
  EXPECT_EQ(shell::defaults::lengthFor(shell::keys::kWidthInMM, LengthKind::NotchWidth), 40);
  EXPECT_EQ(shell::defaults::lengthFor(shell::keys::kHeightInMM, LengthKind::NotchHeight), 5);
  EXPECT_EQ(shell::defaults::lengthFor("customScreenWidthinMM", LengthKind::SimulatedScreenWidth), 0);
  EXPECT_TRUE(shell::defaults::boolFor(shell::keys::kLockToMenuBarHeight));
  EXPECT_EQ(shell::notchColorFromSetting(shell::defaults::stringFor(shell::keys::kColor)), crv::kBlack);
}

// Typed one key at a time, "1e308" passes through "1e3", a metre the field
// takes: the notch previews only what the whole text is, and refused text
// the length the field was given.
TEST_F(sizing_sheets, refused_text_in_the_editor_previews_the_length_the_field_was_given_never_an_accepted_prefix) {
  startWithNotchAt(skelby::launch::kOnMain);
  auto editor = customSizeEditor::instance();
  editor->ShowWithin(parent());
  ASSERT_TRUE(shown(*editor));
  typeInto(*editor, *editor->notchWidth(), "1e308");
  EXPECT_TRUE(showsWhole(editor->fieldProblem(calibration::SizeField::NotchWidth), "Above 1000 mm"));
  EXPECT_TRUE(notchComesTo(skelby::launch::kOnMain)) << "the width the editor opened with, not a metre";
  typeInto(*editor, *editor->displaySize(), "286300");
  EXPECT_TRUE(showsWhole(editor->fieldProblem(calibration::SizeField::ScreenWidth), "Above 10000 mm"));
  EXPECT_TRUE(notchComesTo(skelby::launch::kOnMain)) << "the display's own width, not 2863 mm";
  skelby::test::pressKeys("Escape");
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return editor->IsClosed(); }));
}

// Each length typed in the editor reaches the notch at once, before OK, and
// Cancel gives the notch the length it had; nothing is stored. The stored
// keys are read by their own names.
TEST_F(sizing_sheets, each_length_typed_in_the_editor_is_previewed_and_cancel_gives_it_back) {
  using Field = std::shared_ptr<crv::TextField> (customSizeEditor::*)() const;
  struct Case {
    const char* what;
    Field field;
    const char* typed;
    Expected preview;
    const char* key;
    LengthKind kind;
  };
  const Case cases[] = {
      {"screen width", &customSizeEditor::displaySize, "400", fitted(kMainFrame, {3.2, 3.2}, 35, 5, 400),
       "simulatedScreenWidthInMM", LengthKind::SimulatedScreenWidth},
      {"notch height", &customSizeEditor::notchHeight, "9", fitted(kMainFrame, {3.2, 3.2}, 35, 9),
       "fakeNotch.heightInMM", LengthKind::NotchHeight},
  };
  startWithNotchAt(skelby::launch::kOnMain);
  crv::Window& owner = parent();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto editor = customSizeEditor::instance();
    editor->ShowWithin(owner);
    ASSERT_TRUE(shown(*editor));
    typeInto(*editor, *((*editor).*c.field)(), c.typed);
    EXPECT_TRUE(notchComesTo(c.preview)) << "previewed before OK";
    EXPECT_EQ(shell::defaults::lengthFor(c.key, c.kind), 0) << "nothing stored before OK";

    skelby::test::pressKeys("Escape");
    EXPECT_TRUE(notchComesTo(skelby::launch::kOnMain)) << "Cancel gives the notch its size back";
    EXPECT_TRUE(skelby::test::runLoopUntil([&] { return editor->IsClosed(); }));
    EXPECT_EQ(shell::defaults::lengthFor(c.key, c.kind), 0);
  }
}

// OK stores each length typed under its own key, the screen width twice (the
// width the notch simulates and the custom tile's width), and the notch keeps
// the lengths stored.
TEST_F(sizing_sheets, ok_stores_each_typed_length_under_its_key) {
  startWithNotchAt(skelby::launch::kOnMain);
  auto editor = customSizeEditor::instance();
  editor->ShowWithin(parent());
  ASSERT_TRUE(shown(*editor));
  typeInto(*editor, *editor->displaySize(), "400");
  typeInto(*editor, *editor->notchWidth(), "40");
  typeInto(*editor, *editor->notchHeight(), "6");
  const Expected typed = fitted(kMainFrame, {3.2, 3.2}, 40, 6, 400);
  EXPECT_TRUE(notchComesTo(typed)) << "previewed";
  skelby::test::pressKeys("Return");
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return editor->IsClosed(); }));
  struct Stored {
    const char* key;
    LengthKind kind;
    double value;
  };
  const Stored stored[] = {
      {"simulatedScreenWidthInMM", LengthKind::SimulatedScreenWidth, 400},
      {"customScreenWidthinMM", LengthKind::SimulatedScreenWidth, 400},
      {"fakeNotch.widthInMM", LengthKind::NotchWidth, 40},
      {"fakeNotch.heightInMM", LengthKind::NotchHeight, 6},
  };
  for (const Stored& s : stored) EXPECT_EQ(shell::defaults::lengthFor(s.key, s.kind), s.value) << s.key;
  EXPECT_FALSE(shell::defaults::boolFor("fakeNotch.cameraHidden"));
  EXPECT_FALSE(shell::defaults::boolFor("fakeNotch.lockToMenuBarHeight"));
  skelby::test::runLoopFor(std::chrono::milliseconds(300));
  EXPECT_TRUE(notchComesTo(typed)) << "the notch keeps what was stored";
}

// Both sheets open with the pop-up's row naming the unit their lengths are
// shown in, whichever unit the system uses; choosing the other row changes
// both together.
SKELBY_CASE_DESKTOPS(sizing_sheets, the_unit_pop_ups_row_names_the_unit_the_sheets_show,
                     skelby::test::kOnTheBareServer, "the sheets' texts are their own on every desktop");
TEST_F(sizing_sheets, the_unit_pop_ups_row_names_the_unit_the_sheets_show) {
  struct Case {
    bool metric;
    const char *row, *unit, *otherRow, *otherUnit;
  };
  const Case cases[] = {{true, "MM", "mm", "Inches", "in"}, {false, "Inches", "in", "MM", "mm"}};
  startWithNotchAt(skelby::launch::kOnMain);
  crv::Window& owner = parent();
  const auto rowOf = [](const crv::PopupMenu& popup, const std::string& text) {
    for (int i = 0; i < popup.RowCount(); ++i) {
      if (popup.RowText(i) == text) return i;
    }
    return -1;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    shell::defaults::standard().setBool(c.metric, Pelkit::kMetricUnitsKey);

    auto editor = customSizeEditor::instance();
    editor->ShowWithin(owner);
    ASSERT_TRUE(shown(*editor));
    crv::PopupMenu& units = *editor->manualScreenSizeUnits();
    EXPECT_EQ(units.SelectedRowText(), c.row);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(editor->unitIndicator(i).Text(), c.unit) << i;
    units.setSelectedRowIndex(rowOf(units, c.otherRow));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(editor->unitIndicator(i).Text(), c.otherUnit) << i;
    editor->cancelButton()->Push();
    ASSERT_TRUE(skelby::test::runLoopUntil([&] { return editor->IsClosed(); }));

    auto sheet = calibration::showScreenCalibration(owner, nullptr);
    ASSERT_TRUE(shown(*sheet));
    crv::PopupMenu& sheetUnits = *sheet->unitsSelector();
    EXPECT_EQ(sheetUnits.SelectedRowText(), c.row);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(sheet->unit(i).Text(), c.unit) << i;
    sheetUnits.setSelectedRowIndex(rowOf(sheetUnits, c.otherRow));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(sheet->unit(i).Text(), c.otherUnit) << i;
    skelby::test::pressKeys("Escape");
    ASSERT_TRUE(skelby::test::runLoopUntil([&] { return sheet->IsClosed(); }));
  }
}

// Each sheet's unit pop-up is drawn at a pop-up's height where the layout
// puts it, however the shown sheet was sized.
SKELBY_CASE_DESKTOPS(sizing_sheets, the_unit_pop_ups_keep_a_pop_ups_height_once_the_sheet_is_shown,
                     skelby::test::kOnTheBareServer, "the sheet's own layout, the same on every desktop");
TEST_F(sizing_sheets, the_unit_pop_ups_keep_a_pop_ups_height_once_the_sheet_is_shown) {
  startWithNotchAt(skelby::launch::kOnMain);
  crv::Window& owner = parent();
  const auto drawnHeight = [](const crv::PopupMenu& popup) { return ns::View(popup.native()).frame().height(); };

  auto editor = customSizeEditor::instance();
  editor->ShowWithin(owner);
  ASSERT_TRUE(shown(*editor));
  EXPECT_EQ(drawnHeight(*editor->manualScreenSizeUnits()), 22) << "the editor's units";
  editor->cancelButton()->Push();
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return editor->IsClosed(); }));

  auto sheet = calibration::showScreenCalibration(owner, nullptr);
  ASSERT_TRUE(shown(*sheet));
  EXPECT_EQ(drawnHeight(*sheet->unitsSelector()), 20) << "the calibration's units";
  skelby::test::pressKeys("Escape");
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return sheet->IsClosed(); }));
}

TEST_F(sizing_sheets, the_colour_picked_in_the_panel_and_the_camera_box_show_on_the_notch_until_cancel) {
  startWithNotchAt(skelby::launch::kOnMain);
  const Expected n = skelby::launch::kOnMain;
  auto editor = customSizeEditor::instance();
  editor->ShowWithin(parent());
  ASSERT_TRUE(shown(*editor));
  const auto isRed = [](skelby::test::Pixel p) { return p.red > 200 && p.green < 40 && p.blue < 40; };
  const auto redInBody = [&] {
    return skelby::launch::grabTop().count(n.left + 20, 2, 30, n.height - 4, +isRed) == 30 * (n.height - 4);
  };
  const auto cameraShown = [&] { return !isRed(skelby::launch::grabTop().at(n.left + n.width / 2, n.top + 4)); };

  // The user clicks the well, which opens the shared colour panel for it, and picks red there.
  ASSERT_TRUE(openColourPanelThroughTheWell(*editor));
  ns::ColorPanel::shared().setColor(ns::Color(Pelkit::NSColor(crv::Color::rgb(255, 0, 0))));
  EXPECT_TRUE(skelby::test::runLoopUntil(redInBody)) << "previewed in red" << blackAlongTheTop();
  EXPECT_TRUE(cameraShown());
  ns::ColorPanel::shared().close();

  const crv::CheckBox& camera = *editor->notchCameraVisible();
  ASSERT_TRUE(camera.Value());
  skelby::test::clickAt(editor->Left() + camera.Left() + 8, editor->Top() + camera.Top() + camera.Height() / 2);
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return !camera.Value() && !cameraShown(); })) << "the dot goes";

  editor->cancelButton()->Push();
  EXPECT_TRUE(notchComesTo(n)) << "black again, with its camera";
  EXPECT_TRUE(skelby::test::runLoopUntil(cameraShown));
  EXPECT_EQ(shell::defaults::stringFor(shell::keys::kColor), "") << "Cancel stores nothing";
}

// The editor as it reads: its section titles in 15 pt, its three length
// fields hinting "Physical size", and its colour well, which opens the colour
// panel on a click, never holding the keyboard, neither after that click nor
// as Tab walks the sheet.
TEST_F(sizing_sheets, the_editors_titles_and_hints_read_as_designed_and_the_colour_well_takes_no_focus) {
  startWithNotchAt(skelby::launch::kOnMain);
  auto editor = customSizeEditor::instance();
  editor->ShowWithin(parent());
  ASSERT_TRUE(shown(*editor));
  for (int i : {0, 1}) {
    EXPECT_EQ(ns::Font(ns::Control(editor->titleLabel(i).native()).font()).pointSize(), 15) << "title " << i;
  }
  for (const auto& field : {editor->displaySize(), editor->notchWidth(), editor->notchHeight()}) {
    EXPECT_EQ(field->Hint(), "Physical size") << field->Name();
  }

  const controls::NSColorWell& well = *editor->notchColor();
  const ns::Window sheet(editor->native());
  const auto wellHasTheKeyboard = [&] {
    const id responder = sheet.firstResponder();
    return responder == objc::objectOf(well.NSColorWellHandle()) || responder == well.native();
  };
  ASSERT_TRUE(clickInto(*editor, *editor->displaySize())) << "the field takes the keyboard";
  for (int tab = 0; tab < 12; ++tab) {
    skelby::test::pressKeys("Tab");
    skelby::test::runLoopFor(std::chrono::milliseconds(60));
    EXPECT_FALSE(wellHasTheKeyboard()) << "after Tab " << tab + 1;
  }
  ASSERT_TRUE(openColourPanelThroughTheWell(*editor));
  EXPECT_FALSE(wellHasTheKeyboard()) << "after the click that opened the panel";
}

// The colour panel serves the editor's well: OK closes it with the sheet,
// and the next sheet comes without it.
TEST_F(sizing_sheets, the_colour_panel_closes_with_the_editor_and_stays_closed_for_later_sheets) {
  startWithNotchAt(skelby::launch::kOnMain);
  auto editor = customSizeEditor::instance();
  editor->ShowWithin(parent());
  ASSERT_TRUE(shown(*editor));
  ASSERT_TRUE(openColourPanelThroughTheWell(*editor));
  skelby::test::clickAt(editor->Left() + editor->saveButton()->Left() + 20,
                        editor->Top() + editor->saveButton()->Top() + 10);
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return !editor->Visible(); })) << "OK closes the editor";
  EXPECT_TRUE(skelby::test::runLoopUntil([] { return !ns::ColorPanel::shared().isVisible(); }))
      << "the colour panel goes with it";
  editor.reset();

  auto next = calibration::showScreenCalibration(*parent_, nullptr);
  ASSERT_TRUE(shown(*next));
  EXPECT_FALSE(ns::ColorPanel::shared().isVisible()) << "the panel came back with the next sheet";
  skelby::test::pressKeys("Escape");
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return next->IsClosed(); }));
}

}  // namespace
