#pragma once
// The gallery's templates: the current display, the notched laptop displays
// and a custom width, in the order the gallery shows them, and which of them
// the stored choice selects.

#include "TemplateTexts.h"
#include "screenTemplate.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace preferences {

// What the table is built from, as the system and the settings tell it.
struct TemplateTableInputs {
  int screenCount = 0;
  // The physical width the system reports for the one attached display (not
  // a calibration); 0 with several displays or none.
  double singleScreenWidthInMM = 0;
  double customScreenWidthInMM = 0;  // "customScreenWidthinMM"
  LengthUnit unit = LengthUnit::Inches;
};

// The 16-inch template is left out when the only display is itself about
// that wide (within 5 mm), since choosing it would change nothing.
bool sixteenInchTemplatePresent(int screenCount, double singleScreenWidthInMM);

std::vector<std::shared_ptr<screenTemplate>> templateTable(const TemplateTableInputs& inputs);

// The stored choice ("preferencesWindow.selectedTemplate"), or the first
// template's identifier when nothing is stored.
std::string effectiveChoice(std::string_view storedChoice,
                            const std::vector<std::shared_ptr<screenTemplate>>& templates);

// The position of the template with that identifier; none when absent.
template <typename Items, typename IdentifierOf>
std::optional<std::size_t> indexOfIdentifier(const Items& items, std::string_view identifier,
                                             IdentifierOf identifierOf) {
  for (std::size_t index = 0; index < items.size(); ++index) {
    if (identifierOf(items[index]) == identifier) return index;
  }
  return std::nullopt;
}

// The width the notch is centred on when the template is chosen: its own, or
// for the Custom template the custom width stored now, which the custom size
// editor may have changed since the gallery was built.
double widthForChoice(const screenTemplate& chosen, double storedCustomScreenWidthInMM);

}  // namespace preferences
