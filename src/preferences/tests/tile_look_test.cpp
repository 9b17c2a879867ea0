/*
 * Checks how a display-template tile looks and reacts. It covers the fill colour name and level
 * for each tile state on systems with content colours and on systems with control colours. It also
 * checks when a tile is emphasised, the strict hit test on a tile's rectangle, the status shown
 * while dragging, and the icon name for each screen kind.
 */
#include "preferences/TileLook.h"

#include <gtest/gtest.h>

using namespace preferences;
using enum mouseStatusValues;

TEST(tile_look, fill_by_state_on_both_kinds_of_system) {
  // The expected fill under each colour scheme for one tile state.
  struct Case {
    TileState state;
    TileFill contentColors;  // 10.14 and later
    TileFill controlColors;  // earlier systems, and this one
  } cases[] = {
      {{false, statusPressed, true}, {"selectedContentBackgroundColor", 1}, {"selectedControlColor", 0}},
      {{true, statusPressed, false}, {"selectedContentBackgroundColor", 1}, {"selectedControlColor", 0}},
      {{false, statusHover, true}, {"controlColor", 4}, {"controlBackgroundColor", 0}},
      {{false, statusNormal, true}, {"controlColor", 0}, {"controlBackgroundColor", 0}},
      {{true, statusNormal, true}, {"selectedContentBackgroundColor", 0}, {"alternateSelectedControlColor", 0}},
      {{true, statusHover, true}, {"selectedContentBackgroundColor", 0}, {"alternateSelectedControlColor", 0}},
      {{true, statusNormal, false},
       {"unemphasizedSelectedContentBackgroundColor", 0},
       {"secondarySelectedControlColor", 0}},
  };
  // The second argument picks the scheme: true for content colours, false for control colours.
  for (const Case& c : cases) {
    EXPECT_EQ(tileFill(c.state, true), c.contentColors) << c.contentColors.colorName;
    EXPECT_EQ(tileFill(c.state, false), c.controlColors) << c.controlColors.colorName;
  }
}

TEST(tile_look, emphasis_and_the_strict_inside_rule) {
  // Emphasis follows the first flag or a pressed status; hover alone does not emphasise.
  EXPECT_TRUE(tileEmphasised(true, statusNormal));
  EXPECT_TRUE(tileEmphasised(false, statusPressed));
  EXPECT_FALSE(tileEmphasised(false, statusHover));

  struct Case {
    int x, y;
    bool inside;
  } cases[] = {{80, 65, true}, {1, 1, true},     {159, 129, true}, {0, 65, false},  {160, 65, false},
               {80, 0, false}, {80, 130, false}, {-5, 65, false},  {80, 200, false}};
  // On a 160 × 130 tile, both edges count as outside: x = 0 and x = 160 miss, while 1 through 159
  // hit, and the same holds for y against 130.
  for (const Case& c : cases) EXPECT_EQ(insideTile(c.x, c.y, 160, 130), c.inside) << c.x << "," << c.y;

  EXPECT_EQ(statusWhileDragging(true), statusPressed);
  EXPECT_EQ(statusWhileDragging(false), statusHover);
}

TEST(tile_look, each_kind_shows_its_icon_and_an_unknown_kind_the_display) {
  using enum preferences::screenTemplate::screenType;
  EXPECT_STREQ(templateIconName(genericDisplay), "displayTemplate");
  EXPECT_STREQ(templateIconName(laptopDisplay), "laptopcomputerTemplate");
  EXPECT_STREQ(templateIconName(desktopDisplay), "desktopcomputerTemplate");
  EXPECT_STREQ(templateIconName(customDisplay), "display_2Template");
  EXPECT_STREQ(templateIconName(notchedLaptopDisplay), "laptopcomputerNotchedTemplate");
  // A value outside the listed kinds (7 here) falls back to the generic display icon.
  EXPECT_STREQ(templateIconName(static_cast<preferences::screenTemplate::screenType>(7)), "displayTemplate");
}
