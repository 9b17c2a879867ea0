// Once drawing has settled, cairo's shared-memory copies of the windows and
// of GNUstep's image caches go, with their pools, and the screen stays as it
// was.
#include "ControlWindow.h"

#include "corvane/DrawingMemory.h"
#include "corvane/Graphics.h"
#include "corvane/ImageWell.h"
#include "corvane/Picture.h"
#include "macos/MissingAppKit.h"
#include "objc/ns/Resources.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

namespace {

using corvane_test::ControlWindow;
using skelby::test::Pixel;

// The shared-memory segments mapped into this process (cairo's pools), by
// their identity (the mapping's inode).
std::set<std::string> sharedSegments() {
  std::ifstream maps("/proc/self/maps");
  std::set<std::string> segments;
  for (std::string line; std::getline(maps, line);) {
    if (line.find("/SYSV") == std::string::npos) continue;
    std::istringstream fields(line);
    std::string range, permissions, offset, device, inode;
    fields >> range >> permissions >> offset >> device >> inode;
    segments.insert(inode);
  }
  return segments;
}

// The segments of `now` that `earlier` did not have.
std::set<std::string> madeSince(const std::set<std::string>& earlier, const std::set<std::string>& now) {
  std::set<std::string> made;
  std::set_difference(now.begin(), now.end(), earlier.begin(), earlier.end(), std::inserter(made, made.end()));
  return made;
}

using skelby::test::isRed;

class DrawingMemoryTest : public ControlWindow {};

TEST_F(DrawingMemoryTest, settled_windows_and_image_caches_give_back_their_shared_memory_and_look_the_same) {
  macos::installMissingAppKit();  // the template flag, as at the program's start
  // A tinted template image is drawn through GNUstep's image cache; a large
  // picture replacing what lies under it is drawn on a shared copy.
  // Pools that an earlier case's drawing left are not this case's concern.
  const std::set<std::string> earlier = sharedSegments();
  auto well = window->add<crv::ImageWell>(base::IntRect{20, 20, 200, 200});
  crv::Picture shape(160, 160);
  shape.graphics().setDrawingColor(crv::kBlack);
  shape.graphics().FillRectangle(0, 0, 160, 160);
  objc::Ref templateImage = shape.nativeImage();
  ns::Image(templateImage.get()).setTemplate(true);
  well->setFrame(crv::ImageWell::FrameStyle::None);
  well->setImage(templateImage.get());
  well->setTint(crv::Color::rgb(255, 0, 0));
  show();
  const std::set<std::string> made = madeSince(earlier, sharedSegments());
  // Run whole, an earlier case's pool may have room for all of it; alone
  // (as ctest runs it) the drawing needs pools of its own.
  if (made.empty()) GTEST_SKIP() << "drawn in pools an earlier case made: nothing of this case's to give back";
  const auto before = grab(*well);

  crv::releaseIdleDrawingMemory();
  const std::set<std::string> left = sharedSegments();
  for (const std::string& segment : made) EXPECT_EQ(left.count(segment), 0u) << "segment " << segment << " stays";
  settle();
  const auto after = grab(*well);
  int changed = 0;
  for (int y = before.top(); y < before.top() + before.height(); ++y) {
    for (int x = before.left(); x < before.left() + before.width(); ++x) changed += before.at(x, y) == after.at(x, y) ? 0 : 1;
  }
  EXPECT_EQ(changed, 0);
  EXPECT_GT(after.count(after.left(), after.top(), well->Width(), well->Height(), isRed), 100 * 100);

  // Drawing goes on as before: the next change is shown.
  well->setTint(std::nullopt);
  EXPECT_TRUE(eventually([&] {
    const auto shot = grab(*well);
    return shot.count(shot.left(), shot.top(), well->Width(), well->Height(), isRed) == 0;
  }));
}

}  // namespace
