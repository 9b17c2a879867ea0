// A picture GNUstep has drawn once is kept in an image cache, a window that
// is never shown, at the X root's bottom-left corner; every later drawing of
// the picture copies from there. When that corner lies on a display (as on
// the X server's own display, the whole root), a change of the display list
// must leave the cache as it is: pictures drawn after it are still there.
#include "DisplayLayoutFixture.h"
#include "IsolatedSettings.h"
#include "RunLoopUntil.h"
#include "ScreenGrab.h"
#include "macos/Displays.h"
#include "macos/XDisplays.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/ns/Application.h"
#include "objc/ns/BezierPath.h"
#include "objc/ns/Color.h"
#include "objc/ns/Data.h"
#include "objc/ns/Resources.h"
#include "objc/ns/View.h"
#include "objc/ns/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace macos {
namespace {

using skelby::test::Pixel;

constexpr const char* kPictureName = "SKImageCacheTestPicture";
// Where the view draws the picture, in its own (bottom-left) coordinates.
constexpr base::DoubleRect kPictureRect{10, 10, 20, 20};
constexpr int kPictureArea = 20 * 20;
constexpr double kWindowSize = 40;

// White, with the named picture over it.
void drawPicture(id self, SEL, objc::NSRect) {
  ns::Color::white().set();
  ns::BezierPath::fillRect(ns::View(self).bounds());
  ns::Image::named(kPictureName).drawOver(kPictureRect, 1.0);
}

// A black square drawn into a picture: GNUstep keeps it in an image cache
// and nowhere else.
objc::Ref drawnPicture() {
  objc::Ref picture = ns::Image::make({kPictureRect.width(), kPictureRect.height()});
  const ns::Image image(picture.get());
  image.lockFocus();
  ns::Color::black().set();
  ns::BezierPath::fillRect(base::DoubleRect(0, 0, kPictureRect.width(), kPictureRect.height()));
  image.unlockFocus();
  return picture;
}

// The same square read from a file: GNUstep draws its file's picture into an
// image cache once and copies from the cache after that.
objc::Ref pictureFromFile() {
  const objc::Ref drawn = drawnPicture();
  const std::filesystem::path file = skelby::test::testRoot() / "picture.tiff";
  const ns::Data bytes(ns::Image(drawn.get()).TIFFRepresentation());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes.text();
  return ns::Image::fromFile(file.string());
}

// One display as large as the root, as the X server's own display is; its
// menu bar `menuBarHeight` high, so that a new height is a new display list.
std::string wholeRootLayout(int menuBarHeight) {
  const XConnection x(XOpenDisplay(nullptr));
  if (!x) throw std::runtime_error("no X display");
  double width = 0, height = 0;
  readRootSize(x.get(), width, height);
  return R"({"displays": [{"frame": {"left": 0, "top": 0, "width": )" + std::to_string(int(width)) +
         R"(, "height": )" + std::to_string(int(height)) + R"(}, "menuBarHeight": )" +
         std::to_string(menuBarHeight) + "}]}";
}

struct Case {
  const char* name;
  objc::Ref (*makePicture)();
};

class image_cache : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    ns::Application::shared();
    skelby::test::useDisplayLayout(wholeRootLayout(24));
    view_ = objc::ClassBuilder("SKImageCachePictureView", "NSView").method("drawRect:", &drawPicture).build();
  }
  void TearDown() override { ns::Image(picture_.get()).clearName(); }

  // Draws the window again and waits until the screen shows the picture
  // whole on the white.
  bool pictureShown(const ns::Window& window, const base::DoubleRect& onScreen) {
    window.display();
    const int left = static_cast<int>(onScreen.x()), top = static_cast<int>(onScreen.y());
    const int size = static_cast<int>(kWindowSize);
    const auto white = [](Pixel p) { return p.red > 240 && p.green > 240 && p.blue > 240; };
    return skelby::test::runLoopUntil([&] {
      const auto image = skelby::test::grabScreen(left, top, size, size);
      // The picture's top-left corner lies 10 points in from the window's
      // left and 40 - 30 = 10 points down from its top.
      return white(image.at(left + 2, top + 2)) &&
             image.count(left + 10, top + 10, 20, 20, &skelby::test::isBlack) == kPictureArea;
    });
  }

  objc::AutoreleasePool pool_;
  Class view_ = Nil;
  objc::Ref picture_;
};

TEST_P(image_cache, a_picture_stays_drawn_after_the_display_list_changes) {
  picture_ = GetParam().makePicture();
  ASSERT_TRUE(picture_);
  ASSERT_TRUE(ns::Image(picture_.get()).setName(kPictureName));
  const DisplayLayout& layout = currentDisplayLayout();
  const base::DoubleRect onScreen(100, 100, kWindowSize, kWindowSize);  // top-left root points
  const objc::Ref owner = ns::Window::make(layout.toBottomLeft(onScreen), ns::WindowStyleMaskBorderless);
  const ns::Window window(owner.get());
  const objc::Ref view = ns::View::make(base::DoubleRect(0, 0, kWindowSize, kWindowSize), view_);
  window.setContentView(ns::View(view.get()));
  window.orderFront();
  ASSERT_TRUE(pictureShown(window, onScreen)) << "the picture is drawn at first";

  skelby::test::useDisplayLayout(wholeRootLayout(30));
  ASSERT_EQ(currentDisplayLayout().main()->menuBarHeight, 30) << "the display list changed";
  EXPECT_TRUE(pictureShown(window, onScreen)) << "the picture is still drawn";
  window.close();
}

INSTANTIATE_TEST_SUITE_P(pictures, image_cache,
                         ::testing::Values(Case{"drawn_into_an_image", &drawnPicture},
                                           Case{"read_from_a_file", &pictureFromFile}),
                         [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace macos
