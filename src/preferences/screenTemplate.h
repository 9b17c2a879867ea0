#pragma once
// One screen template: a display width on which the notch can be centred,
// with what its gallery tile shows. Templates are shared, mutable records:
// the current display's template is rewritten in place when the notch moves.

#include <cstdint>
#include <string>

namespace preferences {

class screenTemplate {
 public:
  // The kind of display; it picks the tile's icon.
  enum class screenType : std::int64_t {
    genericDisplay = 0,
    laptopDisplay = 1,
    desktopDisplay = 2,
    customDisplay = 3,
    notchedLaptopDisplay = 4,
  };

  std::string name;
  double widthInMM = 0;  // 0: the width of the notch's own display
  std::string UUID;      // a fixed word, stored as the user's choice
  screenType type = screenType::genericDisplay;
  std::string tooltip;  // empty: the tile keeps its icon's help text
};

// The identifiers of the templates the window treats specially.
inline constexpr const char* kCurrentTemplateID = "Current";
inline constexpr const char* kCustomTemplateID = "Custom";

}  // namespace preferences
