#include "kit/ControlFillingScope.h"

#include <gtest/gtest.h>

#include <stdexcept>

using Pelkit::ControlFillingScope;

TEST(control_filling_scope, the_flag_is_raised_inside_and_restored_on_every_way_out) {
  bool updating = false;
  {
    ControlFillingScope scope(updating);
    EXPECT_TRUE(updating);
  }
  EXPECT_FALSE(updating);

  // A failure while filling does not leave the window's handlers silenced.
  EXPECT_THROW(
      {
        ControlFillingScope scope(updating);
        throw std::runtime_error("the gallery refused an item");
      },
      std::runtime_error);
  EXPECT_FALSE(updating);

  // Nested: the inner fill puts back the outer fill's raised flag.
  {
    ControlFillingScope outer(updating);
    {
      ControlFillingScope inner(updating);
    }
    EXPECT_TRUE(updating);
  }
  EXPECT_FALSE(updating);
}
