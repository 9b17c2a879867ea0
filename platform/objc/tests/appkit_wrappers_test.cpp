/*
 * Exercises each ns wrapper against live GNUstep AppKit objects, one test per group of related
 * classes. The fixture makes sure the shared application exists before any window or view is
 * built, and it holds an autorelease pool for the whole test. Objects a test creates are held in
 * objc::Ref, which owns them. The typed wrappers built from ref.get() only borrow that pointer.
 * Most checks set a property through the wrapper and read it back, which confirms that both the
 * selector and the value's conversion round-trip.
 */
#include "objc/Ref.h"
#include "objc/ns/AffineTransform.h"
#include "objc/ns/AnimationContext.h"
#include "objc/ns/Application.h"
#include "objc/ns/BezierPath.h"
#include "objc/ns/Button.h"
#include "objc/ns/Box.h"
#include "objc/ns/Color.h"
#include "objc/ns/ColorWell.h"
#include "objc/ns/Cursor.h"
#include "objc/ns/Font.h"
#include "objc/ns/ImageView.h"
#include "objc/ns/Menu.h"
#include "objc/ns/NotificationCenter.h"
#include "objc/ns/Resources.h"
#include "objc/ns/Screen.h"
#include "objc/ns/Scroller.h"
#include "objc/ns/Switch.h"
#include "objc/ns/TextField.h"
#include "objc/ns/Window.h"

#include <gtest/gtest.h>

// Each wrapper on real AppKit objects; the test main verifies every message
// against the types GNUstep declares for it.

namespace {

// Borderless style, so the first test can expect a style mask of zero and a window that never
// becomes main.
objc::Ref makeWindow(const base::DoubleRect& frame) {
  return ns::Window::make(frame, ns::WindowStyleMaskBorderless);  // not released when closed: the Ref owns it
}

class AppKitWrappers : public testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so no wrapper is called without an
  // application object.
  void SetUp() override { ASSERT_TRUE(ns::Application::shared()); }
  // As a member, the pool is created before SetUp and destroyed after the test, so anything the
  // wrappers autorelease is drained at the end of each test.
  objc::AutoreleasePool pool_;
};

}  // namespace

TEST_F(AppKitWrappers, window_frame_transparency_and_state) {
  objc::Ref owned = makeWindow({100, 200, 300, 150});
  const ns::Window window(owned.get());
  // With display off, the frame is still set at once and reads back exactly.
  window.setFrame({120, 220, 310, 160}, false);
  EXPECT_EQ(window.frame(), base::DoubleRect(120, 220, 310, 160));
  // animate is false, so the new frame is in place before the next line reads it.
  window.setFrame({130, 230, 320, 170}, true, false);
  EXPECT_EQ(window.frame(), base::DoubleRect(130, 230, 320, 170));
  // Converting the frame to a content rectangle and back must return the same frame, which tests
  // both conversions together.
  EXPECT_EQ(window.frameRectForContentRect(window.contentRectForFrameRect(window.frame())), window.frame());

  window.setAlphaValue(0.5);
  EXPECT_EQ(window.alphaValue(), 0.5);
  window.setOpaque(false);
  EXPECT_FALSE(window.isOpaque());
  window.setHasShadow(false);
  EXPECT_FALSE(window.hasShadow());
  // Only checks that some colour is kept, not which one, since the stored object need not be the
  // one passed.
  window.setBackgroundColor(ns::Color::clear().get());
  EXPECT_NE(window.backgroundColor(), nil);
  window.setLevel(2000);
  EXPECT_EQ(window.level(), 2000);
  // GNUstep keeps no collection behaviour of its own (the display services add it).
  window.setCollectionBehavior(ns::WindowCollectionBehaviorCanJoinAllSpaces | ns::WindowCollectionBehaviorStationary);
  (void)window.collectionBehavior();
  // Borderless is 0, so the mask must still have no bits set after all the setters above.
  EXPECT_EQ(window.styleMask(), ns::WindowStyleMaskBorderless);
  window.setCanHide(false);
  window.setHidesOnDeactivate(false);
  window.setExcludedFromWindowsMenu(true);
  // A non-ASCII title checks the UTF-8 round trip through String::make and text().
  window.setTitle("Größe");
  EXPECT_EQ(window.title(), "Größe");

  // Ordering the window front is what makes isVisible true and lets screen and windowNumber be
  // checked on a shown window.
  window.orderFront();
  EXPECT_TRUE(window.isVisible());
  EXPECT_NE(window.screen(), nil);
  EXPECT_GE(window.windowNumber(), 0);
  EXPECT_FALSE(window.isMainWindow()) << "a borderless window does not become main";
  window.orderOut();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.childWindows().count(), 0UL);
  // close does not free the window, because it is not released when closed; the Ref still releases
  // it when the test ends.
  window.close();
}

TEST_F(AppKitWrappers, views_boxes_and_colours) {
  objc::Ref owned = makeWindow({0, 0, 200, 100});
  const ns::Window window(owned.get());
  const ns::View content = window.contentView();
  objc::Ref first = ns::Box::make({0, 0, 50, 50});
  objc::Ref second = ns::Box::make({10, 10, 20, 20});
  content.addSubview(ns::View(first.get()));
  // Subviews are kept back to front, so placing the second box below the first puts it at index 0.
  content.addSubview(ns::View(second.get()), ns::WindowBelow, ns::View(first.get()));
  ASSERT_EQ(content.subviews().count(), 2UL);
  EXPECT_EQ(content.subviews().objectAt(0), second.get()) << "placed below the first";
  EXPECT_EQ(ns::View(second.get()).superview(), content);
  // window() returns a raw id, so it is compared with window.get() and not with the wrapper.
  EXPECT_EQ(ns::View(second.get()).window(), window.get());

  const ns::Box box(second.get());
  box.setBoxType(ns::BoxCustom);
  box.setBorderWidth(0);
  box.setAutoresizingMask(ns::ViewWidthSizable | ns::ViewMinYMargin | ns::ViewHeightSizable);
  // The mask is the sum of the standard NSAutoresizingMaskOptions bits: width sizable 2 + min Y
  // margin 8 + height sizable 16 = 26.
  EXPECT_EQ(box.autoresizingMask(), 26UL);
  box.setFillColor(ns::Color::calibratedRGB({1, 0, 0, 1}).get());
  // The fill colour is converted to calibrated RGB before comparing components, so the check does
  // not depend on the colour space it was stored in.
  EXPECT_EQ(ns::Color(box.fillColor()).usingColorSpaceName("NSCalibratedRGBColorSpace").components(),
            (ns::RGBA{1, 0, 0, 1}));
  box.setHidden(true);
  EXPECT_TRUE(box.isHidden());
  box.setFrame({1, 2, 3, 4});
  EXPECT_EQ(box.frame(), base::DoubleRect(1, 2, 3, 4));
  box.setBounds({0, 0, 3, 4});
  EXPECT_EQ(box.bounds(), base::DoubleRect(0, 0, 3, 4));
  box.setAlphaValue(0.25);
  EXPECT_EQ(box.alphaValue(), 0.25);
  box.setNeedsDisplay(true);
  EXPECT_FALSE(box.isFlipped());
  // Removing the second box leaves only the first, so the count drops from 2 to 1.
  box.removeFromSuperviewWithoutNeedingDisplay();
  EXPECT_EQ(content.subviews().count(), 1UL);
  EXPECT_EQ(ns::Color::deviceRGB({0, 0, 1, 0.5}).alphaComponent(), 0.5);
  EXPECT_TRUE(ns::Color::black());
  EXPECT_TRUE(ns::Color::white());
  window.close();
}

TEST_F(AppKitWrappers, screens_application_and_animation_context) {
  const ns::Array screens = ns::Screen::screens();
  ASSERT_GE(screens.count(), 1UL);
  const ns::Screen main(screens.objectAt(0));
  EXPECT_FALSE(main.frame().isEmpty());
  EXPECT_FALSE(main.visibleFrame().isEmpty());
  EXPECT_GT(main.backingScaleFactor(), 0);
  EXPECT_FALSE(main.deviceSize().isEmpty());
  (void)main.displayID();
  // The main screen is expected to be the first entry of the screens array.
  EXPECT_EQ(ns::Screen::mainScreen().frame(), main.frame());

  const ns::Application app = ns::Application::shared();
  EXPECT_EQ(app.modalWindow(), nil);
  (void)app.windows().count();
  (void)app.isActive();
  // After deactivate, the application must report that it is inactive.
  app.deactivate();
  EXPECT_FALSE(app.isActive());
  (void)ns::Event::mouseLocation();
  EXPECT_FALSE(ns::Bundle::main().resourcePath().empty());
  (void)ns::Bundle::main().localizedInfoDictionary().count();

  // GNUstep has the class but no current context of its own; the display
  // services' view animation supplies it (and tests it).
  ns::AnimationContext::beginGrouping();
  ns::AnimationContext::endGrouping();
}

TEST_F(AppKitWrappers, switches_colour_wells_and_the_colour_panel) {
  // The class is looked up by name and passed to make, which builds a switch of that class.
  const objc::Ref ownedSwitch = ns::Switch::make(objc::classNamed("NSSwitch"), {0, 0, 40, 20});
  const ns::Switch toggle(ownedSwitch.get());
  EXPECT_EQ(toggle.state(), 0UL);
  toggle.setState(1);
  EXPECT_EQ(toggle.state(), 1UL);
  // The switch serves as its own target only to have a non-nil object to read back.
  toggle.setTarget(toggle.get());
  EXPECT_EQ(toggle.target(), toggle.get());
  toggle.setAction(objc::sel("performClick:"));
  // Selectors from objc::sel are registered, so equal names compare equal as values.
  EXPECT_EQ(toggle.action(), objc::sel("performClick:"));
  toggle.setEnabled(false);
  EXPECT_FALSE(toggle.isEnabled());

  const objc::Ref ownedWell = ns::ColorWell::make({0, 0, 44, 23});
  const ns::ColorWell well(ownedWell.get());
  well.setColor(ns::Color::calibratedRGB({0, 1, 0, 1}));
  EXPECT_EQ(well.color().usingColorSpaceName("NSCalibratedRGBColorSpace").components(), (ns::RGBA{0, 1, 0, 1}));
  EXPECT_FALSE(well.isActive());
  // Activating the well makes the shared colour panel exist, which the next line asserts before
  // the panel is used.
  well.activate(true);
  EXPECT_TRUE(well.isActive());
  ASSERT_TRUE(ns::ColorPanel::sharedExists());
  const ns::ColorPanel panel = ns::ColorPanel::shared();
  // Panel and well are linked only while the well is active; these two checks run before
  // deactivate.
  EXPECT_EQ(panel.color().usingColorSpaceName("NSCalibratedRGBColorSpace").components(), (ns::RGBA{0, 1, 0, 1}))
      << "an active well shows its colour in the panel";
  panel.setShowsAlpha(true);
  EXPECT_TRUE(panel.showsAlpha());
  panel.setColor(ns::Color::calibratedRGB({0, 0, 1, 1}));
  EXPECT_EQ(well.color().usingColorSpaceName("NSCalibratedRGBColorSpace").components(), (ns::RGBA{0, 0, 1, 1}))
      << "the active well takes the panel's colour";
  well.deactivate();
  EXPECT_FALSE(well.isActive());
  panel.close();
}

TEST_F(AppKitWrappers, cursors_scroller_style_paths_pictures_and_notifications) {
  const ns::Cursor before = ns::Cursor::currentCursor();
  // Cursors form a stack: push makes the drag-copy cursor current, and pop restores whatever was
  // current before.
  ns::Cursor::dragCopyCursor().push();
  EXPECT_EQ(ns::Cursor::currentCursor(), ns::Cursor::dragCopyCursor());
  ns::Cursor::pop();
  EXPECT_EQ(ns::Cursor::currentCursor(), before);
  EXPECT_TRUE(ns::Cursor::dragLinkCursor());
  EXPECT_TRUE(ns::Cursor::operationNotAllowedCursor());
  EXPECT_TRUE(ns::Cursor::IBeamCursor());
  ns::Cursor::arrowCursor().set();

  const auto style = ns::Scroller::preferredScrollerStyle();
  EXPECT_TRUE(style == ns::ScrollerStyleLegacy || style == ns::ScrollerStyleOverlay);

  const objc::Ref owned = ns::Image::make({8, 8});
  const ns::Image picture(owned.get());
  EXPECT_EQ(picture.size(), base::DoubleSize(8, 8));
  picture.setFlipped(true);
  // lockFocus makes the image the drawing destination, so the transform, colour and path below
  // draw into it until unlockFocus.
  picture.lockFocus();
  ns::AffineTransform shift = ns::AffineTransform::identity();
  // The translation changes only the local transform; concat then applies it to the image's
  // current drawing context.
  shift.translate(1, 1);
  shift.concat();
  ns::Color::black().set();
  ns::BezierPath::roundedRect({0, 0, 4, 4}, 2, 2).fill();
  picture.unlockFocus();
  picture.lockFocus();
  // Drawing the image at fraction 0.5 happens inside a second lock/unlock pair.
  picture.drawOver({0, 0, 8, 8}, 0.5);
  picture.unlockFocus();

  // A notification with a nil object, posted both directly and through the main-thread variant.
  const ns::Notification note = ns::Notification::make("SkelbyWrapperTest", nil);
  EXPECT_EQ(note.name(), "SkelbyWrapperTest");
  ns::NotificationCenter::defaultCenter().post(note);
  ns::NotificationCenter::defaultCenter().postOnMainThread(note);

  for (const char* name : {"selectedControlColor", "alternateSelectedControlColor", "selectedTextBackgroundColor"}) {
    // Checking that NSColor responds first makes a missing class method fail with its name,
    // instead of failing inside the call.
    EXPECT_TRUE(objc::respondsTo(objc::classObject("NSColor"), name)) << name;
  }
  EXPECT_TRUE(ns::Color::selectedControlColor());
  EXPECT_TRUE(ns::Color::alternateSelectedControlColor());
  EXPECT_TRUE(ns::Color::selectedTextBackgroundColor());
}

namespace {

// A new view of an AppKit class with that frame (+1).
objc::Ref makeView(const char* className, const base::DoubleRect& frame) {
  // objc::classNamed resolves the class, and View::make creates an instance of it with that frame.
  return ns::View::make(frame, objc::classNamed(className));
}

}  // namespace

TEST_F(AppKitWrappers, text_fields_their_cells_and_fonts) {
  objc::Ref owned = makeView("NSTextField", {0, 0, 120, 22});
  const ns::TextField field(owned.get());
  field.setEditable(false);
  EXPECT_FALSE(field.isEditable());
  field.setSelectable(true);
  EXPECT_TRUE(field.isSelectable());
  field.setBezeled(false);
  field.setBordered(false);
  field.setDrawsBackground(false);
  field.setTextColor(ns::Color::white().get());
  field.setStringValue("35.5");
  EXPECT_EQ(field.stringValue(), "35.5");
  // doubleValue parses the string value, so "35.5" reads back as 35.5.
  EXPECT_EQ(field.doubleValue(), 35.5);
  field.setAlignment(2);
  const ns::Font font = ns::Font::system(ns::Font::systemFontSize());
  ASSERT_TRUE(font);
  field.setFont(font.get());
  EXPECT_EQ(field.font(), font.get());
  EXPECT_TRUE(ns::Font::boldSystem(ns::Font::smallSystemFontSize()));
  // A font name that resolves to nothing yields a wrapper that tests false.
  EXPECT_FALSE(ns::Font::named("No Such Font Anywhere", 12));
  // The field is not being edited, so it has no field editor.
  EXPECT_EQ(field.currentEditor(), nil);
  field.setDelegate(nil);
  const ns::Cell cell(field.cell());
  cell.setWraps(true);
  cell.setScrollable(false);
  cell.setLineBreakMode(0);
  cell.setPlaceholderString("Physical size");
  EXPECT_NE(cell.placeholderString(), nil);
  // The cell holds the field's value, so it reports the string set on the field.
  EXPECT_EQ(cell.stringValue(), "35.5");
  EXPECT_GT(cell.titleRectForBounds({0, 0, 120, 22}).width(), 0);
}

TEST_F(AppKitWrappers, buttons_and_pop_up_buttons) {
  objc::Ref owned = makeView("NSButton", {0, 0, 80, 24});
  const ns::Button button(owned.get());
  button.setButtonType(ns::ButtonTypeSwitch);
  button.setBezelStyle(ns::BezelStyleRounded);
  button.setTitle("Visible");
  EXPECT_EQ(button.title(), "Visible");
  button.setState(ns::StateOn);
  EXPECT_EQ(button.state(), ns::StateOn);
  // "\r" makes Return the button's key equivalent, with no modifier keys.
  button.setKeyEquivalent("\r");
  button.setKeyEquivalentModifierMask(0);
  button.setImage(nil);
  EXPECT_EQ(button.image(), nil);
  button.setImagePosition(ns::ImageLeft);
  button.setBordered(false);
  EXPECT_FALSE(button.isBordered());

  objc::Ref popupOwned = ns::PopUpButton::make({0, 0, 120, 24}, false);
  const ns::PopUpButton popup(popupOwned.get());
  EXPECT_NE(popup.menu(), nil);
  ns::Menu(popup.menu()).addItem("Inches", nullptr, "");
  ns::Menu(popup.menu()).addItem("MM", nullptr, "");
  popup.selectItemAtIndex(1);
  EXPECT_EQ(popup.indexOfSelectedItem(), 1);
  EXPECT_NE(popup.itemAtIndex(0), nil);
  popup.removeItemAtIndex(0);
  popup.removeAllItems();
  // With every item removed, the selected index is -1.
  EXPECT_EQ(popup.indexOfSelectedItem(), -1);
}

TEST_F(AppKitWrappers, image_views_scrollers_boxes_and_view_geometry) {
  objc::Ref imageOwned = makeView("NSImageView", {0, 0, 32, 32});
  const ns::ImageView image(imageOwned.get());
  image.setImageFrameStyle(ns::ImageFrameNone);
  EXPECT_EQ(image.imageFrameStyle(), ns::ImageFrameNone);
  image.setImageScaling(ns::ImageScaleProportionallyUpOrDown);
  EXPECT_EQ(image.imageScaling(), ns::ImageScaleProportionallyUpOrDown);
  image.setEditable(false);
  image.setImage(nil);
  EXPECT_EQ(image.image(), nil);

  objc::Ref scrollerOwned = makeView("NSScroller", {0, 0, 15, 200});
  const ns::Scroller scroller(scrollerOwned.get());
  scroller.setKnobProportion(0.25);
  EXPECT_EQ(scroller.knobProportion(), 0.25);
  scroller.setDoubleValue(0.5);
  EXPECT_EQ(scroller.doubleValue(), 0.5);
  // No mouse tracking has happened, so no scroller part is hit.
  EXPECT_EQ(scroller.hitPart(), ns::ScrollerNoPart);
  // A 15 by 200 scroller has a knob slot of non-zero height.
  EXPECT_GT(scroller.rectForPart(ns::ScrollerKnobSlot).height(), 0);

  objc::Ref boxOwned = ns::Box::make({0, 0, 200, 100});
  const ns::Box box(boxOwned.get());
  box.setTitle("Calibration");
  EXPECT_EQ(box.title(), "Calibration");
  box.setTitlePosition(ns::AtTop);
  ASSERT_TRUE(box.contentView());
  box.addSubview(image);
  // Converting the same rectangle from the image into the box, and into the box from the image,
  // must give equal results.
  EXPECT_EQ(image.convertRectToView({0, 0, 32, 32}, box), box.convertRectFromView({0, 0, 32, 32}, image));
  image.setToolTip(ns::String::make("display").get());
  EXPECT_NE(image.toolTip(), nil);
  EXPECT_FALSE(image.isHiddenOrHasHiddenAncestor());
  image.setNextKeyView(box);
}
