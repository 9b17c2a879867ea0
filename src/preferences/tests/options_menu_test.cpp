/*
 * Checks the pure helpers behind the notch options menu: optionsMenuRows builds six rows from
 * stored NotchOptions and a caption for the lock row, optionKeyForTag maps a row's tag to its
 * settings key, optionWriteFor decides how a click writes that key, and toggledAppearanceName
 * picks the look an Option-click switches to. Together they fix a click's path from a row's tag to
 * a stored key.
 */
#include "preferences/OptionsMenu.h"

#include <gtest/gtest.h>

using namespace preferences;

namespace {
struct Marks {
  bool allSpaces, expose, fullScreen, lock;
};
// Picks the four checkable rows by index, skipping the heading at 0 and the separator at 4, so it
// needs all six rows.
Marks marksOf(const std::vector<OptionsMenuRow>& rows) { return {rows[1].checked, rows[2].checked, rows[3].checked, rows[5].checked}; }
}  // namespace

TEST(options_menu, rows_and_check_marks_follow_the_settings) {
  // Default options; the caption passed in becomes the last row's text verbatim.
  const auto rows = optionsMenuRows({}, "Lock height to Menubar");
  ASSERT_EQ(rows.size(), 6u);
  const char* captions[] = {"Show Notch", "in All spaces", "in Expos\u00e9", "in Full Screen Apps", "-",
                            "Lock height to Menubar"};
  const char* tags[] = {"", "ias", "exp", "fsa", "", "lmh"};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].caption, captions[i]);
    EXPECT_EQ(rows[i].tag, tags[i]);
    EXPECT_EQ(rows[i].enabled, i != 0) << "only the heading is greyed out";
  }

  // Nothing stored: the three space options are marked, the lock is not.
  struct Case {
    NotchOptions stored;
    Marks marks;
  } cases[] = {
      {{}, {true, true, true, false}},
      {{.showInOneSpace = true}, {false, true, true, false}},
      {{.hiddenInExpose = true}, {true, false, true, false}},
      {{.hiddenInFullScreen = true}, {true, true, false, false}},
      {{.lockToMenuBarHeight = true}, {true, true, true, true}},
      {{true, true, true, true}, {false, false, false, true}},
  };
  for (const Case& c : cases) {
    const Marks m = marksOf(optionsMenuRows(c.stored, "x"));
    EXPECT_EQ(m.allSpaces, c.marks.allSpaces);
    EXPECT_EQ(m.expose, c.marks.expose);
    EXPECT_EQ(m.fullScreen, c.marks.fullScreen);
    EXPECT_EQ(m.lock, c.marks.lock);
  }
}

TEST(options_menu, a_choice_toggles_its_key_by_storing_true_or_removing_it) {
  struct Case {
    const char* tag;
    const char* key;
  } cases[] = {
      {"ias", "fakeNotch.showInOneSpace"},
      {"exp", "fakeNotch.hiddenInExpose"},
      {"FSA", "fakeNotch.hiddenInFullScreen"},
      {"lmh", "fakeNotch.lockToMenuBarHeight"},
  };
  // The upper-case FSA tag is expected to map as well, while an empty or unknown tag gives no key.
  for (const Case& c : cases) EXPECT_EQ(optionKeyForTag(c.tag), std::optional<std::string>(c.key)) << c.tag;
  EXPECT_EQ(optionKeyForTag(""), std::nullopt);
  EXPECT_EQ(optionKeyForTag("lock"), std::nullopt);

  // The argument is the row's current check mark: an unmarked row stores true and a marked one
  // removes its key, matching the defaults where nothing stored means false.
  EXPECT_EQ(optionWriteFor(false), OptionWrite::StoreTrue);
  EXPECT_EQ(optionWriteFor(true), OptionWrite::RemoveKey);
}

TEST(options_menu, option_click_switches_between_light_and_dark) {
  // A true first argument yields the light name whatever the second; otherwise the second picks
  // between the two dark names.
  EXPECT_EQ(toggledAppearanceName(true, true), "NSAppearanceNameAqua");
  EXPECT_EQ(toggledAppearanceName(true, false), "NSAppearanceNameAqua");
  EXPECT_EQ(toggledAppearanceName(false, true), "NSAppearanceNameDarkAqua");
  EXPECT_EQ(toggledAppearanceName(false, false), "NSAppearanceNameVibrantDark");
}
