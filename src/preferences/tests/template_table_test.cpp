/*
 * Checks the pure gallery table with no window or app: the rows `templateTable` builds from a
 * `TemplateTableInputs`, the rule that drops the 16-inch row, the rows' help texts in either unit,
 * how a stored choice maps to a row, and which width a choice yields. Each test fills only the
 * inputs it needs and compares whole identifier lists or single fields.
 */
#include "preferences/TemplateTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace preferences;
using Type = screenTemplate::screenType;

namespace {

// Reduces rows to their UUIDs in order, so one equality check covers both which rows exist and
// their gallery order.
std::vector<std::string> identifiers(const std::vector<std::shared_ptr<screenTemplate>>& templates) {
  std::vector<std::string> ids;
  for (const auto& t : templates) ids.push_back(t->UUID);
  return ids;
}

// The two orders a table can have; only the 16-inch row is ever dropped.
const std::vector<std::string> kAllFive{"Current", "16-Notched", "14-Notched", "13-Notched", "Custom"};
const std::vector<std::string> kWithoutSixteen{"Current", "14-Notched", "13-Notched", "Custom"};

}  // namespace

TEST(template_table, rows_in_gallery_order_with_their_fields) {
  TemplateTableInputs in;
  in.screenCount = 2;
  in.customScreenWidthInMM = 280.5;
  const auto table = templateTable(in);
  ASSERT_EQ(identifiers(table), kAllFive);

  struct Row {
    const char* name;
    double width;
    Type type;
  } expected[] = {
      {"Current Screen", 0, Type::genericDisplay},
      {"16\" MacBook Pro M1 (2021)", 346.7, Type::notchedLaptopDisplay},
      {"14\" MacBook Pro M1 (2021)", 303.6, Type::notchedLaptopDisplay},
      {"13\" MacBook Air M2 (TBA)", 295.1, Type::notchedLaptopDisplay},
      {"Custom", 280.5, Type::customDisplay},
  };
  // Safe to index `expected` by the table's size because the ASSERT above fixed that size at five.
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i]->name, expected[i].name);
    EXPECT_DOUBLE_EQ(table[i]->widthInMM, expected[i].width) << table[i]->UUID;
    EXPECT_EQ(table[i]->type, expected[i].type) << table[i]->UUID;
  }
  // The Current and Custom rows carry no help text; only the notched rows do.
  EXPECT_TRUE(table.front()->tooltip.empty());
  EXPECT_TRUE(table.back()->tooltip.empty());
}

TEST(template_table, the_sixteen_inch_row_leaves_when_the_only_display_is_that_wide) {
  struct Case {
    int screens;
    double reportedWidth;
    bool present;
  } cases[] = {
      {1, 346.7, false}, {1, 341.7, false}, {1, 351.7, false}, {1, 351.8, true},
      {1, 341.6, true},  {1, 0, true},      {0, 0, true},      {2, 346.7, true},
      {3, 346.7, true},
  };
  // The 16-inch row leaves only for exactly one display whose width lies within 5 mm of 346.7,
  // inclusive at both ends. So 341.7 and 351.7 drop it, while 341.6 and 351.8 keep it. A width of
  // 0, zero displays, or two or more displays keep it.
  for (const Case& c : cases) {
    EXPECT_EQ(sixteenInchTemplatePresent(c.screens, c.reportedWidth), c.present)
        << c.screens << " screens, " << c.reportedWidth << " mm";
    TemplateTableInputs in;
    in.screenCount = c.screens;
    in.singleScreenWidthInMM = c.reportedWidth;
    EXPECT_EQ(identifiers(templateTable(in)), c.present ? kAllFive : kWithoutSixteen)
        << c.screens << " screens, " << c.reportedWidth << " mm";
  }
}

TEST(template_table, help_texts_of_the_notched_rows_in_inches_and_millimetres) {
  TemplateTableInputs in;
  in.screenCount = 2;
  in.unit = LengthUnit::Inches;
  const auto inches = templateTable(in);
  EXPECT_EQ(inches[1]->tooltip,
            "Diagonal: 16\"\nDimensions: 13.65\" x 8.823\"\nPixels: 3,456 x 2,234; 7.7 megapixels\n"
            "DPI: 254 x 254\nMac: MacBookPro18,x");
  EXPECT_EQ(inches[2]->tooltip,
            "Diagonal: 14\"\nDimensions: 11.953\" x 7.764\"\nPixels: 3,024 x 1,964; 5.9 megapixels\n"
            "DPI: 254 x 254\nMac: MacBookPro18,x");
  EXPECT_EQ(inches[3]->tooltip,
            "Diagonal: 13\"\nDimensions: 11.618\" x 7.26\"\nPixels: 2,560 x 1,600; 4.1 megapixels\n"
            "DPI: 227 x 227\nMac: MacBook17,x");

  in.unit = LengthUnit::Millimetres;
  const auto metric = templateTable(in);
  const char* dimensions[] = {"Dimensions: 346.7mm x 224.1mm", "Dimensions: 303.6mm x 197.2mm",
                              "Dimensions: 295.1mm x 184.4mm"};
  // `row - 1` because `dimensions` starts at the 16-inch row, which is table index 1.
  for (int row = 1; row <= 3; ++row) {
    EXPECT_NE(metric[row]->tooltip.find(std::string("\n") + dimensions[row - 1] + "\n"), std::string::npos)
        << metric[row]->tooltip;
    // Lines are joined with newlines and the text has no trailing newline.
    EXPECT_FALSE(metric[row]->tooltip.ends_with("\n"));
  }
}

TEST(template_table, the_stored_choice_or_the_current_display) {
  TemplateTableInputs in;
  in.screenCount = 1;
  in.singleScreenWidthInMM = 346.7;  // no 16-inch row
  const auto table = templateTable(in);
  const auto uuidOf = [](const std::shared_ptr<screenTemplate>& t) { return t->UUID; };

  // An empty stored choice falls back to the current display's row.
  EXPECT_EQ(effectiveChoice("", table), "Current");
  EXPECT_EQ(indexOfIdentifier(table, effectiveChoice("", table), uuidOf), 0u);
  // Index 2, not 3, because this one-display, 346.7 mm table has no 16-inch row.
  EXPECT_EQ(indexOfIdentifier(table, effectiveChoice("13-Notched", table), uuidOf), 2u);
  // A stored choice of a row that is left out, or of no row, selects nothing
  // and stays as it is.
  EXPECT_EQ(effectiveChoice("16-Notched", table), "16-Notched");
  EXPECT_EQ(indexOfIdentifier(table, "16-Notched", uuidOf), std::nullopt);
  // Identifiers match case-sensitively, so "current" finds nothing.
  EXPECT_EQ(indexOfIdentifier(table, "current", uuidOf), std::nullopt);
}

TEST(template_table, the_custom_width_is_the_stored_one_at_the_moment_of_choice) {
  TemplateTableInputs in;
  in.customScreenWidthInMM = 250;  // read when the gallery was built
  const auto table = templateTable(in);
  const screenTemplate& custom = *table.back();
  ASSERT_EQ(custom.UUID, "Custom");
  // Custom takes the width passed at choice time (310), not the 250 read when the table was built.
  EXPECT_DOUBLE_EQ(widthForChoice(custom, 310), 310);  // the editor saved 310 since
  EXPECT_DOUBLE_EQ(widthForChoice(custom, 0), 0);      // absent: centred on its own display
  // Notched rows ignore the passed width and keep their own; Current stays 0.
  EXPECT_DOUBLE_EQ(widthForChoice(*table[1], 310), 346.7);
  EXPECT_DOUBLE_EQ(widthForChoice(*table[0], 310), 0);
}
