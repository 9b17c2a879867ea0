/*
 * Checks which entries helperEnvironment passes on from a null-terminated environment array: the
 * display, X authority, language, locale and input-method entries are kept in their given order,
 * and the rest are dropped.
 */
#include "mailinglist/HelperEnvironment.h"

#include <gtest/gtest.h>

namespace mailinglist {
namespace {

TEST(helper_environment, keeps_what_reaches_the_display_and_the_language_only) {
  // DISPLAYX shows that a name must match whole, not just by prefix; "=novalue" has an empty name
  // and "NOEQUALS" has no '='.
  const char* const environment[] = {"DISPLAY=:3",
                                     "XAUTHORITY=/home/u/.Xauthority",
                                     "LANG=de_DE.UTF-8",
                                     "LC_TIME=en_GB.UTF-8",
                                     "XMODIFIERS=@im=ibus",
                                     "AWS_SECRET_ACCESS_KEY=secret",
                                     "LD_PRELOAD=/tmp/evil.so",
                                     "DISPLAYX=:4",
                                     "=novalue",
                                     "NOEQUALS",
                                     nullptr};
  EXPECT_EQ(helperEnvironment(environment),
            (std::vector<std::string>{"DISPLAY=:3", "XAUTHORITY=/home/u/.Xauthority", "LANG=de_DE.UTF-8",
                                      "LC_TIME=en_GB.UTF-8", "XMODIFIERS=@im=ibus"}));
  // A null array yields an empty list.
  EXPECT_TRUE(helperEnvironment(nullptr).empty());
}

}  // namespace
}  // namespace mailinglist
