/*
 * Checks the pure helpers behind the current-display tile: displayKind picks a screen type from
 * whether the panel is built in and the machine's model identifier, and currentDisplayHelp turns a
 * DisplayFacts record and that identifier into multi-line help text in millimetres or inches.
 */
#include "preferences/CurrentDisplay.h"

#include <gtest/gtest.h>

#include <limits>

using namespace preferences;
using Type = screenTemplate::screenType;

// Only a built-in panel can be a laptop, notched or desktop kind; an external panel is generic
// even for a notched model, and an empty or unknown identifier falls back to generic.
TEST(current_display, kind_by_built_in_panel_and_model_identifier) {
  struct Case {
    bool builtIn;
    const char* model;
    Type kind;
  } cases[] = {
      {true, "MacBookPro18,3", Type::notchedLaptopDisplay},
      {true, "MacBookPro16,1", Type::laptopDisplay},
      {true, "MacBookAir10,1", Type::laptopDisplay},
      {true, "MacBook10,1", Type::laptopDisplay},
      {true, "iMac21,1", Type::desktopDisplay},
      {true, "Macmini9,1", Type::genericDisplay},
      {true, "", Type::genericDisplay},
      {true, "ThinkPad X1 Carbon", Type::genericDisplay},
      {false, "MacBookPro18,3", Type::genericDisplay},
      {false, "iMac21,1", Type::genericDisplay},
  };
  // The streamed pair names the failing case, which the table loop would not show otherwise.
  for (const Case& c : cases) EXPECT_EQ(displayKind(c.builtIn, c.model), c.kind) << c.builtIn << " " << c.model;
}

TEST(current_display, help_text_of_the_worked_external_display) {
  DisplayFacts display;
  display.name = "Studio Panel";
  display.diagonalInMM = 685.06;
  display.physicalSizeInMM = {597, 336};
  display.pixelSize = {5120, 2880};
  // DPI is pixels over inches: 597 / 25.4 = 23.504 in and 5120 / 23.504 ≈ 217.8, printed as 218;
  // 336 / 25.4 = 13.228 in and 2880 / 13.228 ≈ 217.7, also 218.
  display.dpi = {5120 / (597 / 25.4), 2880 / (336 / 25.4)};
  // The diagonal prints rounded (685.06 / 25.4 ≈ 26.97 gives 27), and 5120 × 2880 = 14,745,600
  // pixels prints as 14.7 megapixels.
  EXPECT_EQ(currentDisplayHelp(display, "iMac21,1", LengthUnit::Millimetres),
            "Studio Panel\nDiagonal: 27\"\nDimensions: 597mm x 336mm\nPixels: 5,120 x 2,880; 14.7 megapixels\n"
            "DPI: 218 x 218\nMac: iMac21,1");
  // In inches the dimensions keep three decimals, and an empty identifier still leaves its label.
  EXPECT_EQ(currentDisplayHelp(display, "", LengthUnit::Inches),
            "Studio Panel\nDiagonal: 27\"\nDimensions: 23.504\" x 13.228\"\nPixels: 5,120 x 2,880; 14.7 megapixels\n"
            "DPI: 218 x 218\nMac: ");
}

TEST(current_display, a_display_without_a_physical_size_has_an_unknown_density) {
  DisplayFacts display;
  display.name = "Projector";
  display.pixelSize = {1920, 1080};
  constexpr double inf = std::numeric_limits<double>::infinity();
  display.dpi = {inf, inf};  // pixels over 0 mm
  EXPECT_EQ(currentDisplayHelp(display, "Linux", LengthUnit::Millimetres),
            "Projector\nDiagonal: 0\"\nDimensions: 0mm x 0mm\nPixels: 1,920 x 1,080; 2.1 megapixels\n"
            "DPI: unknown x unknown\nMac: Linux");
  display.pixelSize = {0, 0};
  // With no pixels either, 0 / 0 gives NaN rather than infinity, and that too must print as
  // unknown.
  display.dpi = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
  EXPECT_NE(currentDisplayHelp(display, "", LengthUnit::Inches).find("\nPixels: 0 x 0; 0 megapixels\nDPI: unknown x unknown\n"),
            std::string::npos);
}
