// The colour well in a real window: the native well it hosts, the target
// object that leads its action back, colour changes by the user (through the
// shared colour panel, after a real click on the well) and by code, two wells
// side by side, and closing.
#include "ControlsWindow.h"

#include "controls/NSColorWell.h"
#include "kit/ValueConversionNames.h"
#include "objc/ns/ColorWell.h"

namespace controls {
namespace {

class ColorWell : public controls_test::ControlsWindow {
 protected:
  std::shared_ptr<NSColorWell> addWell(const base::IntRect& place, int& counter) {
    auto well = window->add<NSColorWell>(place);
    well->colorChanged = [&counter] { ++counter; };
    return well;
  }
  static ns::ColorWell nativeOf(const NSColorWell& well) {
    return ns::ColorWell(objc::objectOf(well.NSColorWellHandle()));
  }
  // What the user does in the colour panel: pick a colour.
  static void pickInPanel(crv::Color color) {
    ns::ColorPanel::shared().setColor(ns::Color(Pelkit::NSColor(color)));
  }

  int changes = 0;
};

TEST_F(ColorWell, opening_hosts_a_native_well_that_sends_its_action_to_a_target_of_its_own) {
  auto well = addWell({20, 20, 44, 24}, changes);
  int opens = 0;
  well->Opening = [&] { ++opens; };
  EXPECT_EQ(well->NSColorWellHandle(), 0U);
  EXPECT_EQ(well->corvaneColor(), crv::kBlack) << "no native well yet";
  well->setCorvaneColor(crv::Color::rgb(1, 2, 3));  // reaches nothing before Open
  well->open();
  EXPECT_EQ(opens, 1);

  const ns::ColorWell native = nativeOf(*well);
  ASSERT_TRUE(native);
  EXPECT_EQ(native.superview().get(), well->native());
  EXPECT_EQ(native.frame(), base::DoubleRect(0, 0, 44, 24));
  EXPECT_EQ(native.autoresizingMask(), 18UL);
  EXPECT_TRUE(ns::View(well->native()).wantsLayer());
  EXPECT_TRUE(well->Transparent());
  EXPECT_EQ(objc::classNameOf(native.target()), "TKColorWellDelegate");
  EXPECT_EQ(native.action(), objc::sel("action:"));
  EXPECT_EQ(class_getSuperclass(objc::classNamed("TKColorWellDelegate")), objc::classNamed("NSObject"));

  well->setEnabled(false);
  EXPECT_FALSE(native.isEnabled());
  EXPECT_FALSE(well->Enabled());
  well->setEnabled(true);
  EXPECT_TRUE(native.isEnabled());
}

TEST_F(ColorWell, code_sets_the_colour_silently_the_user_changes_it_audibly) {
  auto well = addWell({20, 20, 44, 24}, changes);
  well->open();
  show();
  const crv::Color orange = crv::Color::rgb(255, 128, 0);
  well->setCorvaneColor(orange);
  EXPECT_EQ(well->corvaneColor(), orange);
  EXPECT_NE(well->NSColorValue(), 0U);
  well->setNSColorValue(objc::handleOf(Pelkit::NSColor(crv::Color::rgb(0, 0, 255, 128))));
  EXPECT_EQ(well->corvaneColor(), crv::Color::rgb(0, 0, 255, 128));
  EXPECT_EQ(changes, 0);

  // A real click on the well makes the shared panel serve it.
  clickOn(*well);
  ASSERT_TRUE(eventually([&] { return well->active(); }));
  EXPECT_TRUE(eventually([&] { return ns::ColorPanel::shared().isVisible(); }));
  EXPECT_EQ(changes, 0) << "activation is no change";
  well->setCorvaneColor(orange);  // code, while active: still silent
  EXPECT_EQ(changes, 0);

  pickInPanel(crv::Color::rgb(0, 200, 0));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(well->corvaneColor(), crv::Color::rgb(0, 200, 0));
  pickInPanel(crv::Color::rgb(0, 200, 0));
  EXPECT_EQ(changes, 1) << "the same colour again is no change";
  ns::ColorPanel::shared().close();
}

TEST_F(ColorWell, two_wells_share_one_target_class_and_each_hears_only_its_own_changes) {
  int otherChanges = 0;
  auto first = addWell({20, 20, 44, 24}, changes);
  auto second = addWell({80, 20, 44, 24}, otherChanges);
  first->open();
  second->open();
  EXPECT_NE(nativeOf(*first).target(), nativeOf(*second).target());
  EXPECT_EQ(object_getClass(nativeOf(*first).target()), object_getClass(nativeOf(*second).target()));

  first->activate();
  pickInPanel(crv::Color::rgb(10, 20, 30));
  second->activate();  // exclusive: the first lets go of the panel
  EXPECT_FALSE(first->active());
  pickInPanel(crv::Color::rgb(40, 50, 60));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(otherChanges, 1);
  EXPECT_EQ(first->corvaneColor(), crv::Color::rgb(10, 20, 30));
  EXPECT_EQ(second->corvaneColor(), crv::Color::rgb(40, 50, 60));

  // The panel offers opacity for every well at once.
  NSColorWell::setShowsAlpha(true);
  EXPECT_TRUE(ns::ColorPanel::shared().showsAlpha());
  NSColorWell::setShowsAlpha(false);
  EXPECT_FALSE(ns::ColorPanel::shared().showsAlpha());
  ns::ColorPanel::shared().close();
}

// Closing disconnects the native well before its target goes: the well may
// live on inside its view, and a late change from the panel must not reach a
// released object.
TEST_F(ColorWell, after_close_the_well_points_at_no_target_and_late_changes_raise_nothing) {
  auto well = addWell({20, 20, 44, 24}, changes);
  int closes = 0;
  well->Closing = [&] { ++closes; };
  well->open();
  const objc::Ref native = objc::Ref::retain(objc::objectOf(well->NSColorWellHandle()));
  const ns::ColorWell view(native.get());
  const objc::Handle target = objc::handleOf(view.target());
  well->activate();
  well->close();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(view.target(), nil);
  EXPECT_EQ(view.action(), nullptr);

  pickInPanel(crv::Color::rgb(1, 2, 3));
  EXPECT_EQ(changes, 0);
  // An action for the released target finds nothing either.
  EXPECT_FALSE(NSColorWell::handleAction(target, 0, 0));
  EXPECT_EQ(changes, 0);
  ns::ColorPanel::shared().close();
}

}  // namespace
}  // namespace controls
