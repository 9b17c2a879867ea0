// The drop ring in a real window: placed over controls and native views, its
// outline and glow on screen, hiding, and the drag cursors it pushes and
// takes back.
#include "ControlsWindow.h"

#include "controls/DropRingShapes.h"
#include "controls/TKDropRing.h"
#include "corvane/ContainerControl.h"
#include "corvane/ImageWell.h"
#include "corvane/SystemColors.h"
#include "kit/ValueConversionNames.h"
#include "objc/ns/Color.h"
#include "objc/ns/Cursor.h"
#include "objc/ns/View.h"

#include <set>
#include <tuple>

namespace controls {
namespace {

using controls_test::pixelOf;
using skelby::test::Pixel;

// The targets' colour, unlike the system's selected-control colour.
const crv::Color kTargetColor = crv::Color::rgb(20, 40, 120);

class DropRing : public controls_test::ControlsWindow {
 protected:
  void SetUp() override {
    ControlsWindow::SetUp();
    target = addPlainCanvas({20, 20, 120, 80}, kTargetColor);
    // Where an owner keeps it before its first placement: out of sight.
    ring = window->add<TKDropRing>(base::IntRect{13, -149, 32, 32});
    ring->open();
    ring->changed = [this] { ++changes; };
    ringColor = pixelOf(Pelkit::corvaneColorFromNSColor(ns::Color::selectedControlColor().get()));
    ASSERT_NE(ringColor, pixelOf(kTargetColor)) << "the outline must show on the targets";
  }

  std::shared_ptr<crv::Canvas> target;
  std::shared_ptr<TKDropRing> ring;
  Pixel ringColor;
  int changes = 0;
};

TEST_F(DropRing, placed_over_a_control_it_covers_it_and_draws_its_outline) {
  show();
  ring->showInControl(*target);
  const ns::View ringView(ring->native());
  EXPECT_EQ(ringView.superview().get(), target->native());
  EXPECT_EQ(ns::View(target->native()).subviews().count(), 1UL);
  EXPECT_EQ(ringView.frame(), base::DoubleRect(0, 0, 120, 80));
  EXPECT_TRUE(ring->shouldDraw());
  EXPECT_EQ(changes, 0) << "placing does not raise changed";

  // A 2-point outline just inside the edges; inside and outside it the target shows.
  EXPECT_EQ(pixelOnceItIs(*target, 1, 40, ringColor), ringColor);
  for (const auto& [x, y] : {std::pair{2, 40}, {118, 40}, {60, 1}, {60, 78}}) {
    EXPECT_EQ(pixelAt(*target, x, y), ringColor) << x << "," << y;
  }
  for (const auto& [x, y] : {std::pair{0, 40}, {3, 40}, {60, 40}, {119, 40}, {60, 79}}) {
    EXPECT_EQ(pixelAt(*target, x, y), pixelOf(kTargetColor)) << x << "," << y;
  }
}

TEST_F(DropRing, over_an_image_view_the_outline_is_inset_and_rounded_until_hidden) {
  auto image = window->add<crv::ImageWell>(base::IntRect{200, 20, 100, 100});
  image->open();
  show();
  ring->showInControl(*image);
  EXPECT_EQ(ring->inset(), 2);
  EXPECT_EQ(ring->cornerRadius(), 8);
  const Pixel imageBackground = pixelAt(*image, 50, 50);
  ASSERT_NE(imageBackground, ringColor);
  EXPECT_EQ(pixelOnceItIs(*image, 3, 50, ringColor), ringColor) << "2 points in, then the pen";
  EXPECT_NE(pixelAt(*image, 3, 3), ringColor) << "the corner is rounded";
  EXPECT_NE(pixelAt(*image, 1, 50), ringColor);

  // Over another view without a hide the image view's values stay.
  ring->showInControl(*target);
  EXPECT_EQ(ring->inset(), 2);
  EXPECT_EQ(ring->cornerRadius(), 8);
  EXPECT_EQ(pixelOnceItIs(*target, 3, 40, ringColor), ringColor);

  ring->hide();
  EXPECT_EQ(ring->inset(), 0);
  EXPECT_EQ(ring->cornerRadius(), 0);
  EXPECT_FALSE(ring->shouldDraw());
  EXPECT_EQ(changes, 1);
  drawn(*ring);
  for (const int x : {1, 3}) EXPECT_EQ(pixelAt(*target, x, 40), pixelOf(kTargetColor)) << "hidden: nothing drawn";
  EXPECT_EQ(ns::View(ring->native()).superview().get(), target->native()) << "the ring's view stays where it was";

  ring->show();
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(pixelOnceItIs(*target, 1, 40, ringColor), ringColor) << "shown again, square and not inset";
}

// The glow: concentric rings drawn with copy blending and without
// anti-aliasing, from the inner colour at the centre to the outer one at the
// corners, laid over the target.
TEST_F(DropRing, placed_over_a_container_control_it_covers_the_container) {
  auto container = window->add<crv::ContainerControl>(base::IntRect{200, 20, 90, 60});
  container->setTransparent(false);
  container->setHasBackgroundColor(true);
  container->setBackgroundColor(kTargetColor);
  container->open();
  show();
  ring->showInContainerControl(*container);
  EXPECT_EQ(ns::View(ring->native()).superview().get(), container->native());
  EXPECT_EQ(ns::View(ring->native()).frame(), base::DoubleRect(0, 0, 90, 60));
  EXPECT_EQ(pixelOnceItIs(*container, 1, 30, ringColor), ringColor);
  EXPECT_EQ(pixelAt(*container, 45, 30), pixelOf(kTargetColor));
}

TEST_F(DropRing, glow_fades_from_the_centre_in_hard_edged_steps) {
  auto square = addPlainCanvas({200, 20, 100, 100}, crv::kWhite);
  show();
  ring->mode = TKDropRing::drawMode::glow;
  ring->showInControl(*square);
  const crv::Color highlight = crv::HighlightColor();
  // The inner colour (transparency 10) over white.
  auto over = [](std::uint8_t c, double opacity) { return static_cast<std::uint8_t>(c * opacity + 255 * (1 - opacity) + 0.5); };
  const double innerOpacity = (255 - 10) / 255.0;
  const Pixel centre{over(highlight.red, innerOpacity), over(highlight.green, innerOpacity),
                     over(highlight.blue, innerOpacity)};
  EXPECT_TRUE(controls_test::near(pixelOnceItIs(*square, 50, 50, centre, 2), centre, 2));

  // Along the diagonal the colour only steps: one colour per ring band and the
  // centre (anti-aliased edges would add blends between them).
  const GlowPlan plan = glowPlan(100, 100, highlight);
  std::set<std::tuple<int, int, int>> colours;
  for (int d = 0; d < 50; ++d) {
    const Pixel p = pixelAt(*square, 50 - d, 50 - d);
    colours.insert({p.red, p.green, p.blue});
  }
  EXPECT_LE(colours.size(), plan.rings.size() + 1);
  EXPECT_GE(colours.size(), 3U);
  const Pixel corner = pixelAt(*square, 1, 1);
  EXPECT_GT(corner.red + corner.green + corner.blue, centre.red + centre.green + centre.blue)
      << "the outer rings are more transparent";
}

TEST_F(DropRing, other_modes_and_hidden_rings_draw_nothing) {
  show();
  ring->mode = static_cast<TKDropRing::drawMode>(5);
  ring->showInControl(*target);
  drawn(*ring);
  for (const auto& [x, y] : {std::pair{1, 40}, {60, 40}}) EXPECT_EQ(pixelAt(*target, x, y), pixelOf(kTargetColor));
}

TEST_F(DropRing, only_new_corner_and_inset_values_redraw_but_every_draw_switch_does) {
  show();
  ring->showInControl(*target);
  const ns::View view(ring->native());
  ASSERT_TRUE(eventually([&] { return !view.needsDisplay(); }));
  ring->setCornerRadius(0);
  ring->setInset(0);
  EXPECT_FALSE(view.needsDisplay());
  ring->setShouldDraw(true);
  EXPECT_TRUE(view.needsDisplay());
  ASSERT_TRUE(eventually([&] { return !view.needsDisplay(); }));
  ring->setInset(4);
  EXPECT_TRUE(view.needsDisplay());
  EXPECT_EQ(pixelOnceItIs(*target, 5, 40, ringColor), ringColor);
}

// Hiding takes back only a cursor that the ring's own operations pushed.
TEST_F(DropRing, hide_leaves_a_cursor_pushed_by_someone_else) {
  const ns::Cursor arrow = ns::Cursor::currentCursor();
  ns::Cursor::IBeamCursor().push();  // someone else's
  ring->hide();                      // never shown, nothing pushed by the ring
  EXPECT_EQ(ns::Cursor::currentCursor(), ns::Cursor::IBeamCursor());
  EXPECT_EQ(changes, 1) << "hide still raises changed";

  TKDropRing::setCursorToDragCopy();
  EXPECT_EQ(ns::Cursor::currentCursor(), ns::Cursor::dragCopyCursor());
  ring->hide();
  EXPECT_EQ(ns::Cursor::currentCursor(), ns::Cursor::IBeamCursor()) << "its own push is taken back";
  ring->hide();
  EXPECT_EQ(ns::Cursor::currentCursor(), ns::Cursor::IBeamCursor());
  ns::Cursor::pop();
  EXPECT_EQ(ns::Cursor::currentCursor(), arrow);
}

TEST_F(DropRing, drag_cursors_stack_and_come_off_in_turn) {
  const ns::Cursor before = ns::Cursor::currentCursor();
  TKDropRing::setCursorToDragLink();
  TKDropRing::setCursorToOperationNotAllowed();
  EXPECT_EQ(ns::Cursor::currentCursor(), ns::Cursor::operationNotAllowedCursor());
  TKDropRing::clearCursor();
  EXPECT_EQ(ns::Cursor::currentCursor(), ns::Cursor::dragLinkCursor());
  // Someone pushes over the ring's cursor: the ring leaves theirs alone.
  ns::Cursor::IBeamCursor().push();
  TKDropRing::clearCursor();
  EXPECT_EQ(ns::Cursor::currentCursor(), ns::Cursor::IBeamCursor());
  ns::Cursor::pop();
  ns::Cursor::pop();
  EXPECT_EQ(ns::Cursor::currentCursor(), before);
}

}  // namespace
}  // namespace controls
