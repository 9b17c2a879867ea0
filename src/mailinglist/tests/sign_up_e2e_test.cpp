// The launched program's sign-up window with its web-view helper, against an
// HTTPS server of the test's own that stands for the mailing-list service
// and the maker's site: the third launch shows the page, a real sign-up
// reaches the service and its confirmation page, and the page's buttons
// close the window or stop the invitations for good.
#include "HttpsTestServer.h"
#include "IsolatedSettings.h"
#include "NotchOnScreen.h"
#include "XInput.h"
#include "XWindows.h"
#include "mailinglist/SignUpRules.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <optional>
#include <string>

namespace skelby::launch {
namespace {

constexpr const char* kWindowName = "Join the Tarnwick Mailing List";
constexpr std::chrono::seconds kFirstPageDeadline{60};
// Closing the window also ends the helper and its web engine's processes.
constexpr std::chrono::seconds kExitDeadline{30};
const std::string kSubscribePath = std::string("/signups/subscribe/") + mailinglist::kFormIdentifier;

// Places in the window's content, as the page lays itself out.
struct Place {
  int x, y;
};
constexpr Place kAddressField{260, 104};
constexpr Place kDontAskAgainButton{60, 195};
constexpr Place kLaterButton{352, 195};
constexpr Place kSignUpButton{438, 195};

bool isText(test::Pixel p) { return p.red < 90 && p.green < 90 && p.blue < 90; }

class sign_up_e2e : public LaunchTest {
 protected:
  sign_up_e2e() : server_(authority_.issueForLoopback()) {}

  std::vector<Setting> settings(long launchCount) {
    const std::string origin = server_.url("");
    const std::filesystem::path authorityFile = authority_.writeCertificate(test::testRoot() / "authority.pem");
    return {integerSetting(mailinglist::kLaunchCountKey, launchCount),
            integerSetting("showPrefsOnLaunch", 1),
            {mailinglist::kServiceOriginKey, "<string>" + origin + "</string>"},
            {mailinglist::kMakerOriginKey, "<string>" + origin + "</string>"},
            {mailinglist::kTestAuthorityKey, "<string>" + authorityFile.string() + "</string>"}};
  }

  static std::optional<test::WindowInfo> signUpWindow() {
    for (const test::WindowInfo& window : test::viewableWindowsOf("Skelby")) {
      if (window.name == kWindowName) return window;
    }
    return std::nullopt;
  }

  // Waits for the window and the page in it: the heading's text, the
  // buttons' captions along the bottom. The first page waits on the web
  // engine's own processes starting, which a sanitized build or a busy
  // machine makes several times slower than the program's own windows.
  test::WindowInfo awaitPage(const LaunchedSkelby& app) {
    test::WindowInfo found;
    EXPECT_TRUE(waitUntil([&] {
      const auto window = signUpWindow();
      if (!window) return false;
      found = *window;
      const test::ScreenImage image = test::grabScreen(found.left, found.top, found.width, found.height);
      keepForAPerson(image);
      const int left = found.left, top = found.top;
      return image.count(left + 20, top + 18, 240, 22, &isText) > 150 &&
             image.count(left + kLaterButton.x - 25, top + kLaterButton.y - 8, 50, 16, &isText) > 20 &&
             image.count(left + kSignUpButton.x - 30, top + kSignUpButton.y - 8, 60, 16, &isText) > 20 &&
             image.count(left + kDontAskAgainButton.x - 35, top + kDontAskAgainButton.y - 8, 110, 16, &isText) > 40;
    }, kFirstPageDeadline)) << "the sign-up page in its window\n"
        << app.errorOutput();
    return found;
  }

  bool windowGone() {
    return waitUntil([] { return !signUpWindow(); });
  }

  static void clickIn(const test::WindowInfo& w, Place place) { test::clickAt(w.left + place.x, w.top + place.y); }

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

TEST_F(sign_up_e2e, the_third_launch_shows_the_page_and_a_sign_up_reaches_the_confirmation) {
  server_.serve(kSubscribePath, {303, "", std::nullopt, test::HttpsTestServer::Delivery::Whole,
                                 server_.url(mailinglist::kConfirmationPath)});
  server_.serve(mailinglist::kConfirmationPath,
                {200, "<html><body><h4>You are on the list.</h4></body></html>", std::nullopt,
                 test::HttpsTestServer::Delivery::Whole, std::nullopt, "text/html"});
  auto app = start(settings(2));
  const test::WindowInfo window = awaitPage(*app);
  EXPECT_EQ(window.width, 500);
  EXPECT_EQ(window.height, 226);
  ASSERT_TRUE(storedBecomes(mailinglist::kLaunchCountKey, "3"));

  clickIn(window, kAddressField);
  test::typeText("jane@example.org");
  // Return in the field presses Sign-Up, the form's default button. A click
  // could reach the page before the last typed keys on a busy machine; keys
  // arrive in order.
  test::pressKeys("Return");
  ASSERT_TRUE(waitUntil([&] { return server_.requests("GET", mailinglist::kConfirmationPath) > 0; }))
      << "the service's answer leads to the confirmation page\n"
      << app->errorOutput();
  const std::optional<std::string> posted = server_.postedBody(kSubscribePath);
  ASSERT_TRUE(posted.has_value());
  EXPECT_NE(posted->find("signup%5Bemail%5D=jane%40example.org"), std::string::npos) << *posted;
  EXPECT_TRUE(storedBecomes(mailinglist::kHasInteractedKey, "1")) << stored(mailinglist::kHasInteractedKey).value_or("");
  // The confirmation stays in the window.
  EXPECT_TRUE(signUpWindow().has_value());
  EXPECT_EQ(app->terminate(kExitDeadline), 0);
}

TEST_F(sign_up_e2e, later_closes_the_window_and_keeps_the_invitations) {
  auto app = start(settings(2));
  clickIn(awaitPage(*app), kLaterButton);
  ASSERT_TRUE(windowGone()) << app->errorOutput();
  EXPECT_EQ(app->terminate(kExitDeadline), 0);
  EXPECT_EQ(stored(mailinglist::kHasInteractedKey), std::nullopt);
  EXPECT_TRUE(storedBecomes(mailinglist::kLaunchCountKey, "3"));
}

// From where Later leaves the store (no answer, the count going on), each in
// a launch of its own so that one web engine starts per test.
TEST_F(sign_up_e2e, dont_ask_me_again_stops_the_invitations) {
  // Launches 4 and 5 show nothing; the 6th asks again.
  auto sixth = start(settings(5));
  clickIn(awaitPage(*sixth), kDontAskAgainButton);
  ASSERT_TRUE(windowGone()) << sixth->errorOutput();
  EXPECT_TRUE(storedBecomes(mailinglist::kHasInteractedKey, "1"));
  EXPECT_EQ(sixth->terminate(kExitDeadline), 0);

  // The 9th launch, which would have asked, shows nothing and counts nothing.
  setLaunchCount(8);
  auto ninth = startAndAwaitNotch({});
  EXPECT_FALSE(signUpWindow().has_value());
  EXPECT_TRUE(storedBecomes(mailinglist::kLaunchCountKey, "8"));
  EXPECT_EQ(ninth->terminate(kExitDeadline), 0);
}


// On a bare X server, with the keyboard in the page, File > Close and the
// Edit items were grey and Ctrl+W did nothing: the menu bar's items acted on
// the notch, the frontmost window there, and the page took Ctrl+W itself.
TEST_F(sign_up_e2e, ctrl_w_and_file_close_close_the_window_with_the_keyboard_in_its_page) {
  for (const bool byMenu : {false, true}) {
    SCOPED_TRACE(byMenu ? "File > Close" : "Ctrl+W");
    auto app = start(settings(2));
    const test::WindowInfo window = awaitPage(*app);
    clickIn(window, kAddressField);
    test::typeText("jane");
    if (byMenu) {
      const std::optional<test::WindowInfo> menu = openMenuAt(92);
      ASSERT_TRUE(menu) << "the File menu";
      test::clickAt(menu->left + 30, menu->top + 8);  // its first row, Close
    } else {
      test::pressKeys("ctrl+w");
    }
    ASSERT_TRUE(windowGone()) << app->errorOutput();
    EXPECT_EQ(app->terminate(kExitDeadline), 0);
    setLaunchCount(2);  // the next launch, the third, asks again
  }
}

// The Edit menu acts on the page on a bare X server too (its items were grey
// there): Select All then Cut, chosen from it, take the typed address away,
// and the one typed next is the one sent.
TEST_F(sign_up_e2e, the_edit_menu_acts_on_the_field_with_the_keyboard_in_the_page) {
  server_.serve(kSubscribePath, {303, "", std::nullopt, test::HttpsTestServer::Delivery::Whole,
                                 server_.url(mailinglist::kConfirmationPath)});
  server_.serve(mailinglist::kConfirmationPath,
                {200, "<html><body><h4>You are on the list.</h4></body></html>", std::nullopt,
                 test::HttpsTestServer::Delivery::Whole, std::nullopt, "text/html"});
  auto app = start(settings(2));
  const test::WindowInfo window = awaitPage(*app);
  clickIn(window, kAddressField);
  test::typeText("jane@example.org");
  // The rows of the Edit menu from its top: Undo, a separator, Cut (39),
  // Copy, Paste, Delete, a separator, Select All (128).
  for (const int row : {128, 39}) {
    const std::optional<test::WindowInfo> menu = openMenuAt(120);
    ASSERT_TRUE(menu) << "the Edit menu";
    test::clickAt(menu->left + 30, menu->top + row);
    ASSERT_TRUE(waitUntil([&] {
      const auto shown = test::viewableWindowsOf("Skelby");
      return std::none_of(shown.begin(), shown.end(), [&](const test::WindowInfo& w) { return w.id == menu->id; });
    })) << "the menu closes";
  }
  clickIn(window, kAddressField);
  test::typeText("bob@example.org");
  test::pressKeys("Return");
  ASSERT_TRUE(waitUntil([&] { return server_.postedBody(kSubscribePath).has_value(); })) << app->errorOutput();
  const std::string posted = server_.postedBody(kSubscribePath).value_or("");
  EXPECT_NE(posted.find("signup%5Bemail%5D=bob%40example.org"), std::string::npos) << posted;
  EXPECT_EQ(posted.find("jane"), std::string::npos) << "Select All and Cut took the first address: " << posted;
  EXPECT_EQ(app->terminate(kExitDeadline), 0);
}

}  // namespace
}  // namespace skelby::launch
