#include "PushButton.h"

#include "NativeControlViews.h"
#include "Picture.h"
#include "TopLevelGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/ns/Button.h"

namespace crv {
namespace {

// A hidden button (or one in a hidden view) answers no key.
BOOL performKeyEquivalent(id self, SEL selector, id event) {
  if (ns::View(self).isHiddenOrHasHiddenAncestor()) return NO;
  return objc::sendSuper<BOOL, id>(self, objc::classNamed("NSButton"), selector, event);
}

ns::Button buttonOf(const PushButton& button) { return ns::Button(button.native()); }

}  // namespace

Class buttonClass() {
  static Class cls =
      objc::ClassBuilder("CRVButton", "NSButton").method("performKeyEquivalent:", &performKeyEquivalent).build();
  return cls;
}

PushButton::PushButton(Window& window, const base::IntRect& bounds, const std::string& caption) : Control(window) {
  objc::Ref view = makeNativeView(buttonClass(), bounds);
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
