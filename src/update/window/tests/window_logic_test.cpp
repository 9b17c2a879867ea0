/*
 * Checks the pure logic behind the update window: status-panel and preferences geometry, window
 * size limits, the options menu rows built from a release's JSON, next-check texts and
 * calendar-day arithmetic, the frequency menu rows and fixed texts. Layout cases build a
 * StatusGeometry with statusPanel and run statusLayout twice, because one pass sizes the title
 * from the left edge it had before moving it. The next_check fixture pins TZ to a zone with summer
 * time for each case and restores the caller's zone afterwards, so moments built with at() and the
 * texts compared against them hold on any machine.
 */
#include "update/window/NextCheck.h"
#include "update/window/OptionsRows.h"
#include "update/window/StatusLayout.h"
#include "update/window/WindowSizeLimits.h"
#include "update/window/WindowTexts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <tuple>
#include <vector>

using namespace update;
using namespace update::window;

namespace {

// The status panel as the window builds it, in one of its three states.
StatusGeometry statusPanel(bool alert, bool wheel, int windowWidth = 600, int wheelWidth = 32) {
  StatusGeometry s;
  s.windowWidth = windowWidth;
  s.pageLeft = 0;
  s.pageWidth = windowWidth;
  s.alertVisible = alert;
  s.wheelVisible = wheel;
  s.wheelLeft = 20;
  s.wheelTop = 20;
  s.wheelWidth = wheelWidth;
  s.titleLeft = 64;
  s.titleWidth = 200;
  s.messageLeft = 64;
  s.messageWidth = 516;
  s.alertLeft = 20;
  s.alertTop = 64;
  return s;
}

// One pass sizes the title from the left edge it had on entry and only then moves it, so a second
// pass is needed before width and left agree; see
// one_pass_reads_the_title_left_from_before_it_moves.
StatusGeometry twoPasses(StatusGeometry s) { return statusLayout(statusLayout(s)); }

}  // namespace

TEST(status_layout, error_layout_after_two_passes_ends_the_title_twenty_points_inside) {
  for (int width : {400, 500, 600, 1234}) {
    for (int wheel : {16, 32}) {
      const StatusGeometry s = twoPasses(statusPanel(true, true, width, wheel));
      EXPECT_EQ(s.wheelLeft, 20) << "both visible: the error layout wins";
      // The title starts 12 points past the wheel's right edge: with a 32-point wheel, 20 + 32 +
      // 12 = 64.
      EXPECT_EQ(s.titleLeft, 32 + wheel);
      EXPECT_EQ(s.titleLeft + s.titleWidth, width - 20);
      EXPECT_EQ(s.titleAlignment, TitleAlignment::left);
      EXPECT_TRUE(s.titleStretches);
      EXPECT_EQ(s.alertLeft, s.wheelLeft);
      EXPECT_EQ(s.alertTop, s.wheelTop) << "the caution image stands where the wheel stood";
    }
  }
}

// A window widened or narrowed while it shows an error: the error's text
// keeps the title's left edge and width.
TEST(status_layout, the_error_text_keeps_the_titles_width_after_a_resize) {
  StatusGeometry s = twoPasses(statusPanel(true, false, 500));
  for (int width : {600, 400, 1234, 500}) {
    s.windowWidth = s.pageWidth = width;
    s = statusLayout(s);
    EXPECT_EQ(s.messageLeft, s.titleLeft) << width;
    EXPECT_EQ(s.messageWidth, s.titleWidth) << width;
    EXPECT_EQ(s.messageLeft + s.messageWidth, width - 20) << width;
  }
}

TEST(status_layout, result_layout_after_two_passes_centres_the_title_between_twenty_point_margins) {
  for (int width : {400, 600, 1234}) {
    const StatusGeometry s = twoPasses(statusPanel(false, false, width));
    EXPECT_EQ(s.titleLeft, 20);
    EXPECT_EQ(s.titleWidth, width - 40);
    EXPECT_EQ(s.wheelLeft + s.wheelWidth, 8) << "the hidden wheel ends at 8";
    EXPECT_EQ(s.titleAlignment, TitleAlignment::centre);
    EXPECT_TRUE(s.titleStretches);
  }
}

TEST(status_layout, busy_layout_centres_wheel_and_title_as_one_group) {
  StatusGeometry s = statusPanel(false, true, 600, 16);
  s.titleWidth = 200;
  s = twoPasses(s);
  // Wheel, a 12-point gap and the title make one group of 16 + 12 + 200 = 228 points: (600 - 228)
  // / 2 = 186, and the title starts at 186 + 16 + 12 = 214.
  EXPECT_EQ(s.wheelLeft, 186);
  EXPECT_EQ(s.titleLeft, 214);
  EXPECT_EQ(s.titleWidth, 200) << "the busy title keeps the width of its text";
  EXPECT_FALSE(s.titleStretches);
  EXPECT_EQ(s.messageLeft, 214) << "the message lines up with the title of the pass before";
  EXPECT_EQ(s.messageWidth, 200);

  // An odd remainder loses its half point.
  StatusGeometry odd = statusPanel(false, true, 601, 16);
  // (601 - 228) / 2 = 186.5, truncated to 186.
  EXPECT_EQ(statusLayout(odd).wheelLeft, 186);
}

TEST(status_layout, one_pass_reads_the_title_left_from_before_it_moves) {
  // The first error pass after the busy state sizes the title from its old left.
  StatusGeometry s = statusPanel(true, false, 600, 32);
  s.titleLeft = 214;
  const StatusGeometry once = statusLayout(s);
  // The width comes from the busy left of 214: 600 - 234 = 366; the new left of 64 only counts on
  // the next pass, which gives 600 - 84 = 516.
  EXPECT_EQ(once.titleWidth, 600 - (214 + 20));
  EXPECT_EQ(once.titleLeft, 64);
  EXPECT_EQ(statusLayout(once).titleWidth, 600 - (64 + 20));
}

// Whatever the last state left behind, the settled layout is one that a
// further pass leaves as it is.
TEST(status_layout, the_settled_layout_no_longer_moves) {
  for (const auto& [alert, wheel] : {std::pair{true, false}, std::pair{false, true}, std::pair{false, false}}) {
    for (int staleLeft : {20, 64, 172, 400}) {
      for (int width : {400, 621, 1234}) {
        StatusGeometry s = statusPanel(alert, wheel, width);
        s.titleLeft = staleLeft;
        s.messageLeft = staleLeft;
        // The stale lefts include ones no state would place, so settledStatusLayout must reach a
        // fixed point from any starting edge.
        const StatusGeometry settled = settledStatusLayout(s);
        EXPECT_EQ(statusLayout(settled), settled) << alert << wheel << " from " << staleLeft << " at " << width;
      }
    }
  }
}

TEST(status_layout, preferences_columns_are_centred_together) {
  PreferencesGeometry p;
  p.pageLeft = 0;
  p.pageWidth = 600;
  p.labelWidth = 100;
  p.menuWidth = 150;
  p.buttonWidth = 110;
  p = preferencesLayout(p);
  // Label 100, a 12-point gap and menu 150 make 262: (600 - 262) / 2 = 169, and the menu starts at
  // 169 + 112 = 281; the button is centred on its own, (600 - 110) / 2 = 245.
  EXPECT_EQ(p.labelLeft, 169);
  EXPECT_EQ(p.valueLeft, 281);
  EXPECT_EQ(p.buttonLeft, 245);
  EXPECT_EQ(preferencesLayout(p), p) << "a second pass changes nothing";
}

// At the width statusWidthForTitle gives, the layout in each state shows a
// title of that text width whole, inside the twenty-point margins; a point
// narrower, it does not.
TEST(window_size_limits, the_status_width_for_a_title_is_where_the_layout_shows_it_whole) {
  for (const auto& [alert, wheel, state] : {std::tuple{true, false, "error"}, std::tuple{false, true, "busy"},
                                            std::tuple{false, false, "result"}}) {
    for (int wheelWidth : {16, 32}) {
      for (int text : {100, 387, 560}) {
        SCOPED_TRACE(std::string(state) + ", wheel " + std::to_string(wheelWidth) + ", text " + std::to_string(text));
        // The answer is checked by laying out a panel of exactly that width and one a point
        // narrower, with the title given its text width.
        const int width = statusWidthForTitle(statusPanel(alert, wheel, 600, wheelWidth), text);
        for (const int shown : {width, width - 1}) {
          StatusGeometry s = statusPanel(alert, wheel, shown, wheelWidth);
          s.titleWidth = text;  // as the busy state sizes it
          s = twoPasses(s);
          const bool whole = s.titleWidth >= text && s.titleLeft >= 20 && s.titleLeft + text <= shown - 20 &&
                             (!wheel || alert || s.wheelLeft >= 20);
          EXPECT_EQ(whole, shown == width) << "at " << shown;
        }
      }
    }
  }
}

TEST(window_size_limits, the_minimum_fits_the_heading_and_the_maximum_the_largest_display) {
  const base::IntRect laptop{0, 24, 1440, 876}, wide{1440, 0, 2560, 1440}, narrowTall{4000, 0, 1200, 1920};
  const base::IntSize titleBar{0, 22};
  // Worked expectations: an error title of 350 needs 64 + 350 + 20 = 434;
  // widthForStretchedTitle(600, 398, 300) gives 600 - 398 + 300 = 502; the minimum never falls
  // below 400 by 200 and is capped at the maximum's width (5000 becomes 2560); the maximum is the
  // largest display by area less the decoration (876 becomes 854), raised to the minimum on a
  // small display, 32000 square with no display; displays and decorations without a positive size
  // are ignored.
  const struct {
    const char* title;
    int heading;
    std::vector<base::IntRect> displays;
    base::IntSize decoration;
    SizeLimits expected;
  } cases[] = {
      // "Unable to check for new version", 18 points, beside the caution image.
      {"an error title wider than the layout's width", statusWidthForTitle(statusPanel(true, false), 350),
       {laptop, wide}, titleBar, {{434, 200}, {2560, 1418}}},
      {"a short title keeps the layout's width", statusWidthForTitle(statusPanel(true, false), 100), {laptop},
       titleBar, {{400, 200}, {1440, 854}}},
      // "Downloading version "10.12.3"...", 15 points, between the icon and the pull-down.
      {"the update panel's title", widthForStretchedTitle(600, 398, 300), {laptop}, titleBar, {{502, 200}, {1440, 854}}},
      {"a panel without a heading", 0, {laptop}, {}, {{400, 200}, {1440, 876}}},
      {"the largest display by its area, not its longest side", 0, {wide, narrowTall}, {},
       {{400, 200}, {2560, 1440}}},
      {"a heading wider than every display", 5000, {laptop, wide}, titleBar, {{2560, 200}, {2560, 1418}}},
      {"a display smaller than the layout", 0, {{0, 0, 320, 180}}, titleBar, {{400, 200}, {400, 200}}},
      {"displays without an area, an odd decoration", 450, {{0, 0, 0, 900}, {0, 0, -5, -5}, laptop}, {-30, -30},
       {{450, 200}, {1440, 876}}},
      {"no display at all", 450, {}, titleBar, {{450, 200}, {32000, 32000}}},
  };
  for (const auto& c : cases) {
    const SizeLimits limits = windowSizeLimits(c.heading, c.displays, c.decoration);
    EXPECT_EQ(limits.minimum, c.expected.minimum) << c.title;
    EXPECT_EQ(limits.maximum, c.expected.maximum) << c.title;
  }
}

namespace {

nlohmann::ordered_json release(const char* json) { return nlohmann::ordered_json::parse(json); }

std::vector<std::string> captions(const std::vector<OptionsRow>& rows) {
  std::vector<std::string> out;
  for (const OptionsRow& row : rows) out.push_back(row.caption);
  return out;
}

}  // namespace

TEST(options_rows, the_four_release_cases) {
  // A release counts as a package only when c is a number above zero; then the row after Update
  // Now reads Download or Save by the callback's answer. With u but no positive c it offers Update
  // Now alone, otherwise only Ignore; a c given as a string is no package, and a numeric v is
  // printed as it stands.
  struct Case {
    const char* name;
    const char* release;
    bool downloaded;
    std::vector<std::string> captions;
  } cases[] = {
      {"package, not downloaded", R"({"v": "1.2", "h": "abc", "c": 5000, "u": "https://x.example/p.pkg"})", false,
       {"", "-", "Update Now", "Download this update...", "-", "Ignore 1.2", "-", "Preferences"}},
      {"package, downloaded", R"({"v": "1.2", "h": "abc", "c": 5000})", true,
       {"", "-", "Update Now", "Save this update...", "-", "Ignore 1.2", "-", "Preferences"}},
      {"web page", R"({"v": "1.2", "h": "abc", "c": 0, "u": "https://x.example/"})", true,
       {"", "-", "Update Now", "-", "Ignore 1.2", "-", "Preferences"}},
      {"neither", R"({"v": "1.2", "h": "abc"})", true, {"", "-", "Ignore 1.2", "-", "Preferences"}},
      {"negative size", R"({"v": "1.2", "h": "abc", "c": -4})", true, {"", "-", "Ignore 1.2", "-", "Preferences"}},
      {"numeric version", R"({"v": 3, "h": "abc", "c": "12"})", true, {"", "-", "Ignore 3", "-", "Preferences"}},
  };
  for (const Case& c : cases) {
    bool asked = false;
    // The callback records whether it was consulted; "other" matches no h here, so no row is
    // checked.
    const auto rows = optionsRows(release(c.release), [&] { asked = true; return c.downloaded; }, "other");
    EXPECT_EQ(captions(rows), c.captions) << c.name;
    EXPECT_EQ(asked, std::string(c.name).starts_with("package")) << c.name << ": the file is looked at only for a package";
    EXPECT_EQ(rows.front().image, OptionsImage::action) << c.name;
    for (const OptionsRow& row : rows) {
      EXPECT_FALSE(row.checked) << c.name;
      // The front action row is left out of the rule, since its caption is empty without being a
      // separator.
      EXPECT_EQ(row.caption == "-", row.tag.empty() && &row != &rows.front()) << c.name << ": only separators lack tags";
    }
  }
  // Package layout indexes: 2 Update Now, 3 Download, 5 Ignore, 7 Preferences; separators sit at
  // 1, 4 and 6.
  const auto rows = optionsRows(release(R"({"v": "1.2", "h": "abc", "c": 5})"), [] { return false; }, "");
  EXPECT_EQ(rows[2].tag, "now");
  EXPECT_EQ(rows[2].image, OptionsImage::updateNow);
  EXPECT_EQ(rows[3].tag, "download");
  EXPECT_EQ(rows[5].tag, "ignore");
  EXPECT_EQ(rows[5].image, OptionsImage::ignore);
  EXPECT_EQ(rows[7].tag, "prefs");
  EXPECT_EQ(rows[7].image, OptionsImage::preferences);
}

TEST(options_rows, the_ignored_release_carries_a_check_mark_in_any_letter_case) {
  const auto json = release(R"({"v": "1.2", "h": "AbC"})");
  // An empty callback serves because without c the release is no package and the callback goes
  // unasked; row 2 is the Ignore row in this layout.
  EXPECT_TRUE(optionsRows(json, {}, "abc")[2].checked);
  EXPECT_TRUE(optionsRows(json, {}, "ABC")[2].checked);
  EXPECT_FALSE(optionsRows(json, {}, "abd")[2].checked);
  EXPECT_FALSE(optionsRows(json, {}, "")[2].checked);
}

TEST(options_rows, a_release_without_version_or_identity_is_refused) {
  // A missing v or h surfaces as nlohmann's out_of_range rather than as rows with empty captions.
  EXPECT_THROW(optionsRows(release(R"({"h": "a"})"), {}, ""), nlohmann::json::out_of_range);
  EXPECT_THROW(optionsRows(release(R"({"v": "1"})"), {}, ""), nlohmann::json::out_of_range);
}

namespace {

// Local times are read in one fixed zone with summer time, so the texts hold
// on any machine.
class next_check : public ::testing::Test {
 protected:
  // The caller's TZ, or its absence, is kept so TearDown can restore it; tzset makes the C library
  // reread TZ before mktime runs.
  void SetUp() override {
    const char* zone = std::getenv("TZ");
    savedZone_ = zone ? std::optional<std::string>(zone) : std::nullopt;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
  }
  void TearDown() override {
    if (savedZone_) setenv("TZ", savedZone_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  static Pelkit::Moment at(int year, int month, int day, int hour = 12) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    // With tm_isdst at -1, mktime decides whether summer time applies on that day, so noon stays
    // noon on either side of a change.
    local.tm_isdst = -1;
    return Pelkit::Moment{std::chrono::seconds{std::mktime(&local)}};
  }

 private:
  std::optional<std::string> savedZone_;
};

}  // namespace

TEST_F(next_check, texts_for_every_frequency) {
  const Pelkit::Moment now = at(2026, 12, 13);
  using F = checkForUpdateFrequency;
  // Weekly adds seven calendar days to the last check and monthly 28, both counted from now when
  // there is none; a due day already past reads as days ago (9 days back plus 7 is 2 days ago),
  // and values outside the enum give no text. Daily reads Tomorrow whatever the last check.
  struct Case {
    F frequency;
    std::optional<Pelkit::Moment> last;
    std::optional<std::string> text;
  } cases[] = {
      {F::daily, at(2020, 1, 1), "Tomorrow"},
      {F::daily, std::nullopt, "Tomorrow"},
      {F::everyLaunch, at(2026, 12, 12), "Next Launch"},
      {F::never, std::nullopt, "Never"},
      {F::weekly, at(2026, 12, 7), "Tomorrow"},   // 6 days ago: one day ahead
      {F::weekly, at(2026, 12, 6), "Today"},
      {F::weekly, at(2026, 12, 4), "2 days ago"},  // 9 days ago
      {F::weekly, at(2026, 12, 10), Pelkit::relativeDate(at(2026, 12, 17), now)},  // 3 days ago: 4 ahead
      {F::weekly, std::nullopt, Pelkit::relativeDate(at(2026, 12, 20), now)},
      {F::monthly, at(2026, 11, 16), "Tomorrow"},  // 27 days ago
      {F::monthly, std::nullopt, Pelkit::abbreviatedDateText(at(2027, 1, 10))},
      {static_cast<F>(9), at(2026, 12, 1), std::nullopt},
      {static_cast<F>(-1), std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nextCheckText(c.frequency, c.last, now), c.text) << static_cast<int>(c.frequency);
  }
}

TEST_F(next_check, calendar_days_carry_into_the_next_month_and_year_and_over_summer_time) {
  // Crosses into a new year, and the next case counts the 29th of a leap February.
  EXPECT_EQ(addCalendarDays(at(2026, 12, 28), 7), at(2027, 1, 4));
  EXPECT_EQ(addCalendarDays(at(2028, 2, 25), 7), at(2028, 3, 3));
  // Summer time begins on 29 March 2026: the hour of day is kept, not 168 hours.
  EXPECT_EQ(addCalendarDays(at(2026, 3, 25, 23), 7), at(2026, 4, 1, 23));
  // Summer time ends between these two days, so they lie 169 hours apart while the hour of day
  // still matches.
  EXPECT_EQ(addCalendarDays(at(2026, 10, 22, 0), 7), at(2026, 10, 29, 0));
}

TEST(frequency_rows, tags_follow_the_menu_rows) {
  using F = checkForUpdateFrequency;
  ASSERT_EQ(kFrequencyRows.size(), 6u);
  const std::optional<F> tags[] = {F::everyLaunch, F::daily, F::weekly, F::monthly, std::nullopt, F::never};
  // Row 4 is the separator with no frequency; the numbers pin each enumerator's integer value,
  // which differs from its row order.
  const std::optional<std::int64_t> numbers[] = {3, 2, 0, 1, std::nullopt, 4};
  for (std::size_t row = 0; row < kFrequencyRows.size(); ++row) {
    EXPECT_EQ(kFrequencyRows[row].frequency, tags[row]) << row;
    if (numbers[row]) {
      EXPECT_EQ(static_cast<std::int64_t>(*kFrequencyRows[row].frequency), *numbers[row]) << row;
    }
  }
  EXPECT_STREQ(kFrequencyRows[4].caption, "-");
}

TEST(window_texts, log_close_question_and_title) {
  // Lines are joined with newlines, and empty lines are kept rather than dropped.
  EXPECT_EQ(logText({}), "");
  EXPECT_EQ(logText({"a"}), "a");
  EXPECT_EQ(logText({"a", "", "c"}), "a\n\nc");
  EXPECT_EQ(logText({"", "b"}), "\nb");
  EXPECT_EQ(closeDuringDownloadExplanation("Skelby"),
            "You can restart it at any time, by selecting \"Updates\" from the \"Skelby\" menu.");
  EXPECT_EQ(windowTitle("Skelby"), "Skelby Updates");
}
