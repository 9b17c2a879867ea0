// How a check ends, from what it found: every row of the outcome table, the
// architecture retry, and the update panel's texts.

#include "update/engine/CheckOutcome.h"

#include <gtest/gtest.h>

namespace update {
namespace {

// Short names for the two modes used in the rows below.
constexpr auto silent = updateOperationModeValue::silent;
constexpr auto interactive = updateOperationModeValue::interactive;

// Read from the row labels: findings are found, failed, mode, may show while silent and ignored;
// an outcome is the ending, whether the release is stored pending, and the log line. A silent
// check that found nothing closes quietly even after a failure; a silent check that found a
// release closes but still stores it, unless it may show it. An ignored release is shown but not
// stored.
TEST(checkOutcome, each_finding_ends_the_check_one_way) {
  const std::string quietNothing = "YsUpdateEngineV9.Closeing due to no update and silent check.";
  const std::string quietFound = "YsUpdateEngineV9.Closeing due to update while silently checking.";
  const struct {
    const char* what;
    CheckFindings findings;
    CheckOutcome outcome;
  } cases[] = {
      {"nothing, silent", {false, false, silent, false, false}, {CheckEnding::closeSilently, false, quietNothing}},
      {"nothing, silent, may show", {false, false, silent, true, false}, {CheckEnding::closeSilently, false, quietNothing}},
      {"a failure, silent", {false, true, silent, true, false}, {CheckEnding::closeSilently, false, quietNothing}},
      {"nothing, interactive", {false, false, interactive, false, false}, {CheckEnding::noUpdates, false, ""}},
      {"a failure, interactive", {false, true, interactive, false, false}, {CheckEnding::failureStands, false, ""}},
      {"found, silent", {true, false, silent, false, false}, {CheckEnding::closeSilently, true, quietFound}},
      {"found, silent, may show", {true, false, silent, true, false}, {CheckEnding::showUpdate, true, ""}},
      {"found, interactive", {true, false, interactive, false, false}, {CheckEnding::showUpdate, true, ""}},
      {"found but ignored, interactive", {true, false, interactive, false, true}, {CheckEnding::showUpdate, false, ""}},
      // A network failure with a good earlier copy that offers a release.
      {"found after a failure", {true, true, interactive, false, false}, {CheckEnding::showUpdate, true, ""}},
  };
  for (const auto& c : cases) {
    // Names the row in any failure message.
    SCOPED_TRACE(c.what);
    const CheckOutcome outcome = checkOutcome(c.findings);
    EXPECT_EQ(outcome.ending, c.outcome.ending);
    EXPECT_EQ(outcome.storePending, c.outcome.storePending);
    EXPECT_EQ(outcome.logLine, c.outcome.logLine);
  }
}

// A retry line appears only when the two names differ without regard to case and the feed was not
// refused; the second name is quoted as given, so "x86_64*t" stays as it is.
TEST(checkOutcome, the_retry_tries_the_programs_own_architecture_once) {
  EXPECT_EQ(architectureRetryLog("arm64", "x86_64", false),
            "YsUpdateEngineV9.No records found for \"arm64\", trying \"x86_64\".");
  EXPECT_EQ(architectureRetryLog("arm64", "x86_64*t", false),
            "YsUpdateEngineV9.No records found for \"arm64\", trying \"x86_64*t\".");
  EXPECT_EQ(architectureRetryLog("arm64", "arm64", false), std::nullopt);
  EXPECT_EQ(architectureRetryLog("ARM64", "arm64", false), std::nullopt) << "names compare without case";
  EXPECT_EQ(architectureRetryLog("arm64", "x86_64", true), std::nullopt) << "a refused feed fits no architecture";
}

TEST(checkOutcome, the_update_panel_says_the_version_and_the_size_when_there_is_one) {
  // Builds a release from fixed fields, with `extra` merged over them.
  const auto release = [](nlohmann::ordered_json extra) {
    nlohmann::ordered_json item = {{"h", "ab"}, {"v", "1.2"}, {"i", "# News"}, {"b", "2024-05-06 10:00:00"}};
    item.update(extra);
    return item;
  };
  const struct {
    const char* what;
    nlohmann::ordered_json release;
    std::string subTitle;
  } cases[] = {
      {"a size", release({{"c", 12'500'000}}), "12.5 MB download. Current version is 1.0 (100)."},
      {"no size", release(nlohmann::ordered_json::object()), "Current version is 1.0 (100)."},
      {"a zero size", release({{"c", 0}}), "Current version is 1.0 (100)."},
      {"a negative size", release({{"c", -5}}), "Current version is 1.0 (100)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The title takes "v" and the notes take "i" unchanged, whatever the size.
    const UpdatePresentation shown = updatePresentation(c.release, "1.0 (100)");
    EXPECT_EQ(shown.title, "1.2 is available for this Mac.");
    EXPECT_EQ(shown.subTitle, c.subTitle);
    EXPECT_EQ(shown.notes, "# News");
  }
}

}  // namespace
}  // namespace update
