// Image wells show their image scaled as asked, template images in their
// tint, and keep their frame style and tooltip.
#include "ControlWindow.h"

#include "corvane/Graphics.h"
#include "corvane/ImageWell.h"
#include "corvane/Picture.h"
#include "macos/MissingAppKit.h"
#include "objc/ns/Resources.h"

namespace {

using corvane_test::ControlWindow;
using skelby::test::Pixel;

class ImageWellTest : public ControlWindow {
 protected:
  // A square picture of one colour.
  static std::unique_ptr<crv::Picture> square(crv::Color color, int size = 16) {
    auto picture = std::make_unique<crv::Picture>(size, size);
    picture->graphics().setDrawingColor(color);
    picture->graphics().FillRectangle(0, 0, size, size);
    return picture;
  }
  // Counts matching pixels in a grab of the well, over the well's width and height from the grab's
  // top-left corner.
  int count(const crv::ImageWell& well, bool (*match)(Pixel)) {
    const auto shot = grab(well);
    return shot.count(shot.left(), shot.top(), well.Width(), well.Height(), match);
  }
};

using skelby::test::isRed;
bool isBlack(Pixel p) { return skelby::test::isBlack(p); }

TEST_F(ImageWellTest, scales_its_image_as_asked) {
  auto fitted = window->add<crv::ImageWell>(base::IntRect{20, 20, 64, 64});
  auto natural = window->add<crv::ImageWell>(base::IntRect{100, 20, 64, 64});
  for (auto* well : {fitted.get(), natural.get()}) {
    // Both wells drop their frame, so the counts see only the image.
    well->setFrame(crv::ImageWell::FrameStyle::None);
    well->setImage(*square(crv::Color::rgb(255, 0, 0)));
  }
  fitted->setImageScaling(crv::ImageWell::Scaling::ProportionallyUpOrDown);
  natural->setImageScaling(crv::ImageWell::Scaling::None);
  EXPECT_EQ(fitted->Frame(), crv::ImageWell::FrameStyle::None);
  EXPECT_EQ(fitted->ImageScaling(), crv::ImageWell::Scaling::ProportionallyUpOrDown);
  show();
  // Scaled, the 16-pixel square fills most of the 64 × 64 well: more than 3686 of its 4096 pixels.
  EXPECT_GT(count(*fitted, isRed), 64 * 64 * 9 / 10);
  // Unscaled, the square keeps its own 256 pixels, so the count must fall between 230 and 281
  // after integer division.
  const int small = count(*natural, isRed);
  EXPECT_GT(small, 16 * 16 * 9 / 10);
  EXPECT_LT(small, 16 * 16 * 11 / 10);
  // Emptied, the well shows no image.
  fitted->setImage(nil);
  settle();
  EXPECT_EQ(count(*fitted, isRed), 0);
}

TEST_F(ImageWellTest, a_tint_colours_template_images_only) {
  macos::installMissingAppKit();  // the template flag, as at the program's start
  // Both wells get the same black square: one as a native image marked as a template, the other as
  // a plain picture, and both get a red tint.
  auto templated = window->add<crv::ImageWell>(base::IntRect{20, 20, 32, 32});
  auto plain = window->add<crv::ImageWell>(base::IntRect{60, 20, 32, 32});
  auto shape = square(crv::kBlack);
  objc::Ref templateImage = shape->nativeImage();
  ns::Image(templateImage.get()).setTemplate(true);
  templated->setImage(templateImage.get());
  plain->setImage(*shape);
  for (auto* well : {templated.get(), plain.get()}) {
    well->setFrame(crv::ImageWell::FrameStyle::None);
    well->setTint(crv::Color::rgb(255, 0, 0));
  }
  show();
  // Only the template takes the tint, and wholly: red with no black, while the plain square stays
  // black with no red.
  EXPECT_GT(count(*templated, isRed), 200);
  EXPECT_EQ(count(*templated, isBlack), 0);
  EXPECT_EQ(count(*plain, isRed), 0);
  EXPECT_GT(count(*plain, isBlack), 200);
  EXPECT_EQ(templated->Image(), templateImage.get());  // the image as given
  // Without a tint the template shows as it is.
  templated->setTint(std::nullopt);
  settle();
  EXPECT_EQ(count(*templated, isRed), 0);
  EXPECT_GT(count(*templated, isBlack), 200);
}

TEST_F(ImageWellTest, keeps_its_tooltip) {
  auto well = window->add<crv::ImageWell>(base::IntRect{20, 20, 32, 32});
  // A new well has an empty tooltip, and one holding a double quote and brackets comes back
  // unchanged.
  EXPECT_EQ(well->Tooltip(), "");
  well->setTooltip("MacBook Pro 14\" (2021)");
  EXPECT_EQ(well->Tooltip(), "MacBook Pro 14\" (2021)");
}

}  // namespace
