// The sign-up window in a started application, with a fake web view: the
// page it loads, what the page's addresses do, the hidden button, the field
// ready for typing, a service that does not answer, closing, the Edit menu,
// the Help road and the plain buttons where no web view runs; and with
// helper programs that do not answer in time.
#include "DisplayLayoutFixture.h"
#include "IsolatedSettings.h"
#include "KeptEnvironment.h"
#include "PollUntil.h"
#include "ProcessTree.h"
#include "RunLoopUntil.h"
#include "StandardErrorCapture.h"
#include "mailinglist/HelperProtocol.h"
#include "mailinglist/HelperWebView.h"
#include "mailinglist/joinMailingListWindow.h"
#include "mailinglist/SignUpPage.h"
#include "corvane/PushButton.h"
#include "corvane/Timer.h"
#include "shell/App.h"
#include "shell/MainMenuBar.h"
#include "shell/notchWindow.h"
#include "shell/ShellDefaults.h"
#include "macos/NativeXWindow.h"
#include "objc/ns/Window.h"
#include "XInput.h"
#include "XWindows.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <X11/Xlib.h>  // last: its macros clash with the test framework's names

using mailinglist::joinMailingListWindow;
using mailinglist::WebView;

namespace {

struct FakeWebView : WebView {
  struct Record {
    std::string page, base;
    std::vector<std::string> scripts;
    std::vector<mailinglist::EditCommand> edits;
    bool alive = true;
  };
  FakeWebView(Events e, std::shared_ptr<Record> r) : events(std::move(e)), record(std::move(r)) {}
  ~FakeWebView() override { record->alive = false; }
  void loadPage(const std::string& page, const std::string& base) override {
    record->page = page;
    record->base = base;
  }
  void runScript(const std::string& script) override { record->scripts.push_back(script); }
  void afterScripts(std::function<void()> then) override { then(); }
  void edit(mailinglist::EditCommand command) override { record->edits.push_back(command); }
  Events events;
  std::shared_ptr<Record> record;
};

class sign_up_window : public skelby::test::DisplayLayoutTest {
 protected:
  void SetUp() override {
    skelby::test::forgetStoredSettings();
    DisplayLayoutTest::SetUp();
    shell::defaults::standard().setBool(true, "animationDisabledForThisApplication");
    shell::defaults::setInteger("showPrefsOnLaunch", 1);
    shell::defaults::setString(mailinglist::kServiceOriginKey, "https://127.0.0.1:8443");
    shell::defaults::setString(mailinglist::kMakerOriginKey, "https://127.0.0.1:9443");
  }

  // The window's web view is this fixture's fake.
  joinMailingListWindow::Hooks hooks() {
    return {[this](joinMailingListWindow&, WebView::Events events,
                   std::function<void(const std::string&)> failed) -> base::Result<std::unique_ptr<WebView>> {
      failView_ = std::move(failed);
      if (!startProblem_.empty()) return base::Error(startProblem_);
      auto view = std::make_unique<FakeWebView>(std::move(events), record_);
      view_ = view.get();
      return std::unique_ptr<WebView>(std::move(view));
    }};
  }

  void startApp() {
    FileTypeGroup1::declareFileTypes();
    app_ = std::make_unique<::App>();
    app_->registerMenuHandlers();
    app_->setMailingListInvitation({
        [](std::int64_t interval) { return joinMailingListWindow::shouldShow(interval); },
        [this] { joinMailingListWindow::instance(hooks())->Show(); },
        [this] {
          joinMailingListWindow::instance(hooks())->setDontAskAgainVisible(false);
          joinMailingListWindow::instance(hooks())->Show();
        },
    });
    app_->start();
  }

  void TearDown() override {
    if (auto window = joinMailingListWindow::openInstance()) window->Close();
    if (auto notch = app_ ? app_->currentNotch() : nullptr) notch->Close();
  }

  std::shared_ptr<FakeWebView::Record> record_ = std::make_shared<FakeWebView::Record>();
  FakeWebView* view_ = nullptr;
  std::function<void(const std::string&)> failView_;
  std::string startProblem_;
  std::unique_ptr<::App> app_;
};

TEST_F(sign_up_window, the_third_launch_shows_the_window_with_the_edited_page) {
  shell::defaults::setInteger(mailinglist::kLaunchCountKey, 2);
  startApp();
  const auto window = joinMailingListWindow::openInstance();
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->Visible());
  EXPECT_EQ(window->Title(), "Join the Tarnwick Mailing List");
  EXPECT_EQ(window->Width(), 500);
  EXPECT_EQ(window->Height(), 226);
  EXPECT_EQ(shell::defaults::wholeNumberFor(mailinglist::kLaunchCountKey), 3);
  EXPECT_EQ(record_->base, "https://127.0.0.1:9443/skelby/mailinglist.html");
  EXPECT_EQ(record_->page, window->currentPage());
  EXPECT_NE(record_->page.find("action=\"https://127.0.0.1:8443/signups/subscribe/"), std::string::npos);
}

TEST_F(sign_up_window, other_launches_show_nothing_and_an_answer_stops_the_count) {
  shell::defaults::setInteger(mailinglist::kLaunchCountKey, 3);
  startApp();
  EXPECT_FALSE(joinMailingListWindow::openInstance());
  EXPECT_EQ(shell::defaults::wholeNumberFor(mailinglist::kLaunchCountKey), 4);

  shell::defaults::setInteger(mailinglist::kLaunchCountKey, 5);
  joinMailingListWindow::setHasInteracted(true);
  EXPECT_FALSE(joinMailingListWindow::shouldShow(3));
  EXPECT_EQ(shell::defaults::wholeNumberFor(mailinglist::kLaunchCountKey), 5);
}

// The settings store reads true as 1 and 2.5 as 2 where a whole number is
// asked for: here a count that is no whole number is no count, and the next
// launch is the first; a text that is one (as the defaults tool stores a
// number typed on its command line) is that count.
TEST_F(sign_up_window, a_launch_count_that_is_no_whole_number_counts_as_none) {
  const struct {
    const char* what;
    std::function<void()> store;
    std::int64_t count;
  } cases[] = {
      {"true", [] { shell::defaults::setBool(mailinglist::kLaunchCountKey, true); }, 0},
      {"2.5", [] { shell::defaults::setDouble(mailinglist::kLaunchCountKey, 2.5); }, 0},
      {"a word", [] { shell::defaults::setString(mailinglist::kLaunchCountKey, "twice"); }, 0},
      {"a text that is a count", [] { shell::defaults::setString(mailinglist::kLaunchCountKey, "2"); }, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.store();
    EXPECT_EQ(joinMailingListWindow::launchCount(), c.count);
    joinMailingListWindow::shouldShow(3);
    EXPECT_EQ(joinMailingListWindow::launchCount(), c.count + 1);
  }
}

TEST_F(sign_up_window, the_pages_addresses_close_store_or_load) {
  startApp();
  struct Case {
    std::string address;
    bool cancels, closes, answers;
  } cases[] = {
      {"https://127.0.0.1:8443/signups/subscribe/5b1e7f2a9c6d0e8b3f4a7c1d2e9b6f05", false, false, false},
      {"file:///etc/passwd", true, false, false},
      {"HTTPS://LATER.SIGNUP-MARKER.INVALID/", true, true, false},
      {mailinglist::kCloseMarker, true, true, false},
      {"https://127.0.0.1:9443/signupComplete.html", false, false, true},
      {mailinglist::kDontAskAgainMarker, true, true, true},
  };
  for (const Case& c : cases) {
    shell::defaults::setBool(mailinglist::kHasInteractedKey, false);
    const auto window = joinMailingListWindow::instance(hooks());
    window->Show();
    EXPECT_EQ(view_->events.cancelLoad(c.address), c.cancels) << c.address;
    // The window never closes inside the view's question.
    EXPECT_FALSE(window->IsClosed()) << c.address;
    EXPECT_EQ(window->safeClose().Enabled(), c.closes) << c.address;
    if (c.closes) {
      EXPECT_TRUE(skelby::test::runLoopUntil([&] { return window->IsClosed(); })) << c.address;
      EXPECT_FALSE(record_->alive) << "the web view goes with the window";
    }
    EXPECT_EQ(joinMailingListWindow::hasInteracted(), c.answers) << c.address;
    if (!window->IsClosed()) window->Close();
    record_->alive = true;
  }
}

TEST_F(sign_up_window, the_help_road_hides_the_button_even_before_the_page_is_there) {
  startApp();
  ASSERT_TRUE(app_->HandleMenuName("HelpJointheTarnwickMailingList"));
  const auto window = joinMailingListWindow::openInstance();
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->Visible());
  EXPECT_FALSE(window->dontAskAgainVisible());
  const std::string hide = mailinglist::dontAskAgainScript(false);
  const std::string field = mailinglist::firstFieldScript();
  EXPECT_EQ(record_->scripts, std::vector<std::string>{hide});
  // The page finishes loading afterwards: the button is hidden again, and
  // the e-mail field is made ready for typing, once.
  view_->events.documentComplete("https://127.0.0.1:9443/skelby/mailinglist.html");
  EXPECT_EQ(record_->scripts, (std::vector<std::string>{hide, hide, field}));
  view_->events.documentComplete("https://127.0.0.1:9443/signupComplete.html");
  view_->events.documentComplete("https://127.0.0.1:9443/skelby/mailinglist.html");
  EXPECT_EQ(record_->scripts, (std::vector<std::string>{hide, hide, field, hide}));
  // Nothing counted, nothing stored.
  EXPECT_EQ(shell::defaults::wholeNumberFor(mailinglist::kLaunchCountKey), 1);
  EXPECT_FALSE(joinMailingListWindow::hasInteracted());
}

// A window of the test's own inside the sign-up window, standing for the
// page's view: what the window tells it (XEmbed) and the keys it hands it,
// each read as a line ("focus in", "press b shift").
class EmbeddedPage {
 public:
  explicit EmbeddedPage(unsigned long parent) : display_(skelby::test::openTestDisplay()) {
    window_ = XCreateSimpleWindow(display_.get(), parent, 0, 0, 500, 226, 0, 0, 0xFFFFFF);
    XMapWindow(display_.get(), window_);
    XSync(display_.get(), False);
  }
  EmbeddedPage(const EmbeddedPage&) = delete;
  EmbeddedPage& operator=(const EmbeddedPage&) = delete;
  ~EmbeddedPage() {
    XDestroyWindow(display_.get(), window_);
    XSync(display_.get(), False);
  }
  unsigned long id() const { return window_; }
  // The X time of the last key it was handed.
  unsigned long lastTime() const { return lastTime_; }

  // What it heard since it was last asked, added to `heard`.
  std::vector<std::string>& heardSoFar() {
    ::Display* x = display_.get();
    while (XPending(x) > 0) {
      XEvent event{};
      XNextEvent(x, &event);
      if (event.type == ClientMessage && event.xclient.message_type == XInternAtom(x, "_XEMBED", False)) {
        static const std::map<long, std::string> names{
            {1, "activate"}, {2, "deactivate"}, {4, "focus in"}, {5, "focus out"}};
        const auto name = names.find(event.xclient.data.l[1]);
        heard_.push_back(name != names.end() ? name->second : "XEmbed " + std::to_string(event.xclient.data.l[1]));
      } else if ((event.type == KeyPress || event.type == KeyRelease) && event.xkey.window == window_) {
        lastTime_ = event.xkey.time;
        std::string line = std::string(event.type == KeyPress ? "press " : "release ") +
                           XKeysymToString(XLookupKeysym(&event.xkey, 0));
        if ((event.xkey.state & ShiftMask) != 0) line += " shift";
        if ((event.xkey.state & ControlMask) != 0) line += " ctrl";
        heard_.push_back(line);
      }
    }
    return heard_;
  }
  bool heardAtLast(const std::vector<std::string>& lines) {
    return skelby::test::runLoopUntil([&] {
      const std::vector<std::string>& all = heardSoFar();
      return all.size() >= lines.size() && std::equal(lines.begin(), lines.end(), all.end() - lines.size());
    });
  }
  bool heard(const std::string& line) {
    const std::vector<std::string>& all = heardSoFar();
    return std::find(all.begin(), all.end(), line) != all.end();
  }

 private:
  skelby::test::DisplayPointer display_;
  ::Window window_ = 0;
  unsigned long lastTime_ = 0;
  std::vector<std::string> heard_;
};

std::string lines(const std::vector<std::string>& heard) {
  std::string all;
  for (const std::string& line : heard) all += (all.empty() ? "" : ", ") + line;
  return all;
}

// The page's place takes the window's keys, as any view that takes keys
// does: the page's view, embedded in the window, hears that it has them
// while the window is key, and gets every key typed in the window as it was
// typed, after the program (its menus' shortcuts) and the window (Escape)
// have taken theirs. A click in the page makes the window key. The X focus
// never leaves the window.
TEST_F(sign_up_window, the_keys_typed_in_the_window_go_on_to_the_page_after_the_programs_and_the_windows) {
  startApp();
  const auto window = joinMailingListWindow::instance(hooks());
  window->Show();
  const auto isKey = [&] { return ns::Window(window->native()).isKeyWindow(); };
  ASSERT_TRUE(skelby::test::runLoopUntil(isKey));
  const macos::NativeXWindow x = macos::nativeXWindowOf(window->native());
  EmbeddedPage page(x.window);
  view_->events.shownIn(page.id());
  EXPECT_TRUE(page.heardAtLast({"activate", "focus in"})) << lines(page.heardSoFar());
  view_->events.documentComplete("https://127.0.0.1:9443/skelby/mailinglist.html");
  EXPECT_EQ(record_->scripts, std::vector<std::string>{mailinglist::firstFieldScript()})
      << "the e-mail field is ready for typing";

  skelby::test::pressKeys("a");
  skelby::test::pressKeys("shift+b");
  // The modifiers as they change, each key with the state it was typed in.
  EXPECT_TRUE(page.heardAtLast({"press a", "release a", "press Shift_L", "press b shift", "release Shift_L shift",
                                "release b"}) ||
              page.heardAtLast({"press a", "release a", "press Shift_L", "press b shift", "release b shift",
                                "release Shift_L shift"}))
      << lines(page.heardSoFar());
  // Ctrl+C is the Edit menu's Copy, which reaches the page's own editing.
  skelby::test::pressKeys("ctrl+c");
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return !record_->edits.empty(); }));
  EXPECT_EQ(record_->edits, std::vector<mailinglist::EditCommand>{mailinglist::EditCommand::Copy});
  EXPECT_TRUE(page.heard("press Control_L")) << lines(page.heardSoFar());
  EXPECT_FALSE(page.heard("press c ctrl")) << "the menu's shortcut is the program's";

  // Another window takes the keys; a click in the page brings them back.
  const auto other = crv::makeWindow<crv::Window>(crv::Window::Options{});
  other->Show();
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return ns::Window(other->native()).isKeyWindow(); }));
  EXPECT_TRUE(page.heardAtLast({"focus out", "deactivate"})) << lines(page.heardSoFar());
  view_->events.clicked(static_cast<std::uint32_t>(page.lastTime()));
  EXPECT_TRUE(skelby::test::runLoopUntil(isKey)) << "a click in the page makes the window key";
  EXPECT_TRUE(page.heardAtLast({"activate", "focus in"})) << lines(page.heardSoFar());
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return skelby::test::focusedWindow() == x.window; }))
      << "the X focus is the window's, never the page's: " << skelby::test::focusedWindow();

  // Escape is the window's: it closes it, and the page never has it.
  skelby::test::pressKeys("Escape");
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return window->IsClosed(); }));
  EXPECT_FALSE(page.heard("press Escape")) << lines(page.heardSoFar());
  other->Close();
}

// The form sent to a service that never answers showed "Sending..." for
// ever: the view gives up, the page says so under the field, and its
// choices (the Sign-Up button too) are there again.
TEST_F(sign_up_window, a_form_the_service_does_not_answer_in_time_is_given_up_with_the_choices_still_there) {
  skelby::test::KeptEnvironmentVariable debugLog("SKELBY_DEBUG_LOG");
  setenv("SKELBY_DEBUG_LOG", "1", 1);
  startApp();
  const auto window = joinMailingListWindow::instance(hooks());
  window->Show();
  const std::string form = "https://127.0.0.1:8443/signups/subscribe/5b1e7f2a9c6d0e8b3f4a7c1d2e9b6f05";
  ASSERT_FALSE(view_->events.cancelLoad(form));
  skelby::test::StandardErrorCapture log;
  view_->events.unanswered(form);
  EXPECT_NE(log.text().find("joinMailingListWindow.HTMLViewer1 " + form + " was given up: no progress for 20 s"),
            std::string::npos);
  EXPECT_EQ(record_->scripts, std::vector<std::string>{mailinglist::serviceSilentScript()});
  EXPECT_NE(mailinglist::serviceSilentScript().find(mailinglist::kServiceSilentText), std::string::npos);
  EXPECT_FALSE(window->showsPlainButtons());
  EXPECT_TRUE(record_->alive);
  EXPECT_FALSE(window->IsClosed());
  EXPECT_FALSE(joinMailingListWindow::hasInteracted());
}

// An answer that showed and was then given up (it kept taking memory, or its
// page's process ended) left the window on plain buttons with no word about
// the service: the window's page comes back and says that the service did
// not answer, with its choices there again.
TEST_F(sign_up_window, an_answer_given_up_once_shown_brings_the_page_back_saying_so) {
  startApp();
  const auto window = joinMailingListWindow::instance(hooks());
  window->Show();
  const std::string page = record_->page, base = record_->base;
  ASSERT_FALSE(page.empty());
  view_->events.documentComplete(base);
  const std::string form = "https://127.0.0.1:8443/signups/subscribe/5b1e7f2a9c6d0e8b3f4a7c1d2e9b6f05";
  ASSERT_FALSE(view_->events.cancelLoad(form));
  view_->events.documentComplete(form);  // the answer shows
  record_->page.clear();
  record_->scripts.clear();
  view_->events.unanswered(form);
  EXPECT_EQ(record_->page, page) << "the page comes back";
  EXPECT_EQ(record_->base, base);
  EXPECT_TRUE(record_->scripts.empty()) << "nothing is said before the page is there to say it";
  view_->events.documentComplete(base);
  EXPECT_EQ(record_->scripts, std::vector<std::string>{mailinglist::serviceSilentScript()});
  // Said once: the page loaded again later says nothing of it.
  view_->events.documentComplete(base);
  EXPECT_EQ(record_->scripts.size(), 1u);
  EXPECT_FALSE(window->showsPlainButtons());
  EXPECT_FALSE(window->IsClosed());
}

TEST_F(sign_up_window, escape_and_file_close_close_it) {
  startApp();
  for (int way = 0; way < 2; ++way) {
    const auto window = joinMailingListWindow::instance(hooks());
    window->Show();
    if (way == 0) {
      ASSERT_TRUE(window->KeyDown(std::string(1, char{27})));
    } else {
      ASSERT_TRUE(window->HandleMenuName("FileClose"));
    }
    EXPECT_TRUE(window->IsClosed()) << way;
  }
}

TEST_F(sign_up_window, the_edit_menu_reaches_the_web_view) {
  startApp();
  const auto window = joinMailingListWindow::instance(hooks());
  window->Show();
  for (const char* item : {"EditCopy", "EditCut", "EditPaste", "EditSelectAll", "EditClear"}) {
    EXPECT_TRUE(window->HandleMenuName(item)) << item;
  }
  using mailinglist::EditCommand;
  EXPECT_EQ(record_->edits, (std::vector<EditCommand>{EditCommand::Copy, EditCommand::Cut, EditCommand::Paste,
                                                      EditCommand::SelectAll, EditCommand::Clear}));
}

crv::PushButton* buttonCaptioned(const joinMailingListWindow& window, const std::string& caption) {
  for (const auto& control : window.Controls()) {
    auto* button = dynamic_cast<crv::PushButton*>(control.get());
    if (button != nullptr && button->Caption() == caption) return button;
  }
  return nullptr;
}

TEST_F(sign_up_window, without_a_web_view_the_choices_stand_on_plain_buttons) {
  startProblem_ = "no display for the web view";
  startApp();
  const auto window = joinMailingListWindow::instance(hooks());
  window->Show();
  ASSERT_TRUE(window->showsPlainButtons());
  EXPECT_EQ(window->HTMLViewer1(), nullptr);
  crv::PushButton* dontAsk = buttonCaptioned(*window, "Don't Ask Me Again");
  ASSERT_NE(dontAsk, nullptr);
  // The first button has the keyboard; hidden, it hands it to the next.
  EXPECT_EQ(ns::Window(window->native()).firstResponder(), dontAsk->native());
  window->setDontAskAgainVisible(false);
  EXPECT_EQ(ns::Window(window->native()).firstResponder(), buttonCaptioned(*window, "Later")->native());
  window->setDontAskAgainVisible(true);
  dontAsk->Push();
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return window->IsClosed(); }));
  EXPECT_TRUE(joinMailingListWindow::hasInteracted());
}

TEST_F(sign_up_window, the_plain_sign_up_button_opens_the_makers_web_site_in_the_browser) {
  namespace fs = std::filesystem;
  const fs::path bin = skelby::test::testRoot() / "bin";
  fs::create_directories(bin);
  const fs::path record = skelby::test::testRoot() / "opened.txt";
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record.string() << "'\n";
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  skelby::test::KeptEnvironmentVariable path("PATH");
  setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
  startProblem_ = "no display for the web view";
  startApp();
  const auto window = joinMailingListWindow::instance(hooks());
  window->Show();
  crv::PushButton* signUp = buttonCaptioned(*window, "Sign-Up");
  ASSERT_NE(signUp, nullptr);
  signUp->Push();
  std::string opened;
  EXPECT_TRUE(skelby::test::runLoopUntil([&] {
    std::ifstream(record) >> opened;
    return !opened.empty();
  }));
  // A page that is there (the sign-up page itself is the program's own),
  // not the address the form posts to.
  EXPECT_EQ(opened, "https://127.0.0.1:9443/");
}

TEST_F(sign_up_window, a_view_that_fails_later_gives_way_to_plain_buttons) {
  startApp();
  const auto window = joinMailingListWindow::instance(hooks());
  ASSERT_TRUE(window->HTMLViewer1());
  failView_("the web view helper ended");
  EXPECT_TRUE(window->showsPlainButtons());
  EXPECT_FALSE(record_->alive);
}

// A stand-in for the helper: a script that writes its process id to
// `pidFile` once it has done `then` (with the window's end of the channel at
// descriptor 3), and then sleeps.
std::string fakeHelper(const std::string& name, const std::string& then, const std::filesystem::path& pidFile) {
  namespace fs = std::filesystem;
  const fs::path script = skelby::test::testRoot() / name;
  std::ofstream(script) << "#!/bin/sh\n" << then << "\necho $$ > '" << pidFile.string() << "'\nexec sleep 600\n";
  fs::permissions(script, fs::perms::owner_all);
  return script.string();
}

pid_t pidIn(const std::filesystem::path& file) {
  pid_t pid = 0;
  std::ifstream(file) >> pid;
  return pid;
}

constexpr const char* kSaysReady = "printf 'ready 0 0\\n' >&3";

// A helper that never says it is ready, or says so and then no longer
// answers (on a bare X server a click in its page left the window without
// keys and the page frozen for good), is ended, and the plain buttons show.
TEST_F(sign_up_window, a_helper_that_does_not_answer_in_time_is_ended_and_gives_way_to_plain_buttons) {
  skelby::test::KeptEnvironmentVariable debugLog("SKELBY_DEBUG_LOG");
  setenv("SKELBY_DEBUG_LOG", "1", 1);
  using std::chrono::milliseconds;
  struct Case {
    std::string what, then;
    mailinglist::HelperDeadlines deadlines;
    std::string reason;
  } cases[] = {
      {"never ready", ":", {milliseconds(300), std::chrono::seconds(60)},
       "the web view helper did not say it was ready within 0.3 s"},
      {"ready, then silent", kSaysReady, {std::chrono::seconds(60), milliseconds(300)},
       "the web view helper did not answer within 0.3 s"},
  };
  startApp();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path pidFile = skelby::test::testRoot() / (c.what + ".pid");
    skelby::test::StandardErrorCapture log;
    const auto window = joinMailingListWindow::instance(joinMailingListWindow::Hooks{
        joinMailingListWindow::helperWebViewMaker(fakeHelper(c.what, c.then, pidFile), c.deadlines)});
    window->Show();
    EXPECT_FALSE(window->showsPlainButtons());
    EXPECT_TRUE(skelby::test::runLoopUntil([&] { return window->showsPlainButtons(); }, std::chrono::seconds(20)));
    EXPECT_NE(log.text().find("no web view (" + c.reason + "); the choices show as plain buttons"), std::string::npos);
    ASSERT_TRUE(skelby::test::pollUntil([&] { return pidIn(pidFile) > 0; }, std::chrono::seconds(20)));
    EXPECT_TRUE(skelby::test::runLoopUntil([&] { return !mailinglist::test::isRunning(pidIn(pidFile)); }))
        << "the helper still runs";
    window->Close();
  }
}

// The helper relayed what it wrote through a pipe of its own, which died
// with it: the report of a sanitizer, or an abort's message, that ended it
// never reached the program's log. What it writes as it dies is there.
TEST_F(sign_up_window, what_a_helper_writes_as_it_dies_reaches_the_programs_log) {
  skelby::test::KeptEnvironmentVariable debugLog("SKELBY_DEBUG_LOG");
  setenv("SKELBY_DEBUG_LOG", "1", 1);
  const std::string lastWords = "==4242==ERROR: a report written as the helper ends";
  startApp();
  skelby::test::StandardErrorCapture log;
  const auto window = joinMailingListWindow::instance(joinMailingListWindow::Hooks{joinMailingListWindow::helperWebViewMaker(
      fakeHelper("dying-helper", std::string(kSaysReady) + "\nprintf '%s\\n' '" + lastWords + "' >&2\nexit 1",
                 skelby::test::testRoot() / "dying.pid"))});
  window->Show();
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return window->showsPlainButtons(); }));
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return log.sofar().find("dying-helper: " + lastWords) != std::string::npos; }))
      << log.sofar();
  window->Close();
}

// The readiness deadline is a timer of the main loop, which runs before the
// channel is read: a program held up past it (stopped, or on a busy machine)
// ended a helper that had said it was ready in time, and showed plain
// buttons instead of the page.
TEST_F(sign_up_window, a_helper_that_said_it_was_ready_in_time_stays_when_the_program_was_held_up_past_the_deadline) {
  constexpr auto kReadyDeadline = std::chrono::milliseconds(300);
  const std::filesystem::path pidFile = skelby::test::testRoot() / "ready.pid";
  startApp();
  const auto started = std::chrono::steady_clock::now();
  const auto window = joinMailingListWindow::instance(joinMailingListWindow::Hooks{joinMailingListWindow::helperWebViewMaker(
      fakeHelper("ready-helper", kSaysReady, pidFile), {kReadyDeadline, std::chrono::seconds(60)})});
  // The main loop does not run meanwhile: the helper says it is ready, and
  // the deadline passes.
  ASSERT_TRUE(skelby::test::pollUntil(
      [&] { return pidIn(pidFile) > 0 && std::chrono::steady_clock::now() > started + kReadyDeadline; },
      std::chrono::seconds(20)));
  const auto helperView = [&] { return dynamic_cast<mailinglist::HelperWebView*>(window->HTMLViewer1()); };
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return helperView() == nullptr || helperView()->ready(); }));
  EXPECT_FALSE(window->showsPlainButtons());
  window->Close();
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return !mailinglist::test::isRunning(pidIn(pidFile)); },
                                         mailinglist::protocol::kQuitDeadline + std::chrono::seconds(10)))
      << "the helper outlived its window";
}

// A helper that cannot be started is an error that names it and keeps the
// system's reason, before anything reaches the display.
TEST_F(sign_up_window, a_helper_that_cannot_start_says_which_and_why) {
  const std::string missing = (skelby::test::testRoot() / "no-such-helper").string();
  mailinglist::HelperWebView view(missing, {}, [](const std::string&) {});
  mailinglist::HelperPlacement placement;
  placement.xWindow = 1;
  placement.area = base::IntRect{0, 0, 10, 10};
  const base::Result<void> started =
      view.start(placement, mailinglist::signUpAddresses("https://127.0.0.1:8443", "https://127.0.0.1:9443"));
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().errorNumber(), ENOENT) << started.error().text();
  EXPECT_EQ(started.error().text().rfind("the web view helper " + missing + " cannot start: ", 0), 0u)
      << started.error().text();
}

}  // namespace
