// The keyboard with the sign-up page in use, in the launched program on the
// desktops users run: the page holds the keyboard and an address is typed in
// it; then each way a window of the program comes up takes the keyboard (the
// menus and their shortcuts, a window that comes a moment later, an alert
// that comes on its own, a double-click on the notch), its key acts on it
// and the sign-up window stays with its address; closing it gives the
// keyboard back to the page, which goes on with the address. Return reaches
// the form only when the page has the keyboard: it is sent once, whole. An
// alert that comes on its own while another program is in use takes none of
// its keys. Accents typed with dead keys and AltGr reach the page, and the
// Edit menu's shortcuts act on it.
#include "CaseDesktops.h"
#include "DesktopSession.h"
#include "SignUpLaunch.h"

#include <signal.h>
#include <sys/stat.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace skelby::launch {
namespace {

namespace fs = std::filesystem;

// Where the menus' titles lie on the menu bar.
constexpr int kApplicationMenu = 40;
constexpr int kFileMenu = 92;
constexpr int kHelpMenu = 245;
// Their rows, from the top.
constexpr int kAboutRow = 0, kCheckForUpdatesRow = 1, kPreferencesRow = 2;
constexpr int kVisitWebsiteRow = 1, kJoinRow = 2;
constexpr int kLastRow = -1;  // the Help menu's own help

// Where the notch lies on the main display (as NotchOnScreen's kOnMain).
constexpr int kNotchX = 931, kNotchY = 8;

class sign_up_keyboard : public SignUpLaunchTest {
 protected:
  // Starts the program with the sign-up page, clicks in its field (once the
  // windows shown at launch are there) and types `first`: the page holds the
  // keyboard.
  std::unique_ptr<LaunchedSkelby> startTyping(std::vector<Setting> launchSettings, const Environment& environment,
                                              const std::string& first, bool preferencesAtLaunch = false) {
    server_.serve(kSubscribePath, {200, "<html><body>Thank you.</body></html>", std::nullopt,
                                   test::HttpsTestServer::Delivery::Whole, std::nullopt, "text/html"});
    auto app = start(launchSettings, environment);
    window_ = awaitPage(*app);
    if (preferencesAtLaunch) {
      EXPECT_TRUE(waitUntil(&preferencesShown)) << app->errorOutput();
    }
    clickIn(window_, kAddressField);
    typeMore(first);
    return app;
  }

  // Types `more` in the page, once the sign-up window has the keyboard. The
  // X focus is the window's, never its page's view's.
  void typeMore(const std::string& more) {
    ASSERT_TRUE(waitUntil(&keyboardInThePage)) << "the keyboard went to " << focusedWindowName();
    test::typeText(more);
    typed_ += more;
  }

  // The program's windows shown now.
  static std::set<unsigned long> shownNow() {
    std::set<unsigned long> ids;
    for (const test::WindowInfo& shown : test::viewableWindowsOf("Skelby")) ids.insert(shown.id);
    return ids;
  }

  // A window that `comesUp` shows, found by `isIt` among the windows shown
  // since (`shownBefore`, unless it may have been open before), takes the
  // keyboard; `key` closes it and leaves the sign-up window.
  void takesTheKeyboard(const std::string& what, const std::function<void()>& comesUp,
                        const std::function<bool(const test::WindowInfo&)>& isIt, const char* key,
                        bool openBefore = false) {
    SCOPED_TRACE(what);
    const std::set<unsigned long> before = shownNow();
    comesUp();
    const auto shown = [&]() -> std::optional<test::WindowInfo> {
      for (const test::WindowInfo& window : test::viewableWindowsOf("Skelby")) {
        if (isIt(window) && (openBefore || !before.contains(window.id))) return window;
      }
      return std::nullopt;
    };
    std::optional<test::WindowInfo> window;
    ASSERT_TRUE(waitUntil([&] { return (window = shown()) && test::focusedWindow() == window->id; }, kWindowDeadline))
        << what << " takes the keyboard; it went to " << focusedWindowName();
    test::pressKeys(key);
    EXPECT_TRUE(waitUntil([&] { return !shown(); })) << key << " closes " << what;
    EXPECT_TRUE(signUpWindow().has_value()) << "and leaves the sign-up window";
  }

  // Chooses the row of the menu at `titleX` with the mouse.
  void choose(int titleX, int row) {
    std::optional<test::WindowInfo> menu;
    for (int attempt = 0; attempt < 3 && !menu; ++attempt) menu = openMenuAt(titleX);
    ASSERT_TRUE(menu) << "the menu opens";
    std::vector<int> rows;
    ASSERT_TRUE(waitUntil([&] { return (rows = menuRows(*menu)).size() >= 4; })) << "the menu's rows drawn";
    test::clickAt(menu->left + 30, row < 0 ? rows.back() : rows.at(static_cast<std::size_t>(row)));
  }

  // Return in the page sends the form, once, with what was typed.
  void returnSendsTheTypedAddress(const LaunchedSkelby& app, const std::string& expected) {
    ASSERT_TRUE(waitUntil(&keyboardInThePage)) << "the keyboard went to " << focusedWindowName();
    test::pressKeys("Return");
    ASSERT_TRUE(waitUntil([&] { return server_.postedBody(kSubscribePath).has_value(); })) << app.errorOutput();
    EXPECT_NE(server_.postedBody(kSubscribePath)->find("signup%5Bemail%5D=" + expected + "&"), std::string::npos)
        << "the form sent what was typed, and no key meant for another window: "
        << *server_.postedBody(kSubscribePath);
    EXPECT_EQ(server_.requests("POST", kSubscribePath), 1);
  }

  static bool named(const test::WindowInfo& window, const char* name) { return window.name == name; }
  // The program's alerts, titled with its name (as its notch and menu bar).
  static bool isAlert(const test::WindowInfo& window) { return named(window, "Skelby") && anotherWindow(window); }
  // A window of the program other than the sign-up window and its menus.
  static bool anotherWindow(const test::WindowInfo& window) {
    return window.name != kWindowName && window.width >= 150 && window.height >= 80 && window.top > 30;
  }

  // The settings file of the launched program.
  static fs::path settingsFile() {
    return prepareSettingsStore(test::testRoot() / "app") / (std::string(kSettingsDomain) + ".plist");
  }
  // Damages the settings file while the program runs: it says so on its own.
  static void damageTheSettingsFile() {
    std::string garbage(3000, '\0');
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 37 + 11) % 256);
    std::ofstream(settingsFile(), std::ios::binary | std::ios::trunc) << garbage;
  }

  // A window that comes a moment after what brings it: on a busy machine,
  // after a check of a server that refuses it, tens of seconds.
  static constexpr std::chrono::seconds kWindowDeadline{30};

  test::WindowInfo window_;
  std::string typed_;
};

std::vector<Setting> withPreferencesBehind(std::vector<Setting> launchSettings) {
  for (Setting& setting : launchSettings) {
    if (setting.key == "showPrefsOnLaunch") setting.plistValue = "<integer>0</integer>";
  }
  return launchSettings;
}

// With the page holding the keyboard (the preferences window open behind the
// sign-up window), each window chosen from a menu with the mouse, and the
// preferences by their shortcut, take the keyboard: Escape meant for About
// closed the sign-up window, Return sent the form, and on a bare X server
// closing About sent the keyboard to the preferences behind. A menu closed
// with no choice leaves it to the page. Ctrl+Q quits from the page.
TEST_F(sign_up_keyboard, each_window_chosen_from_a_menu_takes_the_keyboard_and_gives_it_back_as_it_closes) {
  auto app = startTyping(withPreferencesBehind(settings(2)), {}, "jane@", /*preferencesAtLaunch=*/true);
  ASSERT_FALSE(HasFailure());
  const std::optional<test::WindowInfo> menu = openMenuAt(kFileMenu);
  ASSERT_TRUE(menu) << "the File menu";
  test::pressKeys("Escape");  // no choice
  ASSERT_TRUE(waitUntil([&] { return !shownNow().contains(menu->id); })) << "Escape closes the menu";
  typeMore("ex");
  takesTheKeyboard("About", [&] { choose(kApplicationMenu, kAboutRow); }, &anotherWindow, "Escape");
  typeMore("am");
  takesTheKeyboard("the Help alert", [&] { choose(kHelpMenu, kLastRow); }, &anotherWindow, "Return");
  typeMore("pl");
  takesTheKeyboard("the preferences", [&] { choose(kApplicationMenu, kPreferencesRow); },
                   [](const test::WindowInfo& w) { return named(w, "Skelby Preferences"); }, "Escape",
                   /*openBefore=*/true);
  typeMore("e.");
  takesTheKeyboard("the preferences by Ctrl+,", [] { test::pressKeys("ctrl+comma"); },
                   [](const test::WindowInfo& w) { return named(w, "Skelby Preferences"); }, "Escape");
  typeMore("org");
  ASSERT_FALSE(HasFailure()) << app->errorOutput();
  returnSendsTheTypedAddress(*app, "jane%40example.org");
  test::pressKeys("ctrl+q");
  EXPECT_EQ(app->waitForExit(kExitDeadline), 0) << "Ctrl+Q quits from the page\n" << app->errorOutput();
}

// A program of the test's own in place of the desktop's opener, which fails
// after a moment.
Environment withAFailingOpener() {
  const fs::path bin = test::testRoot() / "failing-opener";
  fs::create_directories(bin);
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\nsleep 1\nexit 4\n";
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  return {{"PATH", bin.string() + ":" + std::getenv("PATH")}};
}

// Windows that came a moment after their cause got no keyboard while the
// page had it: the update window's result, the alert of an opener that
// failed, an alert that comes on its own (the settings file damaged while
// the program runs), and the preferences brought by a double-click on the
// notch. Each takes it now, and gives it back to the page as it closes.
TEST_F(sign_up_keyboard, windows_that_come_a_moment_later_or_on_their_own_take_the_keyboard) {
  std::vector<Setting> launchSettings = settings(2);
  // A check that the server refuses at once: the window says it could not check.
  launchSettings.push_back({"updateFeedURL", "<string>https://127.0.0.1:9/skelby/skelby1x.ysuf</string>"});
  auto app = startTyping(launchSettings, withAFailingOpener(), "jane@");
  ASSERT_FALSE(HasFailure());
  takesTheKeyboard("the update window's result", [&] { choose(kApplicationMenu, kCheckForUpdatesRow); },
                   [](const test::WindowInfo& w) { return named(w, "Skelby Updates"); }, "Escape");
  typeMore("ex");
  takesTheKeyboard("the alert of the opener that failed", [&] { choose(kHelpMenu, kVisitWebsiteRow); },
                   &anotherWindow, "Return");
  typeMore("am");
  takesTheKeyboard("the alert of the damaged settings file", &damageTheSettingsFile, &isAlert, "Escape");
  typeMore("ple.");
  takesTheKeyboard("the preferences at a double-click on the notch", [] { test::doubleClickAt(kNotchX, kNotchY); },
                   [](const test::WindowInfo& w) { return named(w, "Skelby Preferences"); }, "Escape");
  typeMore("org");
  ASSERT_FALSE(HasFailure()) << app->errorOutput();
  returnSendsTheTypedAddress(*app, "jane%40example.org");
  EXPECT_EQ(app->terminate(kExitDeadline), 0);
}

// Typing in another program while the settings file was damaged, the alert
// the program showed on its own took the keyboard from it after a few keys,
// under a window manager (which focused the new window) and on a bare server
// where the program had counted itself active since its launch (GNUstep
// gave the alert the focus). The alert shows without taking it and asks for
// attention; a click on it gives it the keyboard. Twice: the program in the
// background from its launch, then again after it had the keyboard.
TEST_F(sign_up_keyboard, an_alert_that_comes_on_its_own_takes_none_of_the_keys_typed_in_another_program) {
  auto app = start(settings(0));  // no window that takes the keyboard
  ASSERT_TRUE(menuBarShows(*app)) << app->errorOutput();
  // Away from the middle of the display, where the alert comes.
  test::OtherProgramWindow other(50, 600, 250, 100, 0x808080);
  ASSERT_TRUE(other.awaitViewable());
  int typed = 0;
  for (const char* round : {"from the program's launch", "after the program had the keyboard"}) {
    SCOPED_TRACE(round);
    other.activate();
    ASSERT_TRUE(waitUntil([&] { return other.focused(); })) << "another program has the keyboard";
    test::typeText("0123456789");
    damageTheSettingsFile();
    std::optional<test::WindowInfo> alert;
    ASSERT_TRUE(waitUntil([&] {
      for (const test::WindowInfo& shown : dialogsOnScreen()) {
        if (isAlert(shown)) alert = shown;
      }
      return alert.has_value();
    })) << app->errorOutput();
    test::typeText("abcdefghijklmnopqrst");
    typed += 30;
    EXPECT_TRUE(waitUntil([&] { return other.keysTyped() == typed; }))
        << other.keysTyped() << " of " << typed << " keys reached it";
    EXPECT_TRUE(other.focused()) << "the keyboard went to " << focusedWindowName();
    // openbox marks the window that asks for attention (fluxbox keeps the
    // mark to itself).
    if (test::underWindowManager() && test::currentDesktop() != test::Desktop::Fluxbox) {
      const std::vector<std::string> states = test::windowStates(alert->id);
      EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_DEMANDS_ATTENTION"), states.end())
          << "the alert asks for attention";
    }
    // The user comes to it.
    test::clickAt(alert->left + alert->width / 2, alert->top + 20);
    EXPECT_TRUE(waitUntil([&] { return test::focusedWindow() == alert->id; }))
        << "a click gives it the keyboard; it went to " << focusedWindowName();
    test::pressKeys("Escape");
    EXPECT_TRUE(waitUntil([&] {
      const auto shown = test::viewableWindowsOf("Skelby");
      return std::none_of(shown.begin(), shown.end(), [&](const test::WindowInfo& w) { return w.id == alert->id; });
    })) << "Escape closes it";
    EXPECT_EQ(other.keysTyped(), typed);
  }
  EXPECT_EQ(app->terminate(kExitDeadline), 0);
}

// Keys that wait in a burst, more than the program reads and handles in
// one go, are the same on any desktop; fluxbox for one that gives the
// keyboard its own way.
constexpr test::Desktops kBareAndFluxbox{.bare = true, .fluxbox = true};

// An address typed in one burst while the program was stopped (as a busy
// machine, or a program held up for a second, leaves every key waiting at
// once) reaches the page whole: only its last 32 letters did, those whose
// X events the program still remembered.
SKELBY_CASE_DESKTOPS(sign_up_keyboard, an_address_typed_while_the_program_is_stopped_reaches_the_page_whole,
                     kBareAndFluxbox, "keys waiting in a burst are the same on any desktop");
TEST_F(sign_up_keyboard, an_address_typed_while_the_program_is_stopped_reaches_the_page_whole) {
  auto app = startTyping(settings(2), {}, "j");
  ASSERT_FALSE(HasFailure());
  app->signal(SIGSTOP);
  ASSERT_TRUE(waitUntil([&] { return app->stopped(); }));
  test::typeTextAtOnce("ane.doe.with.a.rather.long.address.typed.in.one.go@example.org");
  app->signal(SIGCONT);
  returnSendsTheTypedAddress(*app, "jane.doe.with.a.rather.long.address.typed.in.one.go%40example.org");
  EXPECT_EQ(app->terminate(kExitDeadline), 0);
}

// 200 characters typed with no pause between them, as a typing tool types a
// paste, arrive whole and in order.
SKELBY_CASE_DESKTOPS(sign_up_keyboard, two_hundred_characters_typed_with_no_pause_arrive_whole_and_in_order,
                     kBareAndFluxbox, "keys waiting in a burst are the same on any desktop");
TEST_F(sign_up_keyboard, two_hundred_characters_typed_with_no_pause_arrive_whole_and_in_order) {
  std::string name;
  for (int i = 0; name.size() < 188; ++i) name += "abcdefghijklmnopqrstuvwxyz0123456789-_."[i % 39];
  auto app = startTyping(settings(2), {}, "x");
  ASSERT_FALSE(HasFailure());
  test::typeTextAtOnce(name + "@example.org");  // 200 with the first
  returnSendsTheTypedAddress(*app, "x" + name + "%40example.org");
  EXPECT_EQ(app->terminate(kExitDeadline), 0);
}

// Letters typed a tenth of a second apart from the moment the window chosen
// from the Help menu has the keyboard, while its page still gets ready (its
// web engine starting, the page loading: seconds on a busy machine), wait
// for the page's field and all reach it, in order; only the letters typed
// after the page was ready did.
SKELBY_CASE_DESKTOPS(sign_up_keyboard, letters_typed_while_the_page_gets_ready_all_reach_its_field, kBareAndFluxbox,
                     "the page gets ready the same way on any desktop");
TEST_F(sign_up_keyboard, letters_typed_while_the_page_gets_ready_all_reach_its_field) {
  server_.serve(kSubscribePath, {200, "<html><body>Thank you.</body></html>", std::nullopt,
                                 test::HttpsTestServer::Delivery::Whole, std::nullopt, "text/html"});
  auto app = start(settings(0));  // a launch that invites no one
  ASSERT_TRUE(menuBarShows(*app)) << app->errorOutput();
  choose(kHelpMenu, kJoinRow);
  ASSERT_TRUE(waitUntil(&keyboardInThePage)) << "the keyboard went to " << focusedWindowName();
  const std::string early = "abcdefghijklmnopqrstuvwxyz0123456789";
  test::xdotool({"type", "--delay", "100", early});
  awaitPage(*app, Road::HelpMenu);
  test::typeText("@example.org");
  returnSendsTheTypedAddress(*app, early + "%40example.org");
  EXPECT_EQ(app->terminate(kExitDeadline), 0);
}

// Escape and Close's key typed at the end of a burst of letters, all waiting
// at once, are still the window's: they close it, and no address is sent.
SKELBY_CASE_DESKTOPS(sign_up_keyboard, escape_and_close_typed_after_a_burst_of_letters_close_the_window,
                     kBareAndFluxbox, "keys waiting in a burst are the same on any desktop");
TEST_F(sign_up_keyboard, escape_and_close_typed_after_a_burst_of_letters_close_the_window) {
  auto app = startTyping(settings(2), {}, "jane");
  ASSERT_FALSE(HasFailure());
  for (const char* key : {"Escape", "ctrl+w"}) {
    SCOPED_TRACE(key);
    app->signal(SIGSTOP);
    ASSERT_TRUE(waitUntil([&] { return app->stopped(); }));
    test::typeTextAtOnce(".doe.with.a.rather.long.address.typed.in.one.go");
    test::xdotool({"key", "--delay", "0", key});
    app->signal(SIGCONT);
    ASSERT_TRUE(windowGone()) << key << " closes the window\n" << app->errorOutput();
    EXPECT_EQ(server_.requests("POST", kSubscribePath), 0) << "no address was sent";
    // Again, in the window chosen from the Help menu.
    choose(kHelpMenu, kJoinRow);
    window_ = awaitPage(*app, Road::HelpMenu);
    clickIn(window_, kAddressField);
    typeMore("jane");
  }
  EXPECT_EQ(app->terminate(kExitDeadline), 0);
}

// Text typed with a keyboard layout's dead keys and AltGr reaches the page
// composed, as in any window of the desktop's toolkit; the Edit menu's
// shortcuts act on the page's field: Select All, Copy, Paste, Cut.
SKELBY_CASE_DESKTOPS(sign_up_keyboard, accents_and_the_edit_menus_shortcuts_reach_the_page, test::kOnTheBareServer,
                     "the keys' state and the menus' shortcuts are the same on every desktop");
TEST_F(sign_up_keyboard, accents_and_the_edit_menus_shortcuts_reach_the_page) {
  // A layout with dead keys, and a second group of the keyboard's.
  ASSERT_EQ(std::system("setxkbmap -layout us,ru -variant intl,"), 0) << "a layout with dead keys";
  auto app = startTyping(settings(2), {}, "ren");
  ASSERT_FALSE(HasFailure());
  // e with a dead acute before it, AltGr+q for a.
  test::pressKeys("dead_acute");
  test::pressKeys("e");
  test::typeText("e@ex");
  test::pressKeys("ISO_Level3_Shift+q");
  test::typeText("mple.");
  // A letter of the second group.
  test::pressKeys("Cyrillic_o");
  test::typeText("rg");
  // Select All and Copy; what is typed takes the field's place; Select All
  // and Paste bring back what was copied.
  for (const char* keys : {"ctrl+a", "ctrl+c"}) test::pressKeys(keys);
  test::typeText("x");
  for (const char* keys : {"ctrl+a", "ctrl+v"}) test::pressKeys(keys);
  // Cut takes it away: what is pasted at the end then stands alone.
  for (const char* keys : {"ctrl+a", "ctrl+x", "End", "ctrl+v"}) test::pressKeys(keys);
  returnSendsTheTypedAddress(*app, "ren%C3%A9e%40ex%C3%A4mple.%D0%BErg");
  EXPECT_EQ(app->terminate(kExitDeadline), 0);
}

}  // namespace
}  // namespace skelby::launch
