// The launched program's sign-up window with its web-view helper, against an
// HTTPS server of the test's own that stands for the mailing-list service
// and the maker's site: the third launch shows the page ready for typing, a
// real sign-up reaches the service and its confirmation page, the page's
// buttons close the window or stop the invitations for good, the window's
// keys work whatever the page does, the keyboard stays with the program
// when the window goes, and the web engine says nothing on the terminal.
#include "CaseDesktops.h"
#include "ProcessTree.h"
#include "SignUpLaunch.h"

#include <signal.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <set>
#include <string_view>
#include <vector>

namespace skelby::launch {
namespace {

class sign_up_e2e : public SignUpLaunchTest {};

// What was typed right after the window opened landed nowhere until a field
// was clicked: the e-mail field is ready for typing as the page shows.
TEST_F(sign_up_e2e, the_third_launch_shows_the_page_ready_for_typing_and_a_sign_up_reaches_the_confirmation) {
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

  // No click: the keyboard goes to the page once it is there.
  ASSERT_TRUE(waitUntil(&keyboardInThePage)) << "the keyboard went to " << test::focusedWindowInstance();
  // The helper's window inside it, which a task bar may find, is of the
  // program's class.
  const std::vector<unsigned long> views = test::viewableWindowsInside(window.id, "SkelbyWebView");
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(test::windowClass(views.front()), "Skelby");
  EXPECT_EQ(test::windowClass(window.id), "Skelby");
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

// The view meets a click and the keys typed after it at once, as on a busy
// machine: the keys must reach the field the click chose, all of them.
TEST_F(sign_up_e2e, keys_typed_before_the_view_has_seen_the_click_reach_the_field_in_order) {
  auto app = start(settings(2));
  const test::WindowInfo window = awaitPage(*app);
  const std::set<pid_t> helpers = mailinglist::test::descendantsNamed(app->pid(), "SkelbyWebView");
  ASSERT_EQ(helpers.size(), 1u);
  ::kill(*helpers.begin(), SIGSTOP);
  clickIn(window, kAddressField);
  test::typeText("jan");
  ::kill(*helpers.begin(), SIGCONT);
  test::typeText("e@example.org");
  // The whole address in the field, before Return sends it.
  EXPECT_TRUE(waitUntil([&] {
    const test::ScreenImage image = test::grabScreen(window.left, window.top, window.width, window.height);
    keepForAPerson(image);
    return image.count(window.left + 140, window.top + kAddressField.y - 8, 120, 16, &isText) > 150;
  }));
  test::pressKeys("Return");
  ASSERT_TRUE(waitUntil([&] { return server_.postedBody(kSubscribePath).has_value(); })) << app->errorOutput();
  const std::string posted = *server_.postedBody(kSubscribePath);
  EXPECT_NE(posted.find("signup%5Bemail%5D=jane%40example.org&"), std::string::npos) << posted;
  EXPECT_EQ(app->terminate(kExitDeadline), 0);
}

// On a bare X server, with no other window of the program open, Later left
// no window with the keyboard: Ctrl+, did nothing until the menu bar was
// clicked.
TEST_F(sign_up_e2e, later_closes_the_window_keeps_the_invitations_and_leaves_the_keyboard_with_the_program) {
  auto app = start(settings(2));
  clickIn(awaitPage(*app), kLaterButton);
  ASSERT_TRUE(windowGone()) << app->errorOutput();
  EXPECT_TRUE(waitUntil([] { return test::focusedWindowInstance() == "Skelby"; }, std::chrono::seconds(5)))
      << "a window of the program (its menu bar) takes the keyboard; it went to " << test::focusedWindow();
  test::pressKeys("ctrl+comma");
  EXPECT_TRUE(waitUntil(&preferencesShown)) << "Ctrl+, opens the preferences window";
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
  // The window would come right after the notch; a busy machine may map it
  // seconds later.
  EXPECT_FALSE(waitUntil([] { return signUpWindow().has_value(); }, kLateWindowDeadline));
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

// A helper that hangs after saying it is ready froze the page, and the
// keys in it: on a bare X server Escape after a click in the page did
// nothing. The window keeps Escape and Close's key for itself, and they
// close it, not the preferences window behind it.
TEST_F(sign_up_e2e, escape_and_ctrl_w_close_the_window_whatever_its_page_does) {
  for (const char* key : {"Escape", "ctrl+w"}) {
    SCOPED_TRACE(key);
    std::vector<Setting> withPreferences = settings(2);
    for (Setting& setting : withPreferences) {
      if (setting.key == "showPrefsOnLaunch") setting.plistValue = "<integer>0</integer>";
    }
    auto app = start(withPreferences, {{"SKELBY_DEBUG_LOG", "all"}});
    const test::WindowInfo window = awaitPage(*app);
    ASSERT_TRUE(waitUntil(&preferencesShown));
    clickIn(window, kAddressField);
    ASSERT_TRUE(waitUntil(&keyboardInThePage)) << "the keyboard went to " << test::focusedWindowInstance();
    const std::set<pid_t> helpers = mailinglist::test::descendantsNamed(app->pid(), "SkelbyWebView");
    ASSERT_EQ(helpers.size(), 1u);
    ::kill(*helpers.begin(), SIGSTOP);  // the page answers nothing
    test::pressKeys(key);
    EXPECT_TRUE(windowGone()) << app->errorOutput();
    EXPECT_TRUE(preferencesShown());
    ::kill(*helpers.begin(), SIGCONT);
    EXPECT_EQ(app->terminate(kExitDeadline), 0);
    setLaunchCount(2);  // the next launch, the third, asks again
  }
}

// The page is all the window holds for typing: whenever the window gets the
// keyboard back, the page has it. After the page had taken it once, the
// window kept it when the user came back from another program, and on a busy
// machine when a window manager's answer to the click in the page (the
// window's focus) came after the page's own request.
SKELBY_CASE_DESKTOPS(sign_up_e2e, the_keyboard_given_back_to_the_window_goes_to_the_page, test::kUnderAWindowManager,
                     "a window manager hands the keyboard to the window; on a bare server a click goes to the page");
TEST_F(sign_up_e2e, the_keyboard_given_back_to_the_window_goes_to_the_page) {
  auto app = start(settings(2));
  const test::WindowInfo window = awaitPage(*app);
  clickIn(window, kAddressField);
  ASSERT_TRUE(waitUntil(&keyboardInThePage)) << "the keyboard went to " << test::focusedWindowInstance();
  test::OtherProgramWindow other(window.left, window.top + window.height + 60, 200, 100, 0x808080);
  ASSERT_TRUE(other.awaitViewable());
  other.activate();
  ASSERT_TRUE(waitUntil([&] { return other.focused(); })) << "another program has the keyboard";
  test::xdotool({"windowactivate", std::to_string(window.id)});  // as a task list does
  EXPECT_TRUE(waitUntil(&keyboardInThePage)) << "the keyboard went to " << test::focusedWindowInstance();
  test::typeText("jane@example.org");
  test::pressKeys("Return");
  ASSERT_TRUE(waitUntil([&] { return server_.postedBody(kSubscribePath).has_value(); })) << app->errorOutput();
  EXPECT_NE(server_.postedBody(kSubscribePath)->find("signup%5Bemail%5D=jane%40example.org"), std::string::npos);
  EXPECT_EQ(app->terminate(kExitDeadline), 0);
}

// While a menu is open its keys are the menu's: Escape closes the menu,
// not the window the page holds the keyboard of.
TEST_F(sign_up_e2e, escape_closes_an_open_menu_before_the_window) {
  auto app = start(settings(2));
  const test::WindowInfo window = awaitPage(*app);
  clickIn(window, kAddressField);
  ASSERT_TRUE(waitUntil(&keyboardInThePage)) << "the keyboard went to " << test::focusedWindowInstance();
  const std::optional<test::WindowInfo> menu = openMenuAt(92);
  ASSERT_TRUE(menu) << "the File menu";
  test::pressKeys("Escape");
  EXPECT_TRUE(waitUntil([&] {
    const auto shown = test::viewableWindowsOf("Skelby");
    return std::none_of(shown.begin(), shown.end(), [&](const test::WindowInfo& w) { return w.id == menu->id; });
  })) << "Escape closes the menu";
  EXPECT_TRUE(signUpWindow().has_value()) << "and leaves the window open";
  test::pressKeys("Escape");
  EXPECT_TRUE(windowGone()) << "the next Escape closes the window";
  EXPECT_EQ(app->terminate(kExitDeadline), 0);
}

// A control of the page and the part of the window where its ring shows.
struct TabStop {
  const char* name;
  int left, top, width, height;  // in the window's content
};

// The engine draws a focused control's ring in blue, and nothing else on
// the page is.
bool isFocusBlue(test::Pixel p) { return p.blue > p.red + 60 && p.blue > p.green + 20; }

// Tab stopped twice on Later (its button, then the link in it, with a
// smaller ring inside) and then on a stop that showed nowhere (past the
// page's last control): one stop a control, each with its ring, round and
// round, and Shift+Tab the other way.
TEST_F(sign_up_e2e, tab_stops_once_on_each_control_with_its_ring) {
  const TabStop field{"the e-mail field", 120, 88, 280, 32}, dontAskAgain{"Don't Ask Me Again", 12, 179, 150, 32},
      later{"Later", 306, 179, 89, 32}, signUp{"Sign-Up", 396, 179, 92, 32};
  auto app = start(settings(2));
  const test::WindowInfo window = awaitPage(*app);
  ASSERT_TRUE(waitUntil(&keyboardInThePage)) << "the keyboard went to " << test::focusedWindowInstance();
  std::string shown;
  const auto ringShowsOn = [&](const TabStop& expected) {
    return waitUntil([&] {
      const test::ScreenImage image = test::grabScreen(window.left, window.top, window.width, window.height);
      keepForAPerson(image);
      shown.clear();
      for (const TabStop& stop : {field, dontAskAgain, later, signUp}) {
        if (image.count(window.left + stop.left, window.top + stop.top, stop.width, stop.height, &isFocusBlue) > 100) {
          shown += std::string(shown.empty() ? "" : ", ") + stop.name;
        }
      }
      return shown == expected.name;
    });
  };
  // The page shows with the field ready for typing.
  ASSERT_TRUE(ringShowsOn(field)) << "rings shown: " << shown;
  int step = 0;
  for (const auto& [key, expected] : std::initializer_list<std::pair<const char*, TabStop>>{
           {"Tab", dontAskAgain}, {"Tab", later}, {"Tab", signUp}, {"Tab", field}, {"shift+Tab", signUp},
           {"shift+Tab", later}}) {
    SCOPED_TRACE(std::to_string(++step) + ": " + key + " to " + expected.name);
    test::pressKeys(key);
    EXPECT_TRUE(ringShowsOn(expected)) << "rings shown: " << shown;
  }
  EXPECT_EQ(app->terminate(kExitDeadline), 0);
}

// Under fluxbox the window chosen from the Help menu got no keyboard now and
// then: the focus stayed on the menu bar, which the click had given it,
// while the page's field drew its ring, and what was typed was lost.
TEST_F(sign_up_e2e, chosen_from_the_help_menu_the_page_takes_the_keyboard_from_the_menu_bar) {
  server_.serve(kSubscribePath, {200, "<html><body>Thank you.</body></html>", std::nullopt,
                                 test::HttpsTestServer::Delivery::Whole, std::nullopt, "text/html"});
  auto app = start(settings(0));  // a launch that invites no one
  ASSERT_TRUE(menuBarShows(*app)) << app->errorOutput();
  // "Join the Tarnwick Mailing List...", the Help menu's third row of 20
  // points, once it is drawn; a busy machine may lose the click that opens
  // the menu while the program still sets the bar up.
  std::optional<test::WindowInfo> menu;
  for (int attempt = 0; attempt < 3 && !menu; ++attempt) menu = openMenuAt(245);
  ASSERT_TRUE(menu) << "the Help menu";
  const int rowX = menu->left + 40, rowY = menu->top + 50;
  ASSERT_TRUE(waitUntil([&] {
    return test::grabScreen(menu->left, rowY - 6, 120, 12).count(menu->left, rowY - 6, 120, 12, &isText) > 40;
  })) << "the menu's rows drawn";
  // As fluxbox does on a busy machine: the window manager gives the menu bar
  // the keyboard after the click, and GNUstep's request for the new window,
  // as of the click, comes too late. The button's release waits in the
  // program held up until the keyboard has been given.
  const std::optional<test::WindowInfo> bar = menuBarWindow();
  ASSERT_TRUE(bar);
  const int edgeX = menu->left + menu->width - 8;  // past the row's words
  const auto rowColour = [&] { return test::grabScreen(edgeX, rowY, 1, 1).at(edgeX, rowY); };
  const test::Pixel unlit = rowColour();
  test::pointerTo(rowX, rowY);
  test::buttonDown();
  ASSERT_TRUE(waitUntil([&] {
    const test::Pixel now = rowColour();
    return now.red != unlit.red || now.green != unlit.green || now.blue != unlit.blue;
  })) << "the row lights up under the pressed button";
  app->signal(SIGSTOP);
  test::buttonUp();
  {
    const test::DisplayPointer display = test::openTestDisplay();
    XSetInputFocus(display.get(), bar->id, RevertToParent, CurrentTime);
    XSync(display.get(), False);
  }
  app->signal(SIGCONT);
  awaitPage(*app, Road::HelpMenu);
  // No click in the window: what is typed goes to the page's field.
  ASSERT_TRUE(waitUntil(&keyboardInThePage)) << "the keyboard went to " << test::focusedWindowInstance();
  test::typeText("jane@example.org");
  test::pressKeys("Return");
  ASSERT_TRUE(waitUntil([&] { return server_.postedBody(kSubscribePath).has_value(); })) << app->errorOutput();
  EXPECT_NE(server_.postedBody(kSubscribePath)->find("signup%5Bemail%5D=jane%40example.org"), std::string::npos);
  EXPECT_EQ(app->terminate(kExitDeadline), 0);
}

// The web engine wrote a blank line and "Can't connect to a11y bus" on the
// terminal at each opening, where the program itself says nothing: what the
// helper and its engine write goes to the program's log.
TEST_F(sign_up_e2e, the_web_engine_writes_to_the_programs_log_and_nothing_on_the_terminal) {
  {
    auto quiet = start(settings(2), withoutAccessibilityBus());
    awaitPage(*quiet);
    EXPECT_EQ(quiet->terminate(kExitDeadline), 0);
    EXPECT_EQ(quiet->errorOutput(), "");
  }
  setLaunchCount(2);
  auto logged = start(settings(2), withoutAccessibilityBus({{"SKELBY_DEBUG_LOG", "1"}}));
  awaitPage(*logged);
  // The log on the terminal, by request: the engine's line is there, named.
  EXPECT_TRUE(waitUntil([&] {
    const std::string output = logged->errorOutput();
    const std::size_t line = output.find("\nSkelbyWebView: ");
    return line != std::string::npos && output.find("a11y bus", line) != std::string::npos;
  })) << logged->errorOutput();
  EXPECT_EQ(logged->terminate(kExitDeadline), 0);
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
