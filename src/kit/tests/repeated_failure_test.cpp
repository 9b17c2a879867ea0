// A failure that repeats is shown once, until the operation succeeds or
// fails with another reason.
#include "kit/RepeatedFailure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Step {
  const char* failure;  // nullptr: the operation succeeded
  bool shown;
};

TEST(kit_repeated_failure, each_failure_is_shown_once_until_a_success_or_another_reason) {
  const std::vector<Step> steps = {
      {"folder missing", true},   // the first failure
      {"folder missing", false},  // the same again
      {"folder missing", false},
      {"disk full", true},        // another reason
      {"folder missing", true},   // back to the first: it differs from the last shown
      {nullptr, false},           // a success
      {"folder missing", true},   // shown again after it
      {"", true},                 // an empty reason is a reason too
      {"", false},
  };
  Pelkit::RepeatedFailure gate;
  int index = 0;
  for (const Step& step : steps) {
    if (step.failure == nullptr) {
      gate.succeeded();
    } else {
      EXPECT_EQ(gate.failed(step.failure), step.shown) << "step " << index << ": " << step.failure;
    }
    ++index;
  }
}

}  // namespace
