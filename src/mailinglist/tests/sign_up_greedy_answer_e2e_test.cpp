// The launched program's sign-up window when the service's answer takes
// memory without end: each is given up within the program's memory bound,
// told under the field, and the window's choices work.
// Each case takes the program's processes to hundreds of megabytes: they run
// one at a time, with the answers that show (sign_up_answer_shown_e2e_test).
// The desktop changes none of this: these run on the bare X server only.
#include "GreedyAnswers.h"
#include "ProcessTree.h"
#include "SignUpLaunch.h"
#include "mailinglist/HelperProtocol.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace skelby::launch {
namespace {

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}


// Answers that take memory without end, one launch each, one after the
// other in it, and the choice that closes the window then.
struct GreedyAnswers {
  const char* name;
  std::vector<test::HttpsTestServer::Resource> (*answers)();
  enum class Choice { Later, DontAskAgain, Escape } choice;
  friend void PrintTo(const GreedyAnswers& row, std::ostream* out) { *out << row.name; }
};

const GreedyAnswers kGreedyAnswers[] = {
    {"without_a_length_at_full_speed_and_at_20_MB_s_then_later",
     [] {
       return std::vector{test::answerWithoutEnd(std::chrono::milliseconds(0)),
                          test::answerWithoutEnd(std::chrono::milliseconds(5))};
     },
     GreedyAnswers::Choice::Later},
    {"gzip_coded_declaring_half_a_megabyte_inflating_to_500_MB_then_dont_ask_me_again",
     [] { return std::vector{test::gzipAnswerInflatingTo(500u << 20)}; }, GreedyAnswers::Choice::DontAskAgain},
    {"without_end_asking_for_an_image_every_64_kB_at_10_MB_s_then_escape",
     [] { return std::vector{test::answerAskingForImages(std::chrono::milliseconds(6))}; },
     GreedyAnswers::Choice::Escape},
};

class sign_up_greedy_answer : public SignUpLaunchTest, public ::testing::WithParamInterface<GreedyAnswers> {};

// An answer without a length, at full speed or at 20 MB/s, one that declares
// half a megabyte and inflates to 500 MB, and one without end that keeps
// asking for images each took gigabytes of the program's processes before its
// time bounds ended it. Now all of them, the program, its web-view helper and
// each of the engine's processes, stay within the bound above what they held
// before the form went, whichever bound, of memory or of time, ends them; the
// page says that the service did not answer, and Sign-Up sends again, and
// Later, Don't Ask Me Again and Escape act.
TEST_P(sign_up_greedy_answer, is_told_under_the_field_within_the_memory_bound_with_the_choices_working) {
  const GreedyAnswers& row = GetParam();
  test::HttpsTestServer service(authority_.issueForLoopback());
  service.serve(test::kImagePath, test::tinyImage());
  auto app = start(withService(settings(2), service.url("")), {{"SKELBY_DEBUG_LOG", "1"}});
  const test::WindowInfo window = awaitPage(*app);
  clickIn(window, kAddressField);
  test::typeText("jane@example.org");
  const int messageTop = window.top + kAddressField.y + 20;
  const auto told = [&] {
    const test::ScreenImage image = test::grabScreen(window.left, window.top, window.width, window.height);
    keepForAPerson(image);
    return image.count(window.left + 20, messageTop, 460, 30, &isWarningRed) > 40;
  };
  // For its memory, or for its time, whichever bound it reached first.
  const std::string givenUp = service.url(kSubscribePath) + " was given up: it ";
  std::size_t sent = 0;
  for (const auto& answer : row.answers()) {
    service.serve(kSubscribePath, answer);
    // Of every process of the program.
    const std::uint64_t before = mailinglist::test::residentBytesOfTree(app->pid());
    std::uint64_t most = before;
    test::pressKeys("Return");  // Sign-Up, again after the first
    ++sent;
    // Until it is given up, or the bound is passed.
    waitUntil([&] {
      most = std::max(most, mailinglist::test::residentBytesOfTree(app->pid()));
      return occurrences(app->errorOutput(), givenUp) == sent || most - before >= mailinglist::protocol::kMaximumAnswerMemory;
    }, std::chrono::duration_cast<std::chrono::seconds>(mailinglist::protocol::kWholeLoadDeadline) +
           std::chrono::seconds(20));
    EXPECT_LT(most - before, mailinglist::protocol::kMaximumAnswerMemory)
        << "above what the program's processes held before the form went";
    ASSERT_EQ(occurrences(app->errorOutput(), givenUp), sent) << "given up\n" << app->errorOutput();
    EXPECT_TRUE(waitUntil(told)) << "the message under the field";
  }
  EXPECT_EQ(service.requests("POST", kSubscribePath), static_cast<int>(sent));
  EXPECT_EQ(app->errorOutput().find("the choices show as plain buttons"), std::string::npos) << "the page stays";
  switch (row.choice) {
    case GreedyAnswers::Choice::Later: clickIn(window, kLaterButton); break;
    case GreedyAnswers::Choice::DontAskAgain: clickIn(window, kDontAskAgainButton); break;
    case GreedyAnswers::Choice::Escape: test::pressKeys("Escape"); break;
  }
  EXPECT_TRUE(windowGone()) << app->errorOutput();
  EXPECT_EQ(app->terminate(kExitDeadline), 0);
  if (row.choice == GreedyAnswers::Choice::DontAskAgain) {
    EXPECT_TRUE(storedBecomes(mailinglist::kHasInteractedKey, "1"));
  } else {
    EXPECT_EQ(stored(mailinglist::kHasInteractedKey), std::nullopt);
  }
}

INSTANTIATE_TEST_SUITE_P(, sign_up_greedy_answer, ::testing::ValuesIn(kGreedyAnswers),
                         [](const ::testing::TestParamInfo<GreedyAnswers>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace skelby::launch
