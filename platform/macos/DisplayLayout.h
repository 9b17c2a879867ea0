#pragma once
// The display list as data: what each display is, where it lies on the X root,
// and the display-layout file that describes one to three displays for tests
// and demonstrations. Pure logic: no platform header.

#include "base/Geometry.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace macos {

// One display as the display services and NSScreen report it. Its
// rectangles are X-root points: origin at the root's top-left corner, y down.
struct DisplayInfo {
  std::uint32_t id = 0;              // stable small number, never 0
  base::DoubleRect frame;            // the whole display
  base::DoubleRect workArea;         // usable area before the menu bar is taken off
  double backingScaleFactor = 1;     // pixels per point reported for the display
  base::DoubleSize physicalSize;     // millimetres; 0 = unknown
  double menuBarHeight = 0;          // points; 0 = no menu bar on this display
  std::uint32_t vendorNumber = 0, modelNumber = 0, serialNumber = 0;
  bool builtIn = false;
  bool main = false;                 // the display with the menu bar
  // Present only when the display declares them; NSScreen answers the
  // matching selectors only then.
  std::optional<std::string> name;
  std::optional<base::DoubleEdgeInsets> safeAreaInsets;
  std::optional<base::DoubleRect> auxiliaryTopLeftArea, auxiliaryTopRightArea;

  double pixelsWide() const;
  double pixelsHigh() const;
  // The work area without the menu bar: what windows may use.
  base::DoubleRect visibleArea() const;
  friend bool operator==(const DisplayInfo&, const DisplayInfo&) = default;
};

// The displays, main display first, and the size of the X root they lie on.
struct DisplayLayout {
  std::vector<DisplayInfo> displays;
  double rootWidth = 0, rootHeight = 0;

  const DisplayInfo* find(std::uint32_t id) const;
  const DisplayInfo* main() const;
  // Bottom-left coordinates of the same root, as GNUstep's screens use them.
  base::DoubleRect toBottomLeft(const base::DoubleRect& topLeft) const { return base::toBottomLeft(topLeft, rootHeight); }
  friend bool operator==(const DisplayLayout&, const DisplayLayout&) = default;
};

// The menu bar's height as the main display declares it, in whole points (as
// the notch and the windows below the bar measure it); none where the main
// display declares no menu bar, as the X server's displays do not (a
// desktop's panels lie outside their work area instead).
std::optional<double> declaredMenuBarHeight(const DisplayLayout& layout);

// The X server's displays declare no menu bar (a desktop's panels lie
// outside their work area instead), yet the program's own bar is drawn across
// the main display's top, `shownHeight` points high once it is shown (0
// before): the main display declares that one, in whole points. A display
// that declares a menu bar keeps it; a height below a point, or as tall as
// the display, declares none.
void declareShownMenuBar(DisplayLayout& layout, double shownHeight);

// The program's menu bar: across the whole top of the main display, `height`
// points high, in X-root points; none without displays.
std::optional<base::DoubleRect> menuBarFrame(const DisplayLayout& layout, double height);

// A display-layout file that cannot be used: says which file and what is wrong.
class DisplayLayoutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses a display-layout document. `source` names it in error messages.
// Displays get ids 1, 2, 3 in file order; the main display moves to the front.
// The root size is the bounding box of the displays (callers on a live X
// server replace it with the root's real size). Throws DisplayLayoutError.
DisplayLayout parseDisplayLayout(std::string_view json, const std::string& source);

// Reads and parses a display-layout file. Throws DisplayLayoutError.
DisplayLayout loadDisplayLayoutFile(const std::filesystem::path& path);

// The environment variable that names a display-layout file.
inline constexpr const char* kDisplayLayoutVariable = "SKELBY_DISPLAY_LAYOUT";

}  // namespace macos
