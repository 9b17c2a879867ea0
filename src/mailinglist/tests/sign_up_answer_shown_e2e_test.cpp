// The launched program's sign-up window once the service's answer shows in
// it: a page that keeps taking memory is ended within the bound, and the
// window's page comes back saying that the service did not answer; a page
// whose process is busy in a script ends with its window, with the program
// and with the helper; a page with a picture of a few megabytes shows, and
// one of a few megabytes of text.
// The desktop changes none of this: these run on the bare X server only.
#include "GreedyAnswers.h"
#include "ProcessTree.h"
#include "SignUpLaunch.h"
#include "mailinglist/HelperProtocol.h"

#include <signal.h>

#include <algorithm>
#include <string>

namespace skelby::launch {
namespace {

using mailinglist::test::descendantsNamed;
using mailinglist::test::descendantsOf;
using mailinglist::test::isRunning;
using mailinglist::test::residentBytesOfTree;

// The answers paint the window's content this colour: seen, the answer shows.
constexpr const char* kAnswerColour = "#00aa00";
bool isAnswerColour(test::Pixel p) { return p.green > 150 && p.red < 60 && p.blue < 60; }

// A thank-you page whose script, once it has shown, `script` runs.
test::HttpsTestServer::Resource pageRunning(const std::string& script) {
  return {200,
          std::string("<html><body style=\"background:") + kAnswerColour + "\"><p>Thank you!</p><script>" + script +
              "</script></body></html>",
          std::nullopt, test::HttpsTestServer::Delivery::Whole, std::nullopt, "text/html"};
}

class sign_up_answer_shown : public SignUpLaunchTest {
 protected:
  // Launches the program with `service` as the mailing-list service and
  // types an address into the page; Return sends it.
  test::WindowInfo launchWithAnAddressTyped(const test::HttpsTestServer& service) {
    app_ = start(withService(settings(2), service.url("")), {{"SKELBY_DEBUG_LOG", "1"}});
    const test::WindowInfo window = awaitPage(*app_);
    clickIn(window, kAddressField);
    test::typeText("jane@example.org");
    return window;
  }

  bool shows(const test::WindowInfo& window, bool (*colour)(test::Pixel), int top, int height, int least) {
    const auto now = signUpWindow();
    if (!now) return false;
    const test::ScreenImage image = test::grabScreen(window.left, window.top, window.width, window.height);
    keepForAPerson(image);
    return image.count(window.left + 20, window.top + top, 460, height, colour) > least;
  }
  bool answerShows(const test::WindowInfo& window) { return shows(window, &isAnswerColour, 10, 200, 5000); }
  // The page's word under the field that the service did not answer.
  bool toldUnanswered(const test::WindowInfo& window) {
    return shows(window, &isWarningRed, kAddressField.y + 20, 30, 40);
  }

  // Every process the program started, ended within two seconds.
  bool allEnded(const std::set<pid_t>& started) {
    return waitUntil([&] { return std::none_of(started.begin(), started.end(), isRunning); }, std::chrono::seconds(2));
  }
  static std::string stillRunning(const std::set<pid_t>& started) {
    std::string running;
    for (const pid_t pid : started) {
      if (isRunning(pid)) running += " " + mailinglist::test::commandOf(pid);
    }
    return running;
  }

  std::unique_ptr<LaunchedSkelby> app_;
};

// A thank-you page whose script, once the page had shown, kept allocating:
// the helper stopped watching once the answer had loaded, and the page's own
// process grew by gigabytes (its engine's limit is checked on the page's main
// loop, which the script never gives back). Every process of the program
// now stays within the bound above what it held before the form went; the
// answer's process is ended, and the window's page comes back saying that
// the service did not answer, its choices working.
TEST_F(sign_up_answer_shown, that_keeps_taking_memory_is_ended_within_the_bound_and_the_page_says_so) {
  test::HttpsTestServer service(authority_.issueForLoopback());
  service.serve(kSubscribePath,
                pageRunning("setTimeout(function () { var a = []; for (;;) { a.push(new Array(1 << 18).fill(Math.random())); } }, 500);"));
  const test::WindowInfo window = launchWithAnAddressTyped(service);
  const std::uint64_t before = residentBytesOfTree(app_->pid());  // of every process of the program
  std::uint64_t most = before;
  bool shown = false;
  const std::string givenUp = service.url(kSubscribePath) + " was given up: it took ";
  test::pressKeys("Return");
  const bool told = waitUntil([&] {
    most = std::max(most, residentBytesOfTree(app_->pid()));
    shown = shown || answerShows(window);
    return app_->errorOutput().find(givenUp) != std::string::npos && toldUnanswered(window);
  }, std::chrono::seconds(60));
  EXPECT_TRUE(shown) << "the answer showed first";
  EXPECT_TRUE(told) << "given up for its memory, and told under the field\n" << app_->errorOutput();
  EXPECT_LT(most - before, mailinglist::protocol::kMaximumAnswerMemory)
      << "above what the program's processes held before the form went";
  EXPECT_EQ(app_->errorOutput().find("the choices show as plain buttons"), std::string::npos) << "the page is back";
  EXPECT_EQ(service.requests("POST", kSubscribePath), 1);
  clickIn(window, kLaterButton);
  EXPECT_TRUE(windowGone()) << app_->errorOutput();
  EXPECT_EQ(app_->terminate(kExitDeadline), 0);
}

// How the page's life ends while the answer's process is busy in a script.
enum class End { Escape, ProgramQuits, HelperKilled };
std::string nameOf(End end) {
  switch (end) {
    case End::Escape: return "when_escape_closes_the_window";
    case End::ProgramQuits: return "when_the_program_quits";
    case End::HelperKilled: return "when_the_helper_is_killed";
  }
  return "";
}
void PrintTo(End end, std::ostream* out) { *out << nameOf(end); }

class sign_up_answer_shown_busy : public sign_up_answer_shown, public ::testing::WithParamInterface<End> {};

// A thank-you page busy in a script outlived its window and the program by
// seconds (its process reads nothing while the script runs, so it never saw
// the helper go), growing all the while. Everything the program started for
// the page, the helper and every one of its engine's processes, ends within
// two seconds of the window's end, the program's, or the helper's.
TEST_P(sign_up_answer_shown_busy, leaves_nothing_running) {
  test::HttpsTestServer service(authority_.issueForLoopback());
  service.serve(kSubscribePath, pageRunning("setTimeout(function () { for (;;) {} }, 200);"));
  const test::WindowInfo window = launchWithAnAddressTyped(service);
  test::pressKeys("Return");
  ASSERT_TRUE(waitUntil([&] { return answerShows(window); }, std::chrono::seconds(60))) << app_->errorOutput();
  const std::set<pid_t> helpers = descendantsNamed(app_->pid(), "SkelbyWebView");
  ASSERT_EQ(helpers.size(), 1u);
  // The answer's page process (the page's own has gone), once its script runs.
  std::set<pid_t> pages;
  double cpuAtFirst = -1;
  ASSERT_TRUE(waitUntil([&] {
    pages = descendantsNamed(*helpers.begin(), "WebKitWebProces");
    if (pages.size() != 1) return false;
    const double cpu = base::cpuSecondsOf(*pages.begin());
    if (cpuAtFirst < 0) cpuAtFirst = cpu;
    return cpu - cpuAtFirst > 0.5;
  }, std::chrono::seconds(30))) << "the answer's page busy in its script";
  const std::set<pid_t> started = descendantsOf(app_->pid());
  switch (GetParam()) {
    case End::Escape:
      test::pressKeys("Escape");
      ASSERT_TRUE(windowGone()) << app_->errorOutput();
      EXPECT_TRUE(allEnded(started)) << "still running:" << stillRunning(started);
      EXPECT_EQ(app_->terminate(kExitDeadline), 0);
      break;
    case End::ProgramQuits:
      EXPECT_EQ(app_->terminate(kExitDeadline), 0);
      EXPECT_TRUE(allEnded(started)) << "still running:" << stillRunning(started);
      break;
    case End::HelperKilled:
      ::kill(*helpers.begin(), SIGKILL);
      EXPECT_TRUE(allEnded(started)) << "still running:" << stillRunning(started);
      EXPECT_TRUE(app_->running());
      test::pressKeys("Escape");  // the window, on its plain buttons
      EXPECT_TRUE(windowGone()) << app_->errorOutput();
      EXPECT_EQ(app_->terminate(kExitDeadline), 0);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(, sign_up_answer_shown_busy,
                         ::testing::Values(End::Escape, End::ProgramQuits, End::HelperKilled),
                         [](const ::testing::TestParamInfo<End>& row) { return nameOf(row.param); });

// Fair answers of a few megabytes, as a thank-you page may be.
struct FairAnswer {
  const char* name;
  test::HttpsTestServer::Resource (*answer)(test::HttpsTestServer& service);
  friend void PrintTo(const FairAnswer& row, std::ostream* out) { *out << row.name; }
};

const FairAnswer kFairAnswers[] = {
    {"a_page_with_a_five_megabyte_picture",
     [](test::HttpsTestServer& service) {
       service.serve("/picture.png", test::noisePicture(5'000'000));
       return test::HttpsTestServer::Resource{
           200,
           std::string("<html><body style=\"background:") + kAnswerColour +
               "\"><p>Thank you!</p><img style=\"width:100px\" src=\"/picture.png\"></body></html>",
           std::nullopt, test::HttpsTestServer::Delivery::Whole, std::nullopt, "text/html"};
     }},
    // 2.1 MB of short paragraphs, sent in chunks with no length, then the
    // connection closed: laid out, it takes the page process about 520 MiB.
    {"two_megabytes_of_text_of_no_declared_length",
     [](test::HttpsTestServer&) {
       test::HttpsTestServer::Resource answer{200, "", std::nullopt, test::HttpsTestServer::Delivery::Endless,
                                              std::nullopt, "text/html"};
       answer.nthBody = [piece = test::pieceOfAnAnswerWithoutEnd(100'000)](std::size_t n) -> std::string {
         if (n == 0) return std::string("<html><body style=\"background:") + kAnswerColour + "\">";
         return n <= 21 ? piece : "";
       };
       return answer;
     }},
};

class sign_up_answer_shown_fair : public sign_up_answer_shown, public ::testing::WithParamInterface<FairAnswer> {};

// Shown in place of the page, never given up, within the bound that holds
// the greedy answers.
TEST_P(sign_up_answer_shown_fair, shows_as_the_services_answer) {
  test::HttpsTestServer service(authority_.issueForLoopback());
  service.serve(kSubscribePath, GetParam().answer(service));
  const test::WindowInfo window = launchWithAnAddressTyped(service);
  const std::uint64_t before = residentBytesOfTree(app_->pid());
  std::uint64_t most = before;
  test::pressKeys("Return");
  EXPECT_TRUE(waitUntil([&] {
    most = std::max(most, residentBytesOfTree(app_->pid()));
    return answerShows(window);
  }, std::chrono::seconds(60))) << app_->errorOutput();
  EXPECT_EQ(app_->errorOutput().find("was given up"), std::string::npos) << app_->errorOutput();
  EXPECT_LT(most - before, mailinglist::protocol::kMaximumAnswerMemory) << ((most - before) >> 20) << " MiB";
  EXPECT_EQ(service.requests("POST", kSubscribePath), 1);
  test::pressKeys("Escape");
  EXPECT_TRUE(windowGone()) << app_->errorOutput();
  EXPECT_EQ(app_->errorOutput().find("was given up"), std::string::npos) << "while it showed\n" << app_->errorOutput();
  EXPECT_EQ(app_->terminate(kExitDeadline), 0);
}

INSTANTIATE_TEST_SUITE_P(, sign_up_answer_shown_fair, ::testing::ValuesIn(kFairAnswers),
                         [](const ::testing::TestParamInfo<FairAnswer>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace skelby::launch
