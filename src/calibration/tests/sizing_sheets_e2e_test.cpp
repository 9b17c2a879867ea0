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
#include "CaseDesktops.h"
#include "IsolatedSettings.h"
#include "XWindows.h"

#include <gtest/gtest.h>

// After GoogleTest: Xlib's macros (None, Bool) would break its headers.
#include <X11/Xlib.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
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

namespace {

// GNUstep's pasteboard server of the launched program: the gpbs it started on
// demand, which runs with the program's temporary folder. 0 while none runs.
pid_t pasteboardServerOf(const std::filesystem::path& programTemporaryFolder) {
  const std::string wanted = "TMPDIR=" + programTemporaryFolder.string();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream command(entry.path() / "comm");
    std::string program;
    if (!std::getline(command, program) || program != "gpbs") continue;
    std::ifstream environment(entry.path() / "environ", std::ios::binary);
    for (std::string variable; std::getline(environment, variable, '\0');) {
      if (variable == wanted) return static_cast<pid_t>(std::stol(name));
    }
  }
  return 0;
}

// The text on the X clipboard, as another program pastes it; empty while
// nobody holds it or its holder does not answer within a second. The
// pasteboard server holds it once a copy has reached it whole.
std::string clipboardText() {
  const test::DisplayPointer display = test::openTestDisplay();
  ::Display* x = display.get();
  const Atom clipboard = XInternAtom(x, "CLIPBOARD", False), text = XInternAtom(x, "UTF8_STRING", False);
  const Atom into = XInternAtom(x, "SKELBY_TEST_PASTE", False);
  const Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
  XConvertSelection(x, clipboard, text, into, window, CurrentTime);
  XFlush(x);
  std::string pasted;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::chrono::steady_clock::now() < deadline) {
    XEvent event;
    if (!XCheckTypedWindowEvent(x, window, SelectionNotify, &event)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    if (event.xselection.property == into) {
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(x, window, into, 0, 1024, True, AnyPropertyType, &type, &format, &items, &after, &data) ==
              Success &&
          data != nullptr) {
        pasted.assign(reinterpret_cast<const char*>(data), items);
        XFree(data);
      }
    }
    break;
  }
  XDestroyWindow(x, window);
  return pasted;
}

// GNUstep's pasteboard server started by the test, where the program it
// launches looks for one: in the test's temporary folder. Ended with it.
class PasteboardServer {
 public:
  PasteboardServer() {
    std::vector<char*> arguments{const_cast<char*>("gpbs"), const_cast<char*>("--no-fork"), nullptr};
    if (posix_spawnp(&pid_, "gpbs", nullptr, nullptr, arguments.data(), environ) != 0) pid_ = -1;
  }
  PasteboardServer(const PasteboardServer&) = delete;
  PasteboardServer& operator=(const PasteboardServer&) = delete;
  ~PasteboardServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }
  // Whether it has registered its name with GNUstep's name server: a file
  // named by the name in base 64, in the temporary folder's message ports.
  bool registered() const {
    const char* temporary = std::getenv("TMP");
    if (temporary == nullptr || pid_ <= 0) return false;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator entry(temporary, error), end; !error && entry != end;
         entry.increment(error)) {
      if (entry->path().filename() == "R05Vc3RlcEdTUGFzdGVib2FyZFNlcnZlcg==") return true;
    }
    return false;
  }

 private:
  pid_t pid_ = -1;
};

// The server stopped, as a server held up while it starts on a loaded
// machine: it takes requests and answers none, until it goes on.
class StalledProcess {
 public:
  explicit StalledProcess(pid_t pid) : pid_(pid) { kill(pid_, SIGSTOP); }
  StalledProcess(const StalledProcess&) = delete;
  StalledProcess& operator=(const StalledProcess&) = delete;
  ~StalledProcess() { kill(pid_, SIGCONT); }

 private:
  pid_t pid_;
};

}  // namespace

class clipboard_stalled : public sizing_sheets_on_desktop {
 protected:
  static std::filesystem::path programTemporaryFolder() { return test::testRoot() / "app" / "tmp"; }

  // Copies the panel's width, which the field opens with selected; that
  // starts the pasteboard server. Waits until the copy has reached it whole
  // and answers its process.
  pid_t copyToStartTheServer() {
    test::pressKeys("ctrl+c");
    EXPECT_TRUE(waitUntil([] { return clipboardText() == "597"; }))
        << "the copy reaches the pasteboard server\n" << app_->errorOutput();
    const pid_t server = pasteboardServerOf(programTemporaryFolder());
    EXPECT_NE(server, 0) << "the program's pasteboard server";
    return server;
  }

  // Waits for the alert that tells what did not happen, and answers it.
  void expectToldAndAnswer(const std::string& what) {
    std::vector<test::WindowInfo> alerts;
    ASSERT_TRUE(waitUntil([&] { return !(alerts = launch::dialogsOnScreen()).empty(); }))
        << what << ": the user is told\n" << app_->errorOutput();
    const test::WindowInfo& alert = alerts.front();
    EXPECT_LT(alert.height, 300) << what << ": an alert, not the crash report";
    // A click makes it the key window wherever the window manager put the focus.
    test::clickAt(alert.left + alert.width / 2, alert.top + 20);
    ASSERT_TRUE(waitUntil([&] { return test::focusedWindow() == alert.id; })) << what;
    test::pressKeys("Return");
    ASSERT_TRUE(waitUntil([] { return launch::dialogsOnScreen().empty(); })) << what << ": the alert closes";
    // The keyboard comes back a moment after the alert: to the sheet, or to
    // its window, whose keys go to GNUstep's key window, the sheet.
    const auto sheet = sheetOnScreen(kCalibrationSheet);
    const auto window = preferencesWindow();
    ASSERT_TRUE(sheet && window) << what;
    ASSERT_TRUE(waitUntil([&] {
      const unsigned long focus = test::focusedWindow();
      return focus == sheet->id || focus == window->id;
    })) << what << ": the sheet takes the keys again; they went to " << test::focusedWindowInstance();
  }

  static bool crashReported() {
    std::error_code ignored;
    const auto reports = test::testRoot() / "app" / "home" / "Library" / "Logs" / "DiagnosticReports";
    return std::filesystem::exists(reports, ignored) && !std::filesystem::is_empty(reports, ignored);
  }
};

// Seen on a bare X server under load while the pasteboard server was
// starting: Tab into a field asked the server, whose silence raised out of
// the key event and left the sheet broken (fields blank, typing lost, keys
// and clicks at the wrong field), and SIGTERM went unserved. With the server
// stalled the sheet keeps working, Copy and Paste say what they could not do
// within seconds and lose nothing, and a request to quit is served.
TEST_F(clipboard_stalled, the_calibration_sheet_keeps_working_and_copy_and_paste_say_what_they_could_not_do) {
  openTheCalibrationSheetWithTheNotchOnTheSecondDisplay();
  ASSERT_FALSE(HasFailure());
  const pid_t server = copyToStartTheServer();
  ASSERT_NE(server, 0);
  const StalledProcess stalled(server);

  // Tab and Shift+Tab between the fields, typing in each.
  test::pressKeys("Tab");
  test::typeText("300");
  test::pressKeys("shift+Tab");
  test::typeText("500");
  test::pressKeys("ctrl+a");
  test::pressKeys("ctrl+c");
  expectToldAndAnswer("Copy");
  test::pressKeys("ctrl+v");
  expectToldAndAnswer("Paste");
  test::pressKeys("Return");

  EXPECT_TRUE(sheetGone(kCalibrationSheet)) << "Save closes the sheet";
  EXPECT_TRUE(storedBecomes("displayCalibration-610-ae22", "width = 500")) << "the width typed, kept by the paste";
  EXPECT_NE(stored("displayCalibration-610-ae22").value_or("").find("height = 300"), std::string::npos);
  EXPECT_FALSE(crashReported()) << "no failure reached the crash report";
  EXPECT_EQ(app_->terminate(std::chrono::seconds(20)), 0) << "SIGTERM quits\n" << app_->errorOutput();
}

// GNUstep waited for ever for the first answer of a server it connects to: a
// program that found the server stalled (busy starting, on a loaded machine)
// hung at its first copy, for good.
SKELBY_CASE_DESKTOPS(clipboard_stalled, a_server_stalled_before_the_first_copy_costs_that_copy_not_the_program,
                     test::kOnTheBareServer, "the program's wait for the server is the same on every desktop");
TEST_F(clipboard_stalled, a_server_stalled_before_the_first_copy_costs_that_copy_not_the_program) {
  const PasteboardServer server;
  ASSERT_TRUE(waitUntil([&] { return server.registered(); })) << "the server starts";
  const StalledProcess stalled(server.pid());

  openTheCalibrationSheetWithTheNotchOnTheSecondDisplay();
  ASSERT_FALSE(HasFailure());
  test::pressKeys("ctrl+c");
  expectToldAndAnswer("the first Copy");
  test::typeText("500");
  test::pressKeys("Return");
  EXPECT_TRUE(storedBecomes("displayCalibration-610-ae22", "width = 500")) << "the sheet goes on working";
  EXPECT_FALSE(crashReported());
  EXPECT_EQ(app_->terminate(std::chrono::seconds(20)), 0) << app_->errorOutput();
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
