// The control that has the keys in the key window shows the focus ring: push
// buttons round their bezel, check boxes round their bounds, drawn controls
// that allow it round the shape they choose. The ring moves with Tab, goes
// when the window stops being the key window and comes back with it, and
// reads against what lies round it on a light or a dark window. Return and
// the space bar press a focused button or flip a focused check box, unless a
// default button takes Return first.
#include "ControlWindow.h"
#include "FocusRingOnScreen.h"

#include "corvane/Canvas.h"
#include "corvane/CheckBox.h"
#include "corvane/ColorContrast.h"
#include "corvane/FocusRing.h"
#include "corvane/Graphics.h"
#include "corvane/PushButton.h"
#include "objc/ns/Window.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

using corvane_test::ControlWindow;
using skelby::test::ScreenRect;

TEST(focus_ring, its_line_is_light_inside_a_dark_band_and_dark_inside_a_light_one) {
  const struct {
    crv::Color band, line;
  } cases[] = {
      {crv::kBlack, crv::kWhite},
      {crv::Color::rgb(0, 100, 220), crv::kWhite},  // an accent blue
      {crv::Color::rgb(127, 127, 127), crv::kWhite},
      {crv::Color::rgb(128, 128, 128), crv::kBlack},
      {crv::Color::rgb(255, 220, 0), crv::kBlack},  // a yellow
      {crv::kWhite, crv::kBlack},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(crv::focusRingLineColor(c.band), c.line) << crv::toText(c.band);
  }
}

// A canvas that takes the keys; `ring` says whether it shows the ring.
std::shared_ptr<crv::Canvas> focusableCanvas(crv::Window& window, const base::IntRect& place, bool ring) {
  auto canvas = window.add<crv::Canvas>(place);
  canvas->setAllowFocus(true);
  canvas->setTabStop(true);
  canvas->setAllowFocusRing(ring);
  canvas->setTransparent(false);
  canvas->setHasBackgroundColor(true);
  canvas->setBackgroundColor(crv::Color::rgb(200, 200, 200));
  return canvas;
}

class FocusRingTest : public ControlWindow {
 protected:
  // The ring's outer edge, from a rectangle of the window's content.
  ScreenRect onScreen(const base::IntRect& r) const { return {screenX(r.x()), screenY(r.y()), r.width(), r.height()}; }

  // The names of the places whose ring shows.
  std::string ringsShown(const std::vector<std::pair<std::string, base::IntRect>>& places) const {
    const skelby::test::ScreenImage image = skelby::test::grabScreen(screenX(0), screenY(0), kPlace.width(),
                                                                     kPlace.height());
    std::string shown;
    for (const auto& [name, place] : places) {
      if (skelby::test::focusRingAround(image, onScreen(place))) shown += (shown.empty() ? "" : ", ") + name;
    }
    return shown;
  }
};

TEST_F(FocusRingTest, tab_moves_the_ring_to_each_control_that_has_the_keys_and_shows_it) {
  auto button = window->add<crv::PushButton>(base::IntRect{20, 20, 120, 24}, "Press");
  auto box = window->add<crv::CheckBox>(base::IntRect{20, 60, 160, 20}, "Tick");
  auto ringed = focusableCanvas(*window, {20, 100, 80, 40}, true);
  auto plain = focusableCanvas(*window, {120, 100, 80, 40}, false);
  button->setTabIndex(0);
  box->setTabIndex(1);
  ringed->setTabIndex(2);
  plain->setTabIndex(3);
  // Round each control's bounds (a bordered button's with round ends, round
  // its bezel).
  const std::vector<std::pair<std::string, base::IntRect>> places = {
      {"button", {20, 20, 120, 24}}, {"box", {20, 60, 160, 20}}, {"canvas", {20, 100, 80, 40}},
      {"plain canvas", {120, 100, 80, 40}}};
  show();
  EXPECT_EQ(ringsShown(places), "");

  const struct {
    const char* ring;  // the ring that shows once the control has the keys
    std::function<bool()> hasKeys;
  } stops[] = {
      {"button", [&] { return ns::Window(window->native()).firstResponder() == button->native(); }},
      {"box", [&] { return ns::Window(window->native()).firstResponder() == box->native(); }},
      {"canvas", [&] { return ringed->HasFocus(); }},
      {"", [&] { return plain->HasFocus(); }},  // takes the keys, shows no ring
  };
  for (const auto& stop : stops) {
    skelby::test::pressKeys("Tab");
    ASSERT_TRUE(eventually(stop.hasKeys)) << "Tab to " << stop.ring;
    std::string shown;
    EXPECT_TRUE(eventually([&] { return (shown = ringsShown(places)) == stop.ring; }))
        << "the ring round [" << stop.ring << "] alone; it shows round [" << shown << "]";
  }
}

// On a dark window the ring's black band read at 1.6:1 against the window's
// background: every control's ring reads at 3:1 or better against the pixels
// just outside it, on a light window and on a dark one, and inside a canvas
// that fills itself with a colour of its own.
TEST_F(FocusRingTest, every_ring_reads_against_what_lies_round_it_on_a_light_or_a_dark_window) {
  auto bordered = window->add<crv::PushButton>(base::IntRect{20, 20, 120, 24}, "Press");
  auto borderless = window->add<crv::PushButton>(base::IntRect{160, 20, 60, 26}, "Plain");
  borderless->setBordered(false);
  auto box = window->add<crv::CheckBox>(base::IntRect{20, 60, 160, 20}, "Tick");
  auto canvas = window->add<crv::Canvas>(base::IntRect{20, 100, 80, 40});
  canvas->makeTabStop();
  // A navy canvas round a canvas that takes the keys: black reads at about
  // 1.5:1 on it, whatever the window's look.
  auto navy = window->add<crv::Canvas>(base::IntRect{160, 100, 160, 100});
  navy->setHasBackgroundColor(true);
  navy->setBackgroundColor(crv::Color::rgb(20, 30, 90));
  auto inner = window->add<crv::Canvas>(base::IntRect{180, 120, 80, 40});
  inner->setParent(navy.get());
  inner->makeTabStop([] { return crv::FocusRingShape{base::DoubleRect(0, 0, 80, 40), 12}; });
  window->setTabOrder({bordered, borderless, box, canvas, inner});
  const struct {
    const char* name;
    base::IntRect ring;
  } stops[] = {
      {"the bordered button", {20, 20, 120, 24}}, {"the borderless button", {160, 20, 60, 26}},
      {"the check box", {20, 60, 160, 20}},       {"the canvas", {20, 100, 80, 40}},
      {"the canvas on the navy one", {180, 120, 80, 40}},
  };
  show();

  for (const crv::Color background : {crv::Color::rgb(236, 236, 236), crv::Color::rgb(50, 50, 52)}) {
    window->setBackgroundColor(background);
    const std::string look = background.red > 128 ? "light window" : "dark window";
    for (const auto& stop : stops) {
      skelby::test::pressKeys("Tab");
      const ScreenRect ring = onScreen(stop.ring);
      double contrast = 0;
      const bool reads = eventually([&] {
        const skelby::test::ScreenImage image =
            skelby::test::grabScreen(screenX(0), screenY(0), kPlace.width(), kPlace.height());
        contrast = skelby::test::ringContrast(image, ring);
        return skelby::test::focusRingAround(image, ring) && contrast >= crv::kMarkContrast;
      });
      std::ostringstream ratio;
      ratio.precision(3);
      ratio << contrast;
      EXPECT_TRUE(reads) << look << ": the ring round " << stop.name << " reads at " << ratio.str() << ":1";
    }
  }
}

TEST_F(FocusRingTest, the_ring_goes_with_the_key_window_and_comes_back_with_it) {
  auto canvas = focusableCanvas(*window, {20, 20, 80, 40}, true);
  const std::vector<std::pair<std::string, base::IntRect>> places = {{"canvas", {20, 20, 80, 40}}};
  show();
  canvas->SetFocus();
  ASSERT_TRUE(canvas->HasFocus());
  EXPECT_TRUE(eventually([&] { return ringsShown(places) == "canvas"; }));

  auto other = crv::makeWindow<crv::Window>(
      crv::Window::Options{crv::Window::Kind::Document, base::IntRect{700, 150, 200, 100}, "Other"});
  other->Show();
  ASSERT_TRUE(eventually([&] { return ns::Window(other->native()).isKeyWindow(); }));
  EXPECT_TRUE(eventually([&] { return ringsShown(places).empty(); })) << "no ring outside the key window";
  EXPECT_TRUE(canvas->HasFocus()) << "the canvas keeps its window's keys";

  ns::Window(window->native()).makeKeyAndOrderFront();
  EXPECT_TRUE(eventually([&] { return ringsShown(places) == "canvas"; })) << "back with the key window";
  other->Close();
}

TEST_F(FocusRingTest, return_and_space_press_the_focused_button_and_flip_the_focused_box) {
  auto button = window->add<crv::PushButton>(base::IntRect{20, 20, 120, 24}, "Press");
  auto box = window->add<crv::CheckBox>(base::IntRect{20, 60, 160, 20}, "Tick");
  int presses = 0, flips = 0;
  button->Action = [&] { ++presses; };
  box->Action = [&] { ++flips; };
  show();
  const ns::Window native(window->native());
  native.makeFirstResponder(button->native());
  for (const char* key : {"Return", "KP_Enter", "space"}) skelby::test::pressKeys(key);
  EXPECT_TRUE(eventually([&] { return presses == 3; })) << presses << " presses";

  native.makeFirstResponder(box->native());
  skelby::test::pressKeys("Return");
  EXPECT_TRUE(eventually([&] { return flips == 1 && box->Value(); }));
  skelby::test::pressKeys("space");
  EXPECT_TRUE(eventually([&] { return flips == 2 && !box->Value(); }));
  settle();
  EXPECT_EQ(presses, 3);
  EXPECT_EQ(flips, 2);
}

TEST_F(FocusRingTest, a_default_button_takes_return_before_the_focused_one) {
  auto button = window->add<crv::PushButton>(base::IntRect{20, 20, 120, 24}, "Press");
  auto ok = window->add<crv::PushButton>(base::IntRect{300, 250, 80, 24}, "OK");
  ok->setDefault(true);
  int presses = 0, oks = 0;
  button->Action = [&] { ++presses; };
  ok->Action = [&] { ++oks; };
  show();
  ns::Window(window->native()).makeFirstResponder(button->native());
  skelby::test::pressKeys("Return");
  EXPECT_TRUE(eventually([&] { return oks == 1; }));
  skelby::test::pressKeys("space");
  EXPECT_TRUE(eventually([&] { return presses == 1; })) << "the space bar still presses the focused one";
  settle();
  EXPECT_EQ(oks, 1);
  EXPECT_EQ(presses, 1);
}

}  // namespace
