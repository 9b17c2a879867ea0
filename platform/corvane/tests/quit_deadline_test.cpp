/*
 * Checks the quit deadline on plain time values: the first request starts a clock allowing kAnswer
 * to answer, an answer extends it to kEnd counted from that same request, and a refusal lifts it
 * until the next request.
 */
#include "corvane/QuitDeadline.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using crv::QuitDeadline;
constexpr std::int64_t kAnswer = QuitDeadline::kAnswer.count();
constexpr std::int64_t kEnd = QuitDeadline::kEnd.count();

TEST(quit_deadline, holds_only_from_a_request_and_counts_from_the_first) {
  QuitDeadline deadline;
  EXPECT_EQ(deadline.untilDue(1000), std::nullopt) << "no request, no deadline";
  deadline.requested(1000);
  EXPECT_EQ(deadline.untilDue(1000), kAnswer);
  deadline.requested(2500);  // a second SIGTERM, impatient
  // The second request keeps the first clock: 1000 + kAnswer - 2500 leaves kAnswer - 1500.
  EXPECT_EQ(deadline.untilDue(2500), kAnswer - 1500) << "the first request's clock";
  EXPECT_FALSE(deadline.overdue(1000 + kAnswer - 1));
  EXPECT_TRUE(deadline.overdue(1000 + kAnswer));
  EXPECT_EQ(deadline.untilDue(1000 + kAnswer + 60000), 0) << "past it, never negative";
}

TEST(quit_deadline, a_main_loop_that_answered_has_until_the_end_deadline) {
  QuitDeadline deadline;
  deadline.answered();  // before any request: nothing to answer
  deadline.requested(0);
  EXPECT_EQ(deadline.untilDue(0), kAnswer);
  deadline.answered();
  EXPECT_FALSE(deadline.overdue(kAnswer)) << "the quit is under way";
  // The end deadline still counts from the request at 0, so at kAnswer there remain kEnd -
  // kAnswer.
  EXPECT_EQ(deadline.untilDue(kAnswer), kEnd - kAnswer);
  EXPECT_TRUE(deadline.overdue(kEnd)) << "a quit held up inside the loop";
}

TEST(quit_deadline, a_refused_quit_lifts_the_deadline_until_the_next_request) {
  QuitDeadline deadline;
  deadline.requested(0);
  deadline.answered();
  deadline.refused();
  EXPECT_EQ(deadline.untilDue(kEnd * 10), std::nullopt) << "the program goes on running";
  deadline.requested(50000);
  EXPECT_EQ(deadline.untilDue(50000), kAnswer) << "a new request must be answered anew";
}

}  // namespace
