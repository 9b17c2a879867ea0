// The launched program's sign-up window when something fails: the helper or
// the page's process killed or hanging, or a page that does not load, leaves
// the choices on plain buttons, which work and have the keyboard; a program
// held up past the helper's deadline keeps the page; the helper ends with
// the program, however the program ends; an address that is no e-mail
// address, and a service that does not answer or whose answer stalls, are
// told under the field, and the page's buttons work while it waits.
// The desktop changes none of this: these run on the bare X server only.
#include "FileContents.h"
#include "ProcessTree.h"
#include "SignUpLaunch.h"
#include "mailinglist/HelperProtocol.h"
#include "macos/XQueries.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace skelby::launch {
namespace {

// The service's answer as it stalls: its headers and the start of a page
// that shows nothing yet, then nothing more.
test::HttpsTestServer::Resource answerStalledHalfway() {
  std::string page = "<!DOCTYPE html><html><head><title>Subscribed</title><script>/*";
  page.resize(16000, ' ');
  return {200, page, std::nullopt, test::HttpsTestServer::Delivery::HoldHalfway, std::nullopt, "text/html"};
}

// No answer yet, not even its status line; then one that leads on.
test::HttpsTestServer::Resource noAnswerYet(const std::string& confirmation) {
  return {303, "", std::nullopt, test::HttpsTestServer::Delivery::SilentUntilReleased, confirmation};
}

// The part of the window where Sign-Up's caption shows.
test::ScreenImage signUpButtonOf(const test::WindowInfo& window) {
  return test::grabScreen(window.left + kSignUpButton.x - 40, window.top + kSignUpButton.y - 11, 80, 22);
}

bool samePixels(const test::ScreenImage& a, const test::ScreenImage& b) {
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (!(a.at(a.left() + x, a.top() + y) == b.at(b.left() + x, b.top() + y))) return false;
    }
  }
  return true;
}

class sign_up_failures : public SignUpLaunchTest {
 protected:
  // A launch whose page has sent the form to `service`, which holds it.
  struct SentForm {
    std::unique_ptr<LaunchedSkelby> app;
    test::WindowInfo window;
    test::ScreenImage signUpAsShown;  // before the form went
  };
  SentForm sendTheFormTo(const test::HttpsTestServer& service) {
    auto app = start(withService(settings(2), service.url("")), {{"SKELBY_DEBUG_LOG", "1"}});
    const test::WindowInfo window = awaitPage(*app);
    clickIn(window, kAddressField);  // and the pointer off the buttons
    test::ScreenImage signUpAsShown = signUpButtonOf(window);
    test::typeText("jane@example.org");
    test::pressKeys("Return");
    EXPECT_TRUE(waitUntil([&] { return service.isHolding(); })) << "the form reached the service";
    return {std::move(app), window, std::move(signUpAsShown)};
  }

  // Sends the form to a service that holds `answer`, then clicks `button`:
  // the window closes at once, and the program quits cleanly.
  void closeWhileTheServiceHolds(const test::HttpsTestServer::Resource& answer, Place button) {
    test::HttpsTestServer service(authority_.issueForLoopback());
    service.serve(kSubscribePath, answer);
    const SentForm sent = sendTheFormTo(service);
    clickIn(sent.window, button);
    EXPECT_TRUE(windowGone()) << sent.app->errorOutput();
    EXPECT_EQ(sent.app->errorOutput().find("did not answer"), std::string::npos) << "before the service had its time";
    EXPECT_EQ(sent.app->terminate(kExitDeadline), 0);
  }
};

using mailinglist::test::descendantsNamed;
using mailinglist::test::isRunning;

constexpr const char* kHelper = "SkelbyWebView";
constexpr const char* kPageProcess = "WebKitWebProces";  // as the kernel cuts the name

bool isCaptionBlack(test::Pixel p) { return p.red < 40 && p.green < 40 && p.blue < 40; }

// A desktop opener that notes each address it is given, first on the
// program's PATH.
Environment withRecordingOpener(const std::filesystem::path& record) {
  namespace fs = std::filesystem;
  const fs::path bin = test::testRoot() / "bin";
  fs::create_directories(bin);
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record.string() << "'\n";
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  return {{"PATH", bin.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")}};
}

// With plain buttons, Sign-Up opened the address the page is shown under,
// where nothing is served: it opens the maker's web site.
TEST_F(sign_up_failures, a_killed_helper_or_page_process_leaves_working_plain_buttons) {
  for (const char* killed : {kHelper, kPageProcess}) {
    const std::filesystem::path opened = test::testRoot() / (std::string(killed) + "-opened.txt");
    Environment environment = withRecordingOpener(opened);
    environment.emplace_back("SKELBY_DEBUG_LOG", "1");  // the window's log line
    auto app = start(settings(2), environment);
    awaitPage(*app);
    const std::set<pid_t> victims = descendantsNamed(app->pid(), killed);
    ASSERT_FALSE(victims.empty()) << killed;
    for (pid_t pid : victims) ::kill(pid, SIGKILL);
    const test::WindowInfo window = awaitPlainButtons(*app);
    clickIn(window, kPlainSignUpButton);
    EXPECT_TRUE(waitUntil([&] { return test::contentOf(opened) == server_.url("") + "/\n"; }))
        << killed << " opened: " << test::contentOf(opened);
    clickIn(window, kPlainLaterButton);
    ASSERT_TRUE(windowGone()) << killed << "\n" << app->errorOutput();
    EXPECT_EQ(app->terminate(kExitDeadline), 0) << killed;
  }
}

// A helper that hung after saying it was ready left the page frozen for
// good: nothing watched it.
TEST_F(sign_up_failures, a_helper_that_stops_answering_gives_way_to_plain_buttons_that_have_the_keyboard) {
  auto app = start(settings(2), {{"SKELBY_DEBUG_LOG", "1"}});
  awaitPage(*app);
  ASSERT_TRUE(waitUntil(&keyboardInThePage)) << "the keyboard went to " << test::focusedWindowInstance();
  const std::set<pid_t> helpers = descendantsNamed(app->pid(), kHelper);
  ASSERT_EQ(helpers.size(), 1u);
  ::kill(*helpers.begin(), SIGSTOP);
  // It is asked within kPingInterval and answers nothing.
  ASSERT_TRUE(waitUntil([&] { return app->errorOutput().find("the choices show as plain buttons") != std::string::npos; },
                        std::chrono::duration_cast<std::chrono::seconds>(mailinglist::protocol::kPingInterval +
                                                                         mailinglist::protocol::kAnswerDeadline) +
                            std::chrono::seconds(30)))
      << app->errorOutput();
  awaitPlainButtons(*app);
  EXPECT_NE(app->errorOutput().find("no web view (the web view helper did not answer within 20 s)"), std::string::npos)
      << app->errorOutput();
  EXPECT_TRUE(waitUntil([&] { return !isRunning(*helpers.begin()); })) << "the hung helper still runs";
  // The first button, Don't Ask Me Again, has the keyboard: Space presses it.
  test::pressKeys("space");
  ASSERT_TRUE(windowGone()) << app->errorOutput();
  EXPECT_TRUE(storedBecomes(mailinglist::kHasInteractedKey, "1"));
  EXPECT_EQ(app->terminate(kExitDeadline), 0);
}

// Whether a window of `instance` is mapped anywhere on the display, shown or
// not (the window that holds it may not be yet).
bool windowOfMapped(const std::string& instance) {
  const test::DisplayPointer display = test::openTestDisplay();
  Display* x = display.get();
  const macos::IgnoringXErrors tolerant(x);
  const std::function<bool(Window)> search = [&](Window window) {
    XClassHint hint{};
    if (XGetClassHint(x, window, &hint) != 0) {
      const bool named = hint.res_name != nullptr && instance == hint.res_name;
      XFree(hint.res_name);
      XFree(hint.res_class);
      if (named && macos::isMapped(x, window)) return true;
    }
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(x, window, &root, &parent, &children, &count) == 0) return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) found = search(children[i]);
    if (children != nullptr) XFree(children);
    return found;
  };
  return search(DefaultRootWindow(x));
}

// The readiness deadline ran before the channel was read: a program held up
// past it (stopped here, by a busy machine in the suite) ended the helper
// that had said in time that it was ready, and showed plain buttons where the
// page should be.
TEST_F(sign_up_failures, a_program_held_up_past_the_readiness_deadline_keeps_the_page_of_a_helper_ready_in_time) {
  auto app = start(settings(2), {{"SKELBY_DEBUG_LOG", "1"}});
  ASSERT_TRUE(waitUntil([&] { return !descendantsNamed(app->pid(), kHelper).empty(); })) << app->errorOutput();
  app->signal(SIGSTOP);
  // The deadline runs from before the helper started. Meanwhile the helper
  // puts its view in the window, and says then that it is ready.
  const auto pastTheDeadline = std::chrono::steady_clock::now() + mailinglist::protocol::kReadyDeadline;
  const bool held = waitUntil([&] { return std::chrono::steady_clock::now() > pastTheDeadline && windowOfMapped(kHelper); },
                              std::chrono::duration_cast<std::chrono::seconds>(mailinglist::protocol::kReadyDeadline) +
                                  std::chrono::seconds(30));
  app->signal(SIGCONT);
  ASSERT_TRUE(held) << "the helper's view in the window";
  awaitPage(*app);
  EXPECT_EQ(app->errorOutput().find("the choices show as plain buttons"), std::string::npos) << app->errorOutput();
  EXPECT_EQ(app->terminate(kExitDeadline), 0);
}

// A loopback port that nothing listens on.
int closedPort() {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(probe);
  return ntohs(address.sin_port);
}

TEST_F(sign_up_failures, a_page_that_does_not_load_leaves_plain_buttons) {
  // The service confirms at the maker's site, which cannot be reached.
  const std::string unreachableMaker = "https://127.0.0.1:" + std::to_string(closedPort());
  server_.serve(kSubscribePath, {303, "", std::nullopt, test::HttpsTestServer::Delivery::Whole,
                                 unreachableMaker + mailinglist::kConfirmationPath});
  std::vector<Setting> chosen = settings(2);
  for (Setting& setting : chosen) {
    if (setting.key == mailinglist::kMakerOriginKey) setting.plistValue = "<string>" + unreachableMaker + "</string>";
  }
  auto app = start(chosen, {{"SKELBY_DEBUG_LOG", "1"}});
  clickIn(awaitPage(*app), kAddressField);
  test::typeText("jane@example.org");
  test::pressKeys("Return");
  awaitPlainButtons(*app);
  EXPECT_NE(app->errorOutput().find("joinMailingListWindow.HTMLViewer1.Error "), std::string::npos)
      << app->errorOutput();
  // Reaching for the confirmation answered the invitation.
  EXPECT_TRUE(storedBecomes(mailinglist::kHasInteractedKey, "1"));
  EXPECT_EQ(app->terminate(kExitDeadline), 0);
}

TEST_F(sign_up_failures, an_address_that_is_no_e_mail_address_is_told_under_the_field) {
  auto app = start(settings(2));
  const test::WindowInfo window = awaitPage(*app);
  const auto signUpCaptionIsBlack = [&](const test::ScreenImage& image) {
    // Drawn like Later's, not grey like a disabled button's.
    return image.count(window.left + kSignUpButton.x - 30, window.top + kSignUpButton.y - 8, 60, 16,
                       &isCaptionBlack) > 10;
  };
  EXPECT_TRUE(signUpCaptionIsBlack(test::grabScreen(window.left, window.top, window.width, window.height)));
  clickIn(window, kAddressField);
  test::typeText("jane.example.org");
  test::pressKeys("Return");
  // The message, in the free space between the field and the buttons.
  const int messageTop = window.top + kAddressField.y + 20;
  EXPECT_TRUE(waitUntil([&] {
    const test::ScreenImage image = test::grabScreen(window.left, window.top, window.width, window.height);
    keepForAPerson(image);
    return image.count(window.left + 20, messageTop, 460, 30, &isWarningRed) > 40 && signUpCaptionIsBlack(image);
  })) << app->errorOutput();
  EXPECT_FALSE(server_.postedBody(kSubscribePath).has_value());
  EXPECT_EQ(app->terminate(kExitDeadline), 0);
}

// A service that holds the form: no answer yet, not even its status line;
// or an answer stalled halfway. One launch each.
struct HeldForms {
  const char* name;
  test::HttpsTestServer::Resource (*answer)(const std::string& confirmation);
  friend void PrintTo(const HeldForms& row, std::ostream* out) { *out << row.name; }
};

const HeldForms kHeldForms[] = {
    {"no_answer", [](const std::string& confirmation) { return noAnswerYet(confirmation); }},
    {"an_answer_stalled_halfway", [](const std::string&) { return answerStalledHalfway(); }},
};

class sign_up_failures_held_form : public sign_up_failures, public ::testing::WithParamInterface<HeldForms> {
 protected:
  test::HttpsTestServer::Resource heldAnswer() { return GetParam().answer(server_.url(mailinglist::kConfirmationPath)); }
};

// The form sent to a service that never answered showed "Sending..." for
// ever (90 s seen), and so did one whose answer stalled after its headers
// and part of its body (84 s seen): the page gives up and says so under the
// field, its choices, Sign-Up among them, there again. The button still read
// "Sending..." after that.
TEST_P(sign_up_failures_held_form, is_told_under_the_field_with_the_choices_still_there) {
  test::HttpsTestServer service(authority_.issueForLoopback());
  service.serve(kSubscribePath, heldAnswer());
  const SentForm sent = sendTheFormTo(service);
  const auto& [app, window, signUpAsShown] = sent;
  const int messageTop = window.top + kAddressField.y + 20;
  const auto told = [&](const test::ScreenImage& image) {
    return image.count(window.left + 20, messageTop, 460, 30, &isWarningRed) > 40;
  };
  EXPECT_FALSE(told(test::grabScreen(window.left, window.top, window.width, window.height)))
      << "told before the service had its time";
  EXPECT_TRUE(waitUntil([&] {
    const test::ScreenImage image = test::grabScreen(window.left, window.top, window.width, window.height);
    keepForAPerson(image);
    return told(image) && samePixels(signUpButtonOf(window), signUpAsShown);
  }, std::chrono::duration_cast<std::chrono::seconds>(mailinglist::protocol::kLoadDeadline) + std::chrono::seconds(30)))
      << "the message, and Sign-Up as the page first showed it\n"
      << app->errorOutput();
  EXPECT_NE(app->errorOutput().find(service.url(kSubscribePath) + " was given up: no progress for 20 s"), std::string::npos)
      << app->errorOutput();
  EXPECT_EQ(app->errorOutput().find("the choices show as plain buttons"), std::string::npos) << "the page stays";
  EXPECT_EQ(stored(mailinglist::kHasInteractedKey), std::nullopt);
  // Sign-Up sends again.
  test::pressKeys("Return");
  EXPECT_TRUE(waitUntil([&] { return service.requests("POST", kSubscribePath) == 2; })) << app->errorOutput();
  EXPECT_EQ(app->terminate(kExitDeadline), 0);
}

// While the service held the form's answer (its headers come, its body
// stalls) the page's own Later and Don't Ask Me Again did nothing: only
// Escape or Ctrl+W closed the window.
TEST_P(sign_up_failures_held_form, later_acts_while_the_service_holds_it) {
  closeWhileTheServiceHolds(heldAnswer(), kLaterButton);
  EXPECT_EQ(stored(mailinglist::kHasInteractedKey), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(, sign_up_failures_held_form, ::testing::ValuesIn(kHeldForms),
                         [](const ::testing::TestParamInfo<HeldForms>& row) { return std::string(row.param.name); });

TEST_F(sign_up_failures, dont_ask_me_again_acts_while_the_service_holds_the_form) {
  closeWhileTheServiceHolds(answerStalledHalfway(), kDontAskAgainButton);
  EXPECT_TRUE(storedBecomes(mailinglist::kHasInteractedKey, "1"));
}

TEST_F(sign_up_failures, the_helper_and_its_engine_end_with_a_killed_program_even_when_the_helper_is_stuck) {
  auto app = start(settings(2));
  awaitPage(*app);
  const std::set<pid_t> helpers = descendantsNamed(app->pid(), kHelper);
  ASSERT_EQ(helpers.size(), 1u);
  const std::set<pid_t> engine = descendantsNamed(*helpers.begin(), "WebKit");
  ASSERT_FALSE(engine.empty());
  // Stopped, it reads nothing: only being killed ends it.
  ::kill(*helpers.begin(), SIGSTOP);
  app->signal(SIGKILL);
  app->waitForExit(kExitDeadline);
  EXPECT_TRUE(waitUntil([&] { return !isRunning(*helpers.begin()); })) << "the helper outlived the program";
  for (pid_t pid : engine) {
    EXPECT_TRUE(waitUntil([&] { return !isRunning(pid); })) << mailinglist::test::commandOf(pid) << " outlived it";
  }
}

TEST_F(sign_up_failures, a_helper_stuck_after_its_window_closed_is_ended_while_the_program_runs) {
  auto app = start(settings(2));
  awaitPage(*app);
  const std::set<pid_t> helpers = descendantsNamed(app->pid(), kHelper);
  ASSERT_EQ(helpers.size(), 1u);
  ::kill(*helpers.begin(), SIGSTOP);  // it reads no quit
  const std::optional<test::WindowInfo> menu = openMenuAt(92);
  ASSERT_TRUE(menu) << "the File menu";
  test::clickAt(menu->left + 30, menu->top + 8);  // its first row, Close
  ASSERT_TRUE(windowGone()) << app->errorOutput();
  EXPECT_TRUE(waitUntil([&] { return !isRunning(*helpers.begin()); })) << "the stuck helper outlived its window";
  EXPECT_EQ(app->terminate(kExitDeadline), 0);
}

}  // namespace
}  // namespace skelby::launch
