#include "PushButton.h"

#include "ActivationKeys.h"
#include "FocusRing.h"
#include "NativeControlViews.h"
#include "Picture.h"
#include "TopLevelGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/ns/Application.h"
#include "objc/ns/Button.h"

namespace crv {
namespace {

// A hidden button (or one in a hidden view) answers no key.
BOOL performKeyEquivalent(id self, SEL selector, id event) {
  if (ns::View(self).isHiddenOrHasHiddenAncestor()) return NO;
  return objc::sendSuper<BOOL, id>(self, objc::classNamed("NSButton"), selector, event);
}

// Return and Enter press the button that has the keys, as the space bar
// does in GNUstep's button.
void keyDown(id self, SEL selector, id event) {
  const ns::Control button(self);
  if (isReturnKey(ns::Event(event).characters()) && button.isEnabled()) {
    button.performClick();
    return;
  }
  objc::sendSuper<void, id>(self, objc::classNamed("NSButton"), selector, event);
}

// Round the whole button: a bordered one's with round ends, round its bezel
// (which GNUstep draws 3 points inside the top edge and 4 inside the bottom
// one, so that the ring's line shows whole between the band and the bezel's
// light top edge, against which a dark look's dark line reads), any other's
// with small round corners.
FocusRingShape focusRingOf(id self) {
  constexpr double kPlainArc = 6;
  const base::DoubleRect bounds = ns::View(self).bounds();
  return {bounds, ns::Button(self).isBordered() ? bounds.height() : kPlainArc};
}

// The ring goes under the button's own drawing, so that a picture that
// fills a borderless button stays whole.
void drawRect(id self, SEL selector, objc::NSRect dirty) {
  if (hasKeyboardFocus(self)) runGuarded([&] { drawFocusRingInView(self, focusRingOf(self)); });
  objc::sendSuper<void, objc::NSRect>(self, objc::classNamed("NSButton"), selector, dirty);
}

ns::Button buttonOf(const PushButton& button) { return ns::Button(button.native()); }

}  // namespace

Class buttonClass() {
  static Class cls = objc::ClassBuilder("CRVButton", "NSButton")
                         .method("performKeyEquivalent:", &performKeyEquivalent)
                         .method("keyDown:", &keyDown)
                         .method("drawRect:", &drawRect)
                         .build();
  return cls;
}

objc::Ref makeButtonView(const base::IntRect& bounds) {
  objc::Ref view = makeNativeView(buttonClass(), bounds);
  // The class's own focus ring stands in for GNUstep's dotted frame.
  ns::Cell(ns::Control(view.get()).cell()).setFocusRingType(ns::FocusRingTypeNone);
  return view;
}

PushButton::PushButton(Window& window, const base::IntRect& bounds, const std::string& caption) : Control(window) {
  objc::Ref view = makeButtonView(bounds);
  const ns::Button button(view.get());
  button.setButtonType(ns::ButtonTypeMomentaryPushIn);
  button.setBezelStyle(ns::BezelStyleRounded);
  attachView(std::move(view), bounds);
  routeNativeAction();
  setCaption(caption);
}

std::string PushButton::Caption() const { return buttonOf(*this).title(); }

void PushButton::setCaption(const std::string& caption) {
  objc::AutoreleasePool pool;
  buttonOf(*this).setTitle(caption);
  applyImagePosition();
}

void PushButton::setDefault(bool isDefault) {
  default_ = isDefault;
  applyKeyEquivalent();
}

void PushButton::setCancel(bool isCancel) {
  cancel_ = isCancel;
  applyKeyEquivalent();
}

// The window offers every key to its views' key equivalents before the view
// with the focus sees it, so the buttons answer from a text field too.
void PushButton::applyKeyEquivalent() {
  objc::AutoreleasePool pool;
  const ns::Button button = buttonOf(*this);
  button.setKeyEquivalent(cancel_ ? "\x1b" : default_ ? "\r" : "");
  button.setKeyEquivalentModifierMask(0);
}

void PushButton::setImage(id nativeImage) {
  buttonOf(*this).setImage(nativeImage);
  applyImagePosition();
}

void PushButton::setImage(const Picture& picture) { setImage(picture.nativeImage().get()); }

id PushButton::Image() const { return buttonOf(*this).image(); }

void PushButton::applyImagePosition() {
  const ns::Button button = buttonOf(*this);
  const bool hasImage = button.image() != nil;
  button.setImagePosition(!hasImage ? ns::NoImage : button.title().empty() ? ns::ImageOnly : ns::ImageLeft);
}

bool PushButton::Bordered() const { return buttonOf(*this).isBordered(); }
void PushButton::setBordered(bool bordered) { buttonOf(*this).setBordered(bordered); }

void PushButton::Push() {
  if (!Enabled()) return;
  if (Action) Action();
}

void PushButton::nativeAction() { Push(); }

void PushButton::setEnabled(bool enabled) {
  buttonOf(*this).setEnabled(enabled);
  Control::setEnabled(enabled);
}

}  // namespace crv
