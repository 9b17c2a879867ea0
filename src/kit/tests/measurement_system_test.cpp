/*
 * Checks the two helpers behind the unit choice: which of three locale variables names the
 * measurement locale, and whether a stored setting or that locale's territory picks metric units.
 */
#include "kit/MeasurementSystem.h"

#include <gtest/gtest.h>

#include <optional>

using Pelkit::measurementLocaleName;
using Pelkit::prefersMetricUnits;

TEST(measurement_system, the_locale_comes_from_lc_all_then_lc_measurement_then_lang) {
  EXPECT_EQ(measurementLocaleName("de_DE.UTF-8", "en_US.UTF-8", "en_GB.UTF-8"), "de_DE.UTF-8");
  EXPECT_EQ(measurementLocaleName("", "en_US.UTF-8", "en_GB.UTF-8"), "en_US.UTF-8");
  EXPECT_EQ(measurementLocaleName(nullptr, nullptr, "en_GB.UTF-8"), "en_GB.UTF-8");
  // Null and empty values are both skipped, so when all three are null or empty the answer is the
  // empty string.
  EXPECT_EQ(measurementLocaleName(nullptr, "", ""), "");
}

TEST(measurement_system, a_stored_setting_wins_else_the_locale_decides_metric_unless_it_says_inches) {
  const struct {
    std::optional<bool> setting;
    const char* locale;
    bool metric;
  } cases[] = {
      {true, "en_US.UTF-8", true},
      {false, "de_DE.UTF-8", false},
      {std::nullopt, "en_US.UTF-8", false},
      {std::nullopt, "es_US", false},
      {std::nullopt, "en_LR.UTF-8", false},
      {std::nullopt, "my_MM", false},
      {std::nullopt, "en_GB.UTF-8", true},
      {std::nullopt, "fr_CA.UTF-8@euro", true},
      {std::nullopt, "de_DE", true},
      {std::nullopt, "C.UTF-8", true},
      {std::nullopt, "POSIX", true},
      {std::nullopt, "", true},
      {std::nullopt, "en_", true},
  };
  // Only the US, LR and MM territories mean inches here; an encoding or modifier suffix changes
  // nothing, and a name with no territory (as in en_), C, POSIX or an empty name all stay metric.
  for (const auto& c : cases) {
    EXPECT_EQ(prefersMetricUnits(c.setting, c.locale), c.metric)
        << c.locale << " with setting " << (c.setting ? (*c.setting ? "true" : "false") : "absent");
  }
}
