#include "kit/MetricUnits.h"
#include "kit/MeasurementSystem.h"

#include "objc/Ref.h"
#include "objc/ns/UserDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Each test case runs in its own process with its own settings store, so the
// environment and the setting can be changed freely.
TEST(metric_units, without_the_setting_the_locale_decides_and_the_stored_setting_overrides_it) {
  objc::AutoreleasePool pool;
  ::unsetenv("LC_ALL");
  ::setenv("LANG", "en_US.UTF-8", 1);
  ::setenv("LC_MEASUREMENT", "en_GB.UTF-8", 1);
  EXPECT_TRUE(Pelkit::usesMetricUnits()) << "LC_MEASUREMENT outranks LANG";
  ::unsetenv("LC_MEASUREMENT");
  EXPECT_FALSE(Pelkit::usesMetricUnits()) << "a United States locale measures in inches";

  const ns::UserDefaults defaults = ns::UserDefaults::standard();
  defaults.setBool(true, Pelkit::kMetricUnitsKey);
  EXPECT_TRUE(Pelkit::usesMetricUnits());
  ::setenv("LANG", "de_DE.UTF-8", 1);
  defaults.setBool(false, Pelkit::kMetricUnitsKey);
  EXPECT_FALSE(Pelkit::usesMetricUnits()) << "a stored false is a choice, not an absent key";
  defaults.removeObject(Pelkit::kMetricUnitsKey);
  EXPECT_TRUE(Pelkit::usesMetricUnits());
}
