/*
 * Assembles the gallery's template list: an empty Current Screen entry, the notched laptops built
 * from fixed tables with help texts in the user's unit, and a Custom entry holding the stored
 * custom width. Each template is held by a shared pointer. effectiveChoice and widthForChoice then
 * resolve the stored selection against this list.
 */
#include "TemplateTable.h"

#include <cmath>

namespace preferences {

namespace {

constexpr double kSixteenInchWidth = 346.7;
// Widths within 5 mm of 346.7 count as the same display: a measured 344.0 differs by 2.7 and drops
// the 16-inch template, while 340.0 differs by 6.7 and keeps it.
constexpr double kSameWidthTolerance = 5.0;

struct NotchedLaptop {
  const char* name;
  double widthInMM;
  const char* identifier;
  const char* diagonal;
  double heightInMM;
  const char* pixels;
  std::int64_t pixelWidth, pixelHeight;
  const char* dpi;
  const char* model;
};

constexpr NotchedLaptop kSixteenInch{"16\" MacBook Pro M1 (2021)", 346.7, "16-Notched", "16", 224.1,
                                     "3,456 x 2,234", 3456, 2234, "254 x 254", "MacBookPro18,x"};
constexpr NotchedLaptop kFourteenInch{"14\" MacBook Pro M1 (2021)", 303.6, "14-Notched", "14", 197.2,
                                      "3,024 x 1,964", 3024, 1964, "254 x 254", "MacBookPro18,x"};
constexpr NotchedLaptop kThirteenInch{"13\" MacBook Air M2 (TBA)", 295.1, "13-Notched", "13", 184.4,
                                      "2,560 x 1,600", 2560, 1600, "227 x 227", "MacBook17,x"};

std::shared_ptr<screenTemplate> notchedTemplate(const NotchedLaptop& laptop, LengthUnit unit) {
  auto t = std::make_shared<screenTemplate>();
  t->name = laptop.name;
  t->widthInMM = laptop.widthInMM;
  t->type = screenTemplate::screenType::notchedLaptopDisplay;
  t->UUID = laptop.identifier;
  t->tooltip = std::string("Diagonal: ") + laptop.diagonal + "\"\n" +
               "Dimensions: " + formatMMAsLocal(laptop.widthInMM, UnitSuffix::With, unit) + " x " +
               formatMMAsLocal(laptop.heightInMM, UnitSuffix::With, unit) + "\n" +
               "Pixels: " + laptop.pixels + "; " + megaPixel(laptop.pixelWidth, laptop.pixelHeight) + "\n" +
               "DPI: " + laptop.dpi + "\n" +
               "Mac: " + laptop.model;
  return t;
}

}  // namespace

bool sixteenInchTemplatePresent(int screenCount, double singleScreenWidthInMM) {
  // With two or more displays the width is ignored and the template always stays.
  if (screenCount >= 2) return true;
  return std::abs(singleScreenWidthInMM - kSixteenInchWidth) > kSameWidthTolerance;
}

std::vector<std::shared_ptr<screenTemplate>> templateTable(const TemplateTableInputs& inputs) {
  std::vector<std::shared_ptr<screenTemplate>> templates;
  auto current = std::make_shared<screenTemplate>();
  current->name = "Current Screen";
  current->UUID = kCurrentTemplateID;
  templates.push_back(current);

  // Only a lone display's width is used. With no display, 0 is passed, and 0 lies 346.7 from the
  // 16-inch width, so the template stays.
  const double measured = inputs.screenCount == 1 ? inputs.singleScreenWidthInMM : 0;
  if (sixteenInchTemplatePresent(inputs.screenCount, measured)) {
    templates.push_back(notchedTemplate(kSixteenInch, inputs.unit));
  }
  templates.push_back(notchedTemplate(kFourteenInch, inputs.unit));
  templates.push_back(notchedTemplate(kThirteenInch, inputs.unit));

  auto custom = std::make_shared<screenTemplate>();
  custom->name = "Custom";
  custom->widthInMM = inputs.customScreenWidthInMM;
  custom->type = screenTemplate::screenType::customDisplay;
  custom->UUID = kCustomTemplateID;
  templates.push_back(custom);
  return templates;
}

std::string effectiveChoice(std::string_view storedChoice,
                            const std::vector<std::shared_ptr<screenTemplate>>& templates) {
  // A non-empty stored choice is returned as it stands, even if no template has that identifier.
  // Only an empty one falls back to the first entry, the Current Screen. With an empty table, the
  // empty choice is returned.
  if (!storedChoice.empty() || templates.empty()) return std::string(storedChoice);
  return templates.front()->UUID;
}

double widthForChoice(const screenTemplate& chosen, double storedCustomScreenWidthInMM) {
  return chosen.UUID == kCustomTemplateID ? storedCustomScreenWidthInMM : chosen.widthInMM;
}

}  // namespace preferences
