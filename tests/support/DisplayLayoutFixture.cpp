/*
 * Holds two display layouts as JSON and puts one of them in place for a test. The layout is
 * written under the test root through a temporary file, the display-layout environment variable is
 * pointed at the result, and the display services are installed and told to read the displays
 * again.
 */
#include "DisplayLayoutFixture.h"

#include "IsolatedSettings.h"
#include "macos/Displays.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace skelby::test {

// The second frame starts at left 1920, where the first one's width of 1920 ends, so the two
// displays sit side by side and share the top edge at 0.
const char* const kTwoDisplayLayout = R"({
  "displays": [
    {"frame": {"left": 0, "top": 0, "width": 1920, "height": 1200},
     "backingScaleFactor": 1, "physicalSize": {"width": 600, "height": 375}, "menuBarHeight": 24,
     "vendorNumber": 4268, "modelNumber": 41154, "serialNumber": 808534604, "builtIn": false},
    {"frame": {"left": 1920, "top": 0, "width": 2560, "height": 1440},
     "backingScaleFactor": 2, "physicalSize": {"width": 597, "height": 336}, "menuBarHeight": 0,
     "vendorNumber": 1552, "modelNumber": 44578, "serialNumber": 4251086178, "builtIn": false}
  ]
})";

// The two top areas together are 662 + 662 = 1324 of the 1512 points, which leaves 188 points
// between them. Each is 32 high, as deep as the top safe-area inset.
const char* const kNotchedLaptopLayout = R"({
  "displays": [
    {"name": "Built-in Notched Display",
     "frame": {"left": 0, "top": 0, "width": 1512, "height": 982},
     "backingScaleFactor": 2, "physicalSize": {"width": 302, "height": 196}, "menuBarHeight": 37,
     "vendorNumber": 1552, "modelNumber": 41178, "serialNumber": 0, "builtIn": true,
     "safeAreaInsets": {"top": 32},
     "auxiliaryTopLeftArea": {"width": 662, "height": 32},
     "auxiliaryTopRightArea": {"width": 662, "height": 32}}
  ]
})";

std::filesystem::path writeDisplayLayout(std::string_view json, const std::string& fileName) {
  const std::filesystem::path path = testRoot() / fileName;
  // The partial file sits in the same folder as the target, so the rename below replaces the
  // target under its own name.
  const std::filesystem::path partial = path.string() + ".partial";
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file << json;
    if (!file.flush()) throw std::runtime_error("cannot write the display layout " + partial.string());
  }
  // Replaced in one step, so that a watcher never reads half a file.
  std::filesystem::rename(partial, path);
  return path;
}

std::filesystem::path useDisplayLayout(std::string_view json) {
  const std::filesystem::path path = writeDisplayLayout(json);
  ::setenv(macos::kDisplayLayoutVariable, path.c_str(), 1);
  macos::installDisplayServices();
  macos::refreshDisplays();
  return path;
}

}  // namespace skelby::test
