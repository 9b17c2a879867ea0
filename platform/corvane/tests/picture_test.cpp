/*
 * Checks the picture type and its graphics: a picture starts clear, fills and paths draw into it,
 * and pixel(), rgba() and transparent() read the result back. The Color alpha field these tests
 * read counts transparency, from 0 for opaque to 255 for clear, while rgba() gives RGBA bytes
 * where 255 means opaque. Graphics settings persist across draws until changed, so the order of
 * calls matters.
 */
#include "corvane/Exceptions.h"
#include "corvane/Graphics.h"
#include "corvane/Picture.h"
#include "objc/Ref.h"
#include "objc/ns/Resources.h"

#include <gtest/gtest.h>

namespace {

constexpr crv::Color kRed = crv::Color::rgb(255, 0, 0);

TEST(corvane_picture, starts_transparent_and_reads_back_what_was_filled) {
  crv::Picture picture(20, 10);
  EXPECT_EQ(picture.pixel(0, 0).alpha, 255);
  picture.graphics().setDrawingColor(kRed);
  picture.graphics().FillRectangle(2, 3, 4, 5);  // top-left origin
  EXPECT_EQ(picture.pixel(2, 3), kRed);
  EXPECT_EQ(picture.pixel(5, 7), kRed);
  EXPECT_EQ(picture.pixel(6, 3).alpha, 255);
  EXPECT_EQ(picture.pixel(2, 8).alpha, 255);
  const auto bytes = picture.rgba();
  ASSERT_EQ(bytes.size(), 20u * 10u * 4u);
  // Bytes are row-major with four per pixel, so pixel (2, 3) of a 20-wide picture starts at (3 *
  // 20 + 2) * 4 = 248.
  const std::size_t at = (3 * 20 + 2) * 4;
  EXPECT_EQ(bytes[at], 255);
  EXPECT_EQ(bytes[at + 3], 255);  // opaque in RGBA terms
  EXPECT_THROW(picture.pixel(20, 0), crv::OutOfBoundsException);
  EXPECT_THROW(crv::Picture(0, 5), crv::InvalidArgumentException);
}

TEST(corvane_picture, transparency_of_colour_and_graphics_both_apply) {
  crv::Picture picture(4, 4);
  auto& g = picture.graphics();
  g.setDrawingColor(crv::Color::rgb(0, 0, 255, 128));
  g.FillRectangle(0, 0, 2, 4);
  g.setDrawingColor(crv::Color::rgb(0, 0, 255));
  g.setTransparency(75);
  g.FillRectangle(2, 0, 2, 4);
  // A colour alpha of 128 leaves 255 - 128 = 127 of opacity; a 75 percent graphics transparency on
  // an opaque colour leaves about a quarter, 255 / 4 ≈ 64, within 2 for rounding.
  EXPECT_NEAR(255 - picture.pixel(0, 0).alpha, 127, 2);
  EXPECT_NEAR(255 - picture.pixel(3, 0).alpha, 64, 2);
  EXPECT_EQ(picture.pixel(3, 0).blue, 255);
}

TEST(corvane_graphics, clear_blend_erases_and_source_atop_tints_only_what_is_drawn) {
  crv::Picture picture(30, 10);
  auto& g = picture.graphics();
  g.setDrawingColor(crv::kBlack);
  g.FillRectangle(0, 0, 20, 10);
  g.setBlendMode(crv::BlendMode::Clear);
  g.FillRectangle(0, 0, 5, 10);
  g.setBlendMode(crv::BlendMode::SourceAtop);
  g.setDrawingColor(kRed);
  // Source-atop paints only where ink already is: columns 5 to 19 stayed black, columns 0 to 4
  // were erased by the clear fill and columns 20 to 29 were never drawn.
  g.FillRectangle(0, 0, 30, 10);
  g.setBlendMode(crv::BlendMode::Normal);
  EXPECT_EQ(picture.pixel(2, 5).alpha, 255);   // erased, and the tint did not bring it back
  EXPECT_EQ(picture.pixel(10, 5), kRed);       // drawn, so tinted
  EXPECT_EQ(picture.pixel(25, 5).alpha, 255);  // never drawn: stays clear
}

TEST(corvane_graphics, round_rectangle_corners_are_limited_and_clip_restores) {
  crv::Picture picture(40, 20);
  auto& g = picture.graphics();
  g.setDrawingColor(crv::kBlack);
  g.FillRoundRectangle(0, 0, 40, 20, 100, 100);  // corner larger than allowed: an oval-ish shape
  EXPECT_EQ(picture.pixel(0, 0).alpha, 255);
  // The 100-point corners are limited by the 40 by 20 box, so the corner pixel stays clear while
  // the centre is filled.
  EXPECT_EQ(picture.pixel(20, 10).alpha, 0);
  // RestoreState undoes the clip, yet the red set inside the saved span is expected to remain the
  // drawing colour for the oval afterwards.
  g.SaveState();
  g.ClipToRectangle(0, 0, 10, 20);
  g.setDrawingColor(kRed);
  g.FillRectangle(0, 0, 40, 20);
  g.RestoreState();
  EXPECT_EQ(picture.pixel(5, 10), kRed);
  EXPECT_EQ(picture.pixel(30, 10), crv::kBlack);
  g.FillOval(0, 0, 40, 20);
  EXPECT_EQ(picture.pixel(30, 10), kRed);  // the clip is gone after RestoreState
}

TEST(corvane_graphics, paths_pictures_and_text) {
  crv::Picture picture(40, 40);
  auto& g = picture.graphics();
  crv::GraphicsPath triangle;
  triangle.MoveToPoint(0, 0);
  triangle.AddLineToPoint(20, 0);
  triangle.AddLineToPoint(0, 20);
  triangle.ClosePath();
  g.setDrawingColor(crv::kBlack);
  g.FillPath(triangle);
  EXPECT_EQ(picture.pixel(3, 3), crv::kBlack);
  // Point (17, 17) lies past the edge from (20, 0) to (0, 20), since 17 + 17 > 20.
  EXPECT_EQ(picture.pixel(17, 17).alpha, 255);

  crv::Picture dot(2, 2);
  dot.graphics().setDrawingColor(kRed);
  dot.graphics().FillRectangle(0, 0, 2, 2);
  // The 2 by 2 source maps onto 10 by 10 pixels at (20, 20), covering 20 through 29, so 31 lies
  // outside.
  g.DrawPicture(dot, 20, 20, 10, 10, 0, 0, 2, 2);  // scaled five times
  EXPECT_EQ(picture.pixel(21, 21), kRed);
  EXPECT_EQ(picture.pixel(29, 29), kRed);
  EXPECT_EQ(picture.pixel(31, 31).alpha, 255);

  g.setTextSize(12);
  const double narrow = g.TextWidth("i"), wide = g.TextWidth("WWWW");
  EXPECT_GT(narrow, 0);
  EXPECT_GT(wide, 4 * narrow);
  EXPECT_GT(g.TextHeight(), 10);
  crv::Picture text(60, 20);
  text.graphics().setDrawingColor(crv::kBlack);
  text.graphics().DrawText("Hello", 2, 15);
  int inked = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) inked += text.pixel(x, y).alpha < 128;
  EXPECT_GT(inked, 20);
}

}  // namespace

// A picture at a backing scale draws in points onto finer pixels, and is
// drawn elsewhere at its size in points.
TEST(corvane_picture, a_scaled_picture_counts_in_points) {
  // At scale 2.0 the 10 by 5 point picture holds 20 by 10 pixels; Width reports points.
  crv::Picture sharp(10, 5, 2.0);
  EXPECT_EQ(sharp.Width(), 10);
  EXPECT_EQ(sharp.PixelWidth(), 20);
  EXPECT_EQ(sharp.PixelHeight(), 10);
  sharp.graphics().setDrawingColor(crv::Color::rgb(255, 0, 0));
  sharp.graphics().FillRectangle(0, 0, 5, 5);  // the left half, in points
  // The 5 by 5 point fill covers pixels 0 to 9 each way, so (10, 0) is the first clear pixel.
  EXPECT_EQ(sharp.pixel(9, 9), crv::Color::rgb(255, 0, 0));
  EXPECT_EQ(sharp.pixel(10, 0).alpha, 255);  // the right half stays clear
  crv::Picture plain(10, 5);
  // Drawn at its point size, only columns 0 to 4 here come out red.
  plain.graphics().DrawPicture(sharp, 0, 0);
  EXPECT_EQ(plain.pixel(4, 4), crv::Color::rgb(255, 0, 0));
  EXPECT_EQ(plain.pixel(5, 0).alpha, 255);
  objc::Ref image = sharp.nativeImage();
  EXPECT_EQ(ns::Image(image.get()).size(), (base::DoubleSize{10, 5}));
  EXPECT_THROW(crv::Picture(10, 5, 0.0), crv::InvalidArgumentException);
}

// Views skip sending a picture that is wholly transparent, so a single faint
// pixel anywhere, the last fine pixel of a scaled picture too, must count.
TEST(corvane_picture, is_transparent_only_while_no_pixel_shows) {
  crv::Picture fresh(7, 3);
  EXPECT_TRUE(fresh.transparent());

  struct Case {
    const char* what;
    double x, y, size;
    std::uint8_t transparency;
  };
  for (const Case& c : {Case{"first pixel, opaque", 0, 0, 1, 0}, Case{"last pixel, all but invisible", 6, 2, 1, 254},
                        Case{"last fine pixel at scale 2", 6.5, 2.5, 0.5, 0}}) {
    SCOPED_TRACE(c.what);
    // Sizes under one point use scale 2, so the 0.5 point square at (6.5, 2.5) is pixel (13, 5),
    // the last of 14 by 6.
    crv::Picture picture(7, 3, c.size < 1 ? 2.0 : 1.0);
    // A transparency of 254 is one step short of clear, so it must still count.
    picture.graphics().setDrawingColor(crv::Color::rgb(0, 0, 0, c.transparency));
    picture.graphics().FillRectangle(c.x, c.y, c.size, c.size);
    EXPECT_FALSE(picture.transparent());
    picture.clear();
    EXPECT_TRUE(picture.transparent());
  }

  crv::Picture erased(7, 3);
  erased.graphics().setDrawingColor(kRed);
  erased.graphics().FillRectangle(0, 0, 7, 3);
  erased.graphics().setBlendMode(crv::BlendMode::Clear);
  erased.graphics().FillRectangle(0, 0, 7, 3);
  EXPECT_TRUE(erased.transparent());
}
