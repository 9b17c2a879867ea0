// Labels show their text in their font, colour and alignment, on one line or
// wrapped, or an attributed text as it stands; labels of a control set are
// found by name and index.
#include "ControlWindow.h"

#include "corvane/Label.h"
#include "objc/Strings.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Color.h"
#include "objc/ns/TextStyle.h"

#include <string>

namespace {

using corvane_test::ControlWindow;
using skelby::test::Pixel;

// Adds pixel measurement to the window fixture, so tests check what a label actually drew rather
// than only its properties.
class LabelTest : public ControlWindow {
 protected:
  // The columns and rows (label coordinates) holding pixels that match.
  struct Extent {
    // The edges stay -1 when no pixel matches. Read them only after checking count.
    int left = -1, right = -1, top = -1, bottom = -1;
    int count = 0;
  };
  // Grabs the label's pixels and scans every point in label coordinates. The shot's origin is
  // added so that x and y stay relative to the label. The result is the bounding box and number of
  // pixels that pass match.
  Extent extentOf(const crv::Label& label, bool (*match)(Pixel)) {
    const auto shot = grab(label);
    Extent e;
    for (int y = 0; y < label.Height(); ++y) {
      for (int x = 0; x < label.Width(); ++x) {
        if (!match(shot.at(shot.left() + x, shot.top() + y))) continue;
        // The first match sets all four edges to that pixel. Otherwise the min calls below would
        // keep left and top at their starting value of -1.
        if (e.count++ == 0) e.left = e.right = x, e.top = e.bottom = y;
        e.left = std::min(e.left, x), e.right = std::max(e.right, x);
        e.top = std::min(e.top, y), e.bottom = std::max(e.bottom, y);
      }
    }
    return e;
  }
};

// Each colour test needs one channel high and the other two low, so white, grey and black pixels
// fail it.
bool isTextRed(Pixel p) { return p.red > 150 && p.green < 100 && p.blue < 100; }
bool isBlue(Pixel p) { return p.blue > 150 && p.red < 100 && p.green < 100; }
// Every channel must be below 120, so pure red (255,0,0) and pure blue (0,0,255) never count as
// dark.
bool isDark(Pixel p) { return p.red < 120 && p.green < 120 && p.blue < 120; }

TEST_F(LabelTest, aligns_its_text_in_its_colour) {
  struct Case {
    crv::TextAlignment alignment;
    // Bounds in label coordinates for the left and right edges of the red text. For Center,
    // 130..270 keeps text of up to 140 points around the middle at 200.
    int minLeft, maxRight;  // where the text may lie in a 400-point label
  };
  const Case cases[] = {
      {crv::TextAlignment::Left, 0, 120},
      {crv::TextAlignment::Default, 0, 120},
      {crv::TextAlignment::Center, 130, 270},
      {crv::TextAlignment::Right, 280, 400},
  };
  // Each label is 24 points high and the next starts 30 lower, so no label grabs another's pixels.
  int top = 10;
  // The Case pointers stay valid because cases lives until the end of the test.
  std::vector<std::pair<std::shared_ptr<crv::Label>, const Case*>> labels;
  for (const auto& c : cases) {
    auto label = window->add<crv::Label>(base::IntRect{10, top, 400, 24}, "MMMM");
    label->setTextColor(crv::Color::rgb(255, 0, 0));
    label->setAlignment(c.alignment);
    labels.emplace_back(label, &c);
    top += 30;
  }
  // Pixels can be grabbed only after the window is shown. All four labels are measured from one
  // showing.
  show();
  for (const auto& [label, c] : labels) {
    const Extent red = extentOf(*label, isTextRed);
    // The alignment streamed as a number tells which case failed. A failed ASSERT ends the whole
    // test, not just this case.
    ASSERT_GT(red.count, 10) << static_cast<int>(c->alignment);
    EXPECT_GE(red.left, c->minLeft) << static_cast<int>(c->alignment);
    EXPECT_LE(red.right, c->maxRight) << static_cast<int>(c->alignment);
  }
  // Setting the colour and alignment leaves the text as it was given.
  EXPECT_EQ(labels[0].first->Text(), "MMMM");
}

TEST_F(LabelTest, a_multi_line_label_wraps_and_a_one_line_label_does_not) {
  const std::string text = "Enter in the physical panel width and height of the display.";
  // Both labels have the same 200 by 60 frame and text; only the first is made multiline below.
  auto wrapped = window->add<crv::Label>(base::IntRect{10, 10, 200, 60}, text);
  auto single = window->add<crv::Label>(base::IntRect{10, 100, 200, 60}, text);
  wrapped->setMultiline(true);
  EXPECT_TRUE(wrapped->Multiline());
  EXPECT_FALSE(single->Multiline());
  show();
  const Extent many = extentOf(*wrapped, isDark);
  const Extent one = extentOf(*single, isDark);
  ASSERT_GT(one.count, 0);
  // Measures the vertical span of the ink. For example, if the single line spans 12 rows, the
  // wrapped text must span more than 24, so it needs more than two lines' worth.
  EXPECT_GT(many.bottom - many.top, 2 * (one.bottom - one.top));
}

TEST_F(LabelTest, font_size_and_boldness_change_the_type) {
  auto normal = window->add<crv::Label>(base::IntRect{10, 10, 300, 40}, "Hxxxx");
  auto large = window->add<crv::Label>(base::IntRect{10, 60, 300, 40}, "Hxxxx");
  auto bold = window->add<crv::Label>(base::IntRect{10, 110, 300, 40}, "Hxxxx");
  large->setFontSize(24);
  bold->setBold(true);
  EXPECT_EQ(large->FontSize(), 24);
  EXPECT_TRUE(bold->Bold());
  show();
  const Extent n = extentOf(*normal, isDark), l = extentOf(*large, isDark), b = extentOf(*bold, isDark);
  // Uses integer arithmetic. If normal type spans 9 rows, 9*3/2 is 13, so the large type must span
  // at least 14.
  EXPECT_GT(l.bottom - l.top, (n.bottom - n.top) * 3 / 2);
  // Bold must darken more than a fifth more pixels. With 200 normal pixels the limit is 240, so
  // bold needs at least 241.
  EXPECT_GT(b.count, n.count * 6 / 5);
}

TEST_F(LabelTest, attributed_text_stands_until_plain_text_is_set) {
  auto label = window->add<crv::Label>(base::IntRect{10, 10, 300, 24}, "plain");
  {
    // Objects autoreleased while building the attributed string are drained at the end of this
    // block, before the label is shown.
    objc::AutoreleasePool pool;
    const auto attributes = ns::MutableDictionary::make();
    attributes.setObject(ns::Color::calibratedRGB({0.0, 0.0, 1.0, 1.0}).get(), "NSColor");
    const objc::Ref text = ns::AttributedString::make(objc::nsString("WWWW"), attributes.get());
    label->setAttributedText(text.get());
  }
  // Text answers the characters of the attributed string, not the earlier plain text.
  EXPECT_EQ(label->Text(), "WWWW");
  show();
  EXPECT_GT(extentOf(*label, isBlue).count, 10);
  // Plain text replaces the attributed text even with the same characters. The blue attribute goes
  // and the default dark colour comes back.
  label->setText("WWWW");
  // The window is already shown, so settle lets it redraw instead of showing it again.
  settle();
  EXPECT_EQ(extentOf(*label, isBlue).count, 0);
  EXPECT_GT(extentOf(*label, isDark).count, 10);
}

TEST_F(LabelTest, members_of_a_control_set_are_found_by_name_and_index) {
  for (int i = 0; i < 3; ++i) {
    auto unit = window->add<crv::Label>(base::IntRect{10, 10 + 30 * i, 40, 20}, "MM");
    // The three labels share one name and are told apart by index 0 to 2.
    unit->setName("unitIndicator", i);
  }
  auto title = window->add<crv::Label>(base::IntRect{10, 100, 100, 20}, "Simulated Screen");
  title->setName("screenName");
  for (int i = 0; i < 3; ++i) {
    // dynamic_cast answers null if the control is not a Label, and the ASSERT then stops the test.
    auto* unit = dynamic_cast<crv::Label*>(window->controlNamed("unitIndicator", i));
    ASSERT_NE(unit, nullptr);
    unit->setText(i == 1 ? "in" : "mm");
    EXPECT_EQ(unit->Index(), i);
  }
  EXPECT_EQ(dynamic_cast<crv::Label*>(window->controlNamed("unitIndicator", 1))->Text(), "in");
  // Index 3 is past the last member, so no control is found.
  EXPECT_EQ(window->controlNamed("unitIndicator", 3), nullptr);
  EXPECT_EQ(window->controlNamed("unitIndicator"), nullptr);  // members only by index
  // A label named without an index is found by name alone, as the very object the window added.
  EXPECT_EQ(window->controlNamed("screenName"), title.get());
}

}  // namespace
