// The launched program's sizing sheets, reached as a user reaches them: the
// preferences window's "Calibrate Display..." button and its Custom tile, on
// the two-display layout and the desktops users run, with real clicks and
// keys. What counts is the notch as the screen shows it and the settings as
// the defaults tool reads them.
#include "LaunchedSkelby.h"
#include "NotchGeometry.h"
#include "NotchOnScreen.h"
#include "PreferencesOnScreen.h"
#include "ScreenGrab.h"
#include "XInput.h"
#include "XWindows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

using namespace skelby;
using launch::Expected;
using launch::kOnMain;
using launch::kOnSecond;

namespace {

constexpr base::DoubleRect kMainFrame{0, 0, 1920, 1200};
constexpr base::DoubleRect kSecondFrame{1920, 0, 2560, 1440};
constexpr base::DoubleSize kMainRatio{1920 / 600.0, 1200 / 375.0};
constexpr base::DoubleSize kSecondRatio{2560 / 597.0, 1440 / 336.0};

// Where the refit puts the notch window on a display at a points-per-millimetre ratio.
Expected fitted(base::DoubleRect frame, base::DoubleSize systemRatio, base::DoubleSize ratio,
                double widthInMM = shell::kDefaultNotchWidthInMM) {
  shell::NotchGeometryInputs in;
  in.notchWidthInMM = widthInMM;
  in.ratio = ratio;
  in.systemRatio = systemRatio;
  in.frame = frame;
  const base::IntRect r = shell::computeNotchGeometry(in).window;
  return {r.x(), r.y(), r.width(), r.height()};
}

// A sheet's smallest size and the places of what the test uses in it, in its
// content (a sheet covers as much of its window as its limits let it).
struct SheetLayout {
  int width, height;
};
struct FieldPlace {
  int left, top, width, height;
};
constexpr SheetLayout kCalibrationSheet{500, 330};
constexpr FieldPlace kPanelWidth{172, 172, 90, 22};
constexpr FieldPlace kPanelHeight{172, 198, 90, 22};
constexpr SheetLayout kCustomSizeEditor{500, 312};
constexpr FieldPlace kNotchWidth{154, 132, 168, 22};
// OK keeps to the editor's bottom right corner, 20 from either edge.
constexpr int kEditorOKFromRight = 100, kEditorOKFromBottom = 40;
// "Calibrate Display..." in the preferences window's content.
constexpr FieldPlace kCalibrateButton{440, 330, 140, 20};

bool isWhite(test::Pixel p) { return p.red > 240 && p.green > 240 && p.blue > 240; }
bool isRed(test::Pixel p) { return p.red > 150 && p.green < 110 && p.blue < 110; }

// Where a field's refusal is written, beside it.
constexpr FieldPlace kPanelWidthProblem{298, 174, 178, 20};
constexpr FieldPlace kNotchWidthProblem{362, 132, 130, 20};

// Settings the cases start from: lengths in millimetres whatever the
// machine's locale.
launch::Setting metricUnits() { return launch::boolSetting("AppleMetricUnits", true); }
launch::Setting notchOnSecondDisplay() { return launch::integerSetting("fakeNotch.screenIndex", 1); }

class sizing_sheets_on_desktop : public launch::PreferencesWindowTest {
 protected:
  static std::optional<test::WindowInfo> sheetOnScreen(const SheetLayout& layout) {
    for (const test::WindowInfo& window : test::viewableWindowsOf("Skelby")) {
      if (test::transientFor(window.id) != 0 && window.width >= layout.width && window.height >= layout.height) {
        return window;
      }
    }
    return std::nullopt;
  }

  // Waits until the sheet is shown, drawn where the X server has it (its
  // first field's blank end is white, the sheet beside it is not) and takes
  // the keyboard, so that the keys typed after a click reach it.
  test::WindowInfo awaitSheet(const launch::LaunchedSkelby& app, const SheetLayout& layout, const FieldPlace& field) {
    test::WindowInfo found;
    EXPECT_TRUE(waitUntil([&] {
      const auto sheet = sheetOnScreen(layout);
      if (!sheet) return false;
      found = *sheet;
      const test::ScreenImage image = grab(found);
      keepForAPerson(image);
      return fieldDrawn(image, found, field) && test::focusedWindow() == found.id;
    })) << "the sheet, drawn and taking the keys; the keyboard is with "
        << test::focusedWindowInstance() << "\n"
        << app.errorOutput();
    return found;
  }

  static bool fieldDrawn(const test::ScreenImage& image, const test::WindowInfo& sheet, const FieldPlace& f) {
    const int right = sheet.left + f.left + f.width;
    const int middle = sheet.top + f.top + f.height / 2;
    return image.count(right - 40, middle - 5, 30, 10, &isWhite) == 300 &&
           !isWhite(image.at(sheet.left + f.left - 6, middle));
  }

  // Clicks at the blank end of a field and replaces its text by typing.
  static void typeInto(const test::WindowInfo& sheet, const FieldPlace& f, const std::string& text) {
    test::clickAt(sheet.left + f.left + f.width - 6, sheet.top + f.top + f.height / 2);
    std::vector<std::string> keys{"key", "--delay", "20", "End"};
    for (int i = 0; i < 12; ++i) keys.push_back("BackSpace");
    test::xdotool(keys);
    test::typeText(text);
  }

  static void clickOn(const test::WindowInfo& window, const FieldPlace& place) {
    clickIn(window, place.left + place.width / 2, place.top + place.height / 2);
  }

  // Waits for every edge of the notch at `n`; on failure, says which edge is wrong.
  void expectNotchComesTo(const launch::LaunchedSkelby& app, const Expected& n, const std::string& what) {
    test::ScreenImage top = launch::grabTop();
    if (notchAppearsExactly(app, n, top)) return;
    ADD_FAILURE() << what << ": no notch at " << n.left << "," << n.top << " " << n.width << "x" << n.height << "\n"
                  << app.errorOutput();
    expectNotchExactlyAt(top, n);
  }

  // Launches the program with its notch on the main display, opens the
  // custom size editor from the Custom tile and types a notch width of 50 mm,
  // which the notch previews. Answers the preferences window.
  test::WindowInfo openTheEditorAndTypeAWiderNotch() {
    test::WindowInfo w;
    test::ScreenImage top = launch::grabTop();
    app_ = startWithWindowAndNotch(w, top, {metricUnits()});
    if (HasFailure()) return w;
    clickTile(w, launch::kCustomTile);
    const test::WindowInfo editor = awaitSheet(*app_, kCustomSizeEditor, kNotchWidth);
    if (HasFailure()) return w;
    typeInto(editor, kNotchWidth, "50");
    expectNotchComesTo(*app_, kWider, "previewed before OK");
    return w;
  }

  // Launches the program with its notch on the second display and opens the
  // calibration sheet from the preferences window. Answers the sheet.
  test::WindowInfo openTheCalibrationSheetWithTheNotchOnTheSecondDisplay() {
    test::WindowInfo w;
    test::ScreenImage top = launch::grabTop();
    app_ = startWithWindowAndNotch(w, top, {metricUnits(), notchOnSecondDisplay()}, kOnSecond);
    if (HasFailure()) return w;
    clickOn(w, kCalibrateButton);
    return awaitSheet(*app_, kCalibrationSheet, kPanelWidth);
  }

  // Waits until the refusal beside a field is drawn in red, whole: nothing
  // of it touches the right end of its place, where a longer text is cut.
  bool refusalShown(const test::WindowInfo& sheet, const FieldPlace& place) {
    return waitUntil([&] {
      const test::ScreenImage image = grab(sheet);
      const int left = sheet.left + place.left, top = sheet.top + place.top;
      return image.count(left, top, place.width - 3, place.height, &isRed) > 20 &&
             image.count(left + place.width - 3, top, 3, place.height, &isRed) == 0;
    });
  }

  bool sheetGone(const SheetLayout& layout) {
    return waitUntil([&] { return !sheetOnScreen(layout); });
  }

  std::unique_ptr<launch::LaunchedSkelby> app_;
  // The notch 50 mm wide on the main display.
  const Expected kWider = fitted(kMainFrame, kMainRatio, kMainRatio, 50);
};

TEST_F(sizing_sheets_on_desktop, a_calibration_typed_for_the_notchs_display_and_saved_refits_the_notch_there) {
  const test::WindowInfo sheet = openTheCalibrationSheetWithTheNotchOnTheSecondDisplay();
  ASSERT_FALSE(HasFailure());
  typeInto(sheet, kPanelWidth, "500");
  typeInto(sheet, kPanelHeight, "300");
  test::pressKeys("Return");

  const Expected calibrated = fitted(kSecondFrame, kSecondRatio, {2560 / 500.0, 1440 / 300.0});
  ASSERT_GT(calibrated.width, kOnSecond.width) << "a smaller panel has more points to the millimetre";
  expectNotchComesTo(*app_, calibrated, "refitted to the calibration");
  EXPECT_TRUE(sheetGone(kCalibrationSheet)) << "Save closes the sheet";
  // Stored by the display's vendor and model (0x610, 0xae22).
  const auto calibration = stored("displayCalibration-610-ae22");
  ASSERT_TRUE(calibration) << "the calibration is stored";
  EXPECT_NE(calibration->find("width = 500"), std::string::npos) << *calibration;
  EXPECT_NE(calibration->find("height = 300"), std::string::npos) << *calibration;
}

// What was typed right after a sheet opened landed nowhere until a field was
// clicked: each sheet opens with its first field taking the keys, its text
// selected so that typing replaces it.
TEST_F(sizing_sheets_on_desktop, each_sheet_opens_with_its_first_field_taking_what_is_typed) {
  openTheCalibrationSheetWithTheNotchOnTheSecondDisplay();
  ASSERT_FALSE(HasFailure());
  test::typeText("500");
  test::pressKeys("Tab");
  test::typeText("300");
  test::pressKeys("Return");
  EXPECT_TRUE(sheetGone(kCalibrationSheet)) << "Save closes the sheet";
  EXPECT_TRUE(storedBecomes("displayCalibration-610-ae22", "width = 500")) << "the width typed as the sheet opened";
  EXPECT_NE(stored("displayCalibration-610-ae22").value_or("").find("height = 300"), std::string::npos);

  const test::WindowInfo w = *preferencesWindow();
  clickTile(w, launch::kCustomTile);
  awaitSheet(*app_, kCustomSizeEditor, kNotchWidth);
  ASSERT_FALSE(HasFailure());
  test::typeText("400");
  test::pressKeys("Return");
  EXPECT_TRUE(sheetGone(kCustomSizeEditor)) << "OK closes the editor";
  EXPECT_TRUE(storedBecomes("customScreenWidthinMM", "customScreenWidthinMM 400"))
      << "the screen width typed as the editor opened";
}

TEST_F(sizing_sheets_on_desktop, a_notch_width_typed_in_the_custom_size_editor_shows_at_once_and_escape_brings_the_notch_back) {
  const test::WindowInfo w = openTheEditorAndTypeAWiderNotch();
  ASSERT_FALSE(HasFailure());

  test::pressKeys("Escape");
  expectNotchComesTo(*app_, kOnMain, "Cancel gives the notch its width back");
  EXPECT_TRUE(sheetGone(kCustomSizeEditor)) << "Escape closes the editor";
  EXPECT_FALSE(stored("fakeNotch.widthInMM")) << "Cancel stores nothing";

  // The modal run has ended: the window takes clicks again.
  clickTile(w, launch::kFourteenInchTile);
  EXPECT_TRUE(storedBecomes("preferencesWindow.selectedTemplate", "14-Notched")) << "the 14-inch tile is chosen";
}

TEST_F(sizing_sheets_on_desktop, ok_in_the_custom_size_editor_stores_the_width_which_the_notch_keeps_after_a_relaunch) {
  openTheEditorAndTypeAWiderNotch();
  ASSERT_FALSE(HasFailure());

  const test::WindowInfo editor = *sheetOnScreen(kCustomSizeEditor);
  clickIn(editor, editor.width - kEditorOKFromRight + 40, editor.height - kEditorOKFromBottom + 10);
  EXPECT_TRUE(sheetGone(kCustomSizeEditor)) << "OK closes the editor";
  EXPECT_TRUE(storedBecomes("fakeNotch.widthInMM", "fakeNotch.widthInMM 50")) << "the width is stored";
  EXPECT_TRUE(storedBecomes("fakeNotch.heightInMM", "fakeNotch.heightInMM 5")) << "with the height as it was";
  expectNotchComesTo(*app_, kWider, "kept after OK");
  ASSERT_EQ(app_->terminate(std::chrono::seconds(20)), 0) << app_->errorOutput();

  app_ = start({});
  expectNotchComesTo(*app_, kWider, "the stored width at the next launch");
}

}  // namespace

TEST_F(sizing_sheets_on_desktop, the_edit_keys_select_copy_cut_and_paste_in_the_editors_fields) {
  openTheEditorAndTypeAWiderNotch();  // the width field holds "50"
  ASSERT_FALSE(HasFailure());

  // Select all, copy, and type over the selection.
  test::pressKeys("ctrl+a");
  test::pressKeys("ctrl+c");
  test::typeText("40");
  expectNotchComesTo(*app_, fitted(kMainFrame, kMainRatio, kMainRatio, 40), "the typing replaced the selection");

  // The copied "50" pasted over the whole text.
  test::pressKeys("ctrl+a");
  test::pressKeys("ctrl+v");
  expectNotchComesTo(*app_, kWider, "the copied width pasted");

  // Cut the "0" of "50", type "4" after the "5" and paste the "0" in front: "054".
  test::pressKeys("shift+Left");
  test::pressKeys("ctrl+x");
  test::typeText("4");
  test::pressKeys("Home");
  test::pressKeys("ctrl+v");
  expectNotchComesTo(*app_, fitted(kMainFrame, kMainRatio, kMainRatio, 54), "the cut digit pasted");
}

TEST_F(sizing_sheets_on_desktop, a_panel_width_no_display_has_is_refused_beside_its_field_and_never_saved) {
  const test::WindowInfo sheet = openTheCalibrationSheetWithTheNotchOnTheSecondDisplay();
  ASSERT_FALSE(HasFailure());
  typeInto(sheet, kPanelWidth, "1e-300");
  EXPECT_TRUE(refusalShown(sheet, kPanelWidthProblem)) << "the reason, in full, beside the field";
  test::pressKeys("Return");  // Save is held back
  test::pressKeys("Escape");
  EXPECT_TRUE(sheetGone(kCalibrationSheet));
  EXPECT_FALSE(stored("displayCalibration-610-ae22")) << "nothing was saved";
  expectNotchComesTo(*app_, kOnSecond, "the notch as it was");
}

TEST_F(sizing_sheets_on_desktop, a_notch_width_too_small_to_draw_is_refused_beside_its_field_and_the_notch_keeps_its_size) {
  test::WindowInfo w;
  test::ScreenImage top = launch::grabTop();
  app_ = startWithWindowAndNotch(w, top, {metricUnits()});
  ASSERT_FALSE(HasFailure());
  clickTile(w, launch::kCustomTile);
  const test::WindowInfo editor = awaitSheet(*app_, kCustomSizeEditor, kNotchWidth);
  ASSERT_FALSE(HasFailure());
  // Every shorter text on the way reads as 0, the default width.
  typeInto(editor, kNotchWidth, "0.00001");
  EXPECT_TRUE(refusalShown(editor, kNotchWidthProblem)) << "the reason, in full, beside the field";
  expectNotchComesTo(*app_, kOnMain, "no preview of a refused width");
  test::pressKeys("Return");  // OK is held back
  test::pressKeys("Escape");
  EXPECT_TRUE(sheetGone(kCustomSizeEditor));
  EXPECT_FALSE(stored("fakeNotch.widthInMM")) << "nothing was stored";
}

// Each sheet hangs inside its window: transient for it (a window manager keeps
// the two together), titled as it is, centred under its title bar without a
// title bar or frame of its own, with the keys, nothing of it sticking out
// and none of the window's controls half covered beside it.
TEST_F(sizing_sheets_on_desktop, each_sheet_is_attached_to_the_preferences_window_and_fits_inside_it) {
  test::WindowInfo w;
  test::ScreenImage top = launch::grabTop();
  app_ = startWithWindowAndNotch(w, top, {metricUnits()});
  ASSERT_FALSE(HasFailure());
  const auto expectAttachedAndInside = [&](const test::WindowInfo& sheet, const char* what) {
    EXPECT_EQ(test::transientFor(sheet.id), w.id) << what;
    EXPECT_EQ(sheet.name, launch::kPreferencesWindowName) << what;
    const test::FrameExtents e = test::frameExtents(sheet.id);
    EXPECT_EQ(e.top + e.left + e.right + e.bottom, 0) << what << ": no frame of its own, top " << e.top;
    EXPECT_TRUE(waitUntil([&] { return test::focusedWindow() == sheet.id; })) << what << ": has the keys";
    const int left = sheet.left - e.left, right = sheet.left + sheet.width + e.right;
    const int upper = sheet.top - e.top, bottom = sheet.top + sheet.height + e.bottom;
    EXPECT_EQ(upper, w.top) << what << ": hangs from the window's title bar";
    EXPECT_EQ(left - w.left, w.left + w.width - right) << what << ": centred";
    EXPECT_GE(left, w.left) << what;
    EXPECT_LE(right, w.left + w.width) << what;
    EXPECT_LE(bottom, w.top + w.height) << what << ": nothing sticks out below";
    EXPECT_GE(bottom, w.top + w.height - 1) << what << ": the bottom row is covered whole";
  };

  clickOn(w, kCalibrateButton);
  const test::WindowInfo calibration = awaitSheet(*app_, kCalibrationSheet, kPanelWidth);
  ASSERT_FALSE(HasFailure());
  expectAttachedAndInside(calibration, "the calibration sheet");
  test::pressKeys("Escape");
  ASSERT_TRUE(sheetGone(kCalibrationSheet));

  clickTile(w, launch::kCustomTile);
  const test::WindowInfo editor = awaitSheet(*app_, kCustomSizeEditor, kNotchWidth);
  ASSERT_FALSE(HasFailure());
  expectAttachedAndInside(editor, "the custom size editor");
}
