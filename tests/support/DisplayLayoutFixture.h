#pragma once
// Display layouts for tests: a layout file written into the test root,
// SKELBY_DISPLAY_LAYOUT pointed at it and the display services installed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace skelby::test {

// Display 1 (main, menu bar 24): 1920x1200 points at (0,0), scale 1, 600x375 mm.
// Display 2: 2560x1440 points at (1920,0), scale 2, 597x336 mm, no menu bar.
// Neither declares a name, safe area or housing areas (an older system).
extern const char* const kTwoDisplayLayout;

// One built-in notched display: 1512x982 points, scale 2, 302x196 mm, menu
// bar 37, a name, safe-area insets and the housing's two side areas.
extern const char* const kNotchedLaptopLayout;

// Writes `json` as a file in the test root and answers its path.
std::filesystem::path writeDisplayLayout(std::string_view json, const std::string& fileName = "display-layout.json");

// Writes the layout, points SKELBY_DISPLAY_LAYOUT at it and installs the
// display services (or, when they are installed already, reads the displays
// again). Answers the file's path.
std::filesystem::path useDisplayLayout(std::string_view json);

// A test case that runs on a display layout (the two-display one unless a
// subclass answers another).
class DisplayLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { layoutFile_ = useDisplayLayout(layoutJson()); }
  virtual std::string layoutJson() const { return kTwoDisplayLayout; }
  const std::filesystem::path& layoutFile() const { return layoutFile_; }

 private:
  std::filesystem::path layoutFile_;
};

}  // namespace skelby::test
