#pragma once
// The launched program's sign-up window against an HTTPS server of the
// test's own that stands for the mailing-list service and the maker's site:
// the settings that lead the program there, the window, the page or its
// plain buttons in it, and the stored answers.
#include "HttpsTestServer.h"
#include "IsolatedSettings.h"
#include "NotchOnScreen.h"
#include "ScreenGrab.h"
#include "XInput.h"
#include "XWindows.h"
#include "mailinglist/SignUpRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace skelby::launch {

inline constexpr const char* kWindowName = "Join the Tarnwick Mailing List";
// The processor time that the program, its helper and the web engine may
// work before the first page shows: a few seconds on an idle machine, and
// several times that on a busy one.
inline constexpr std::chrono::seconds kFirstPageWork{40};
// Closing the window also ends the helper and its web engine's processes.
inline constexpr std::chrono::seconds kExitDeadline{30};
// How long a window that must not come is looked for.
inline constexpr std::chrono::seconds kLateWindowDeadline{5};
inline const std::string kSubscribePath = std::string("/signups/subscribe/") + mailinglist::kFormIdentifier;

// Places in the window's content, as the page lays itself out.
struct Place {
  int x, y;
};
inline constexpr Place kAddressField{260, 104};
inline constexpr Place kDontAskAgainButton{60, 195};
inline constexpr Place kLaterButton{352, 195};
inline constexpr Place kSignUpButton{438, 195};
// The colour the window writes a failure's words in.
inline bool isWarningRed(test::Pixel p) { return p.red > 170 && p.green < 100 && p.blue < 100; }

// The plain buttons' places, where no web view shows the page.
inline constexpr Place kPlainLaterButton{340, 195};
inline constexpr Place kPlainSignUpButton{435, 195};

inline bool isText(test::Pixel p) { return p.red < 90 && p.green < 90 && p.blue < 90; }

class SignUpLaunchTest : public LaunchTest {
 protected:
  SignUpLaunchTest() : server_(authority_.issueForLoopback()) {}

  std::vector<Setting> settings(long launchCount) {
    const std::string origin = server_.url("");
    const std::filesystem::path authorityFile = authority_.writeCertificate(test::testRoot() / "authority.pem");
    return {integerSetting(mailinglist::kLaunchCountKey, launchCount),
            integerSetting("showPrefsOnLaunch", 1),
            {mailinglist::kServiceOriginKey, "<string>" + origin + "</string>"},
            {mailinglist::kMakerOriginKey, "<string>" + origin + "</string>"},
            {mailinglist::kTestAuthorityKey, "<string>" + authorityFile.string() + "</string>"}};
  }

  // The settings with the mailing-list service at `origin`.
  static std::vector<Setting> withService(std::vector<Setting> chosen, const std::string& origin) {
    for (Setting& setting : chosen) {
      if (setting.key == mailinglist::kServiceOriginKey) setting.plistValue = "<string>" + origin + "</string>";
    }
    return chosen;
  }

  static std::optional<test::WindowInfo> signUpWindow() {
    for (const test::WindowInfo& window : test::viewableWindowsOf("Skelby")) {
      if (window.name == kWindowName) return window;
    }
    return std::nullopt;
  }

  // Waits for the window and the page in it: the heading's text, the
  // address field's label (which the plain buttons lack: they have the same
  // heading and captions in the same places), the buttons' captions along
  // the bottom, Don't Ask Me Again's unless the window was opened from the
  // Help menu, which hides it. The first page waits on the web engine's own
  // processes starting, which a sanitized build or a busy machine makes
  // several times slower than the program's own windows: it is waited for
  // while the program and the engine work (whileTheProgramWorks), as on a
  // busy machine it came later than any fixed wait.
  enum class Road { Launch, HelpMenu };
  test::WindowInfo awaitPage(const LaunchedSkelby& app, Road road = Road::Launch) {
    test::WindowInfo found;
    EXPECT_TRUE(whileTheProgramWorks(app, [&] {
      const auto window = signUpWindow();
      if (!window) return false;
      found = *window;
      const test::ScreenImage image = test::grabScreen(found.left, found.top, found.width, found.height);
      keepForAPerson(image);
      const int left = found.left, top = found.top;
      return image.count(left + 20, top + 18, 240, 22, &isText) > 150 &&
             image.count(left + 20, top + kAddressField.y - 8, 100, 16, &isText) > 40 &&
             image.count(left + kLaterButton.x - 25, top + kLaterButton.y - 8, 50, 16, &isText) > 20 &&
             image.count(left + kSignUpButton.x - 30, top + kSignUpButton.y - 8, 60, 16, &isText) > 20 &&
             (road == Road::HelpMenu ||
              image.count(left + kDontAskAgainButton.x - 35, top + kDontAskAgainButton.y - 8, 110, 16, &isText) > 40);
    }, kFirstPageWork)) << "the sign-up page in its window\n"
        << app.errorOutput();
    return found;
  }

  // Waits for the window's log line and the plain buttons' captions, with
  // nothing of the page left over them (its address field's label).
  test::WindowInfo awaitPlainButtons(const LaunchedSkelby& app) {
    test::WindowInfo found;
    EXPECT_TRUE(waitUntil([&] {
      const auto window = signUpWindow();
      if (!window || app.errorOutput().find("the choices show as plain buttons") == std::string::npos) return false;
      found = *window;
      const test::ScreenImage image = test::grabScreen(found.left, found.top, found.width, found.height);
      keepForAPerson(image);
      return image.count(found.left + kPlainLaterButton.x - 25, found.top + kPlainLaterButton.y - 8, 50, 16,
                         &isText) > 20 &&
             image.count(found.left + 20, found.top + kAddressField.y - 8, 100, 16, &isText) == 0;
    })) << "the plain buttons in the window\n"
        << app.errorOutput();
    return found;
  }

  bool windowGone() {
    return waitUntil([] { return !signUpWindow(); });
  }

  static bool preferencesShown() {
    const auto shown = test::viewableWindowsOf("Skelby");
    return std::any_of(shown.begin(), shown.end(), [](const test::WindowInfo& w) { return w.name == "Skelby Preferences"; });
  }

  // Whether the keyboard is with the sign-up window, which passes on to the
  // page the keys that are the page's. (The X focus is never the page's own
  // view's: the helper's window.)
  static bool keyboardInThePage() {
    const std::optional<test::WindowInfo> window = signUpWindow();
    return window && test::focusedWindow() == window->id;
  }

  // An environment where the accessibility bus cannot be reached: the web
  // engine says so on its standard error, as on a bare X server or a plain
  // window manager.
  static Environment withoutAccessibilityBus(Environment environment = {}) {
    environment.emplace_back("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (test::testRoot() / "no-bus").string());
    return environment;
  }

  static void clickIn(const test::WindowInfo& w, Place place) { test::clickAt(w.left + place.x, w.top + place.y); }

  // The name of the program's window that has the keyboard, or the class of
  // another's.
  static std::string focusedWindowName() {
    const unsigned long focused = test::focusedWindow();
    for (const test::WindowInfo& shown : test::viewableWindowsOf("Skelby")) {
      if (shown.id == focused) return "\"" + shown.name + "\"";
    }
    return test::focusedWindowInstance();
  }

  // The middle of each line of text in an open menu, top to bottom, once its
  // rows are drawn.
  static std::vector<int> menuRows(const test::WindowInfo& menu) {
    const test::ScreenImage image = test::grabScreen(menu.left, menu.top, menu.width, menu.height);
    std::vector<int> middles;
    int first = -1;
    for (int y = 0; y <= menu.height; ++y) {
      const bool text = y < menu.height && image.count(menu.left + 4, menu.top + y, menu.width - 8, 1, &isText) > 0;
      if (text && first < 0) first = y;
      if (!text && first >= 0) {
        if (y - first >= 6) middles.push_back(menu.top + (first + y) / 2);
        first = -1;
      }
    }
    return middles;
  }

  // Opens the menu whose title lies at `x` on the menu bar with a click; its
  // window.
  std::optional<test::WindowInfo> openMenuAt(int x) {
    test::clickAt(x, 10);
    std::optional<test::WindowInfo> menu;
    waitUntil([&] {
      for (const test::WindowInfo& shown : test::viewableWindowsOf("Skelby")) {
        if (shown.top > 0 && shown.top < 60 && shown.left <= x && shown.left + shown.width > x && shown.height < 300) {
          menu = shown;
          return true;
        }
      }
      return false;
    });
    return menu;
  }

  // As a user would, between launches (the other settings stay).
  static void setLaunchCount(long count) {
    ASSERT_TRUE(runDefaultsTool(test::testRoot() / "app",
                                {"write", kSettingsDomain, mailinglist::kLaunchCountKey, std::to_string(count)}));
  }

  static std::optional<std::string> stored(const std::string& key) {
    return runDefaultsTool(test::testRoot() / "app", {"read", kSettingsDomain, key});
  }
  bool storedBecomes(const std::string& key, const std::string& text) {
    return waitUntil([&] {
      const auto value = stored(key);
      return value && value->find(text) != std::string::npos;
    });
  }

  test::CertificateAuthority authority_{"Sign-up test authority"};
  test::HttpsTestServer server_;
};

}  // namespace skelby::launch
