/*
 * Gives NSView a layer flag by swapping a view's class. setWantsLayer: moves the view between its
 * class and a subclass built once per class and recorded in originalClasses(). That subclass
 * reports the original class, wants a layer, redraws on alpha changes, and draws through an image
 * at the view's alpha. Each override reaches the original implementation through sendSuper with
 * the class found in that map, so every built subclass must be entered there.
 */
#include "macos/LayerBackedViews.h"

#include "objc/ClassBuilder.h"
#include "objc/NativeGeometry.h"
#include "objc/Ref.h"
#include "objc/ns/AffineTransform.h"
#include "objc/ns/Resources.h"
#include "objc/ns/View.h"

#include <string>
#include <unordered_map>

namespace macos {
namespace {

constexpr const char* kLayerBackedSuffix = "_LayerBacked";

// Layer-backed subclass -> the class it was made for.
std::unordered_map<Class, Class>& originalClasses() {
  static std::unordered_map<Class, Class> classes;
  return classes;
}

Class originalClassOf(id view) {
  const auto found = originalClasses().find(object_getClass(view));
  return found == originalClasses().end() ? Nil : found->second;
}

// Answers -class with the class the view had before the swap, so callers do not see the subclass.
Class hiddenClass(id self, SEL) { return originalClassOf(self); }
objc::BOOL wantsLayer(id, SEL) { return YES; }
objc::BOOL noLayer(id, SEL) { return NO; }
void updateLayer(id, SEL) {}

void setAlphaValue(id self, SEL selector, double alpha) {
  // Runs the original class's setter, then asks for a redraw so that the new alpha is seen.
  objc::sendSuper<void>(self, originalClassOf(self), selector, alpha);
  ns::View(self).setNeedsDisplay(true);
}

// Where the view is see-through, what lies behind it must be drawn first.
objc::BOOL isOpaque(id self, SEL selector) {
  if (ns::View(self).alphaValue() < 1) return NO;
  return objc::sendSuper<objc::BOOL>(self, originalClassOf(self), selector);
}

// The view's own drawing goes into a picture the size of its bounds, which
// is then laid over what is behind at the view's alpha value.
void drawRect(id self, SEL selector, objc::NSRect dirty) {
  const ns::View view(self);
  const double alpha = view.alphaValue();
  Class original = originalClassOf(self);
  if (alpha >= 1) {
    objc::sendSuper<void>(self, original, selector, dirty);
    return;
  }
  const base::DoubleRect bounds = view.bounds();
  // Fully transparent or zero-sized: nothing of the view itself is drawn.
  if (alpha <= 0 || bounds.isEmpty()) return;
  objc::AutoreleasePool pool;
  const objc::Ref owned = ns::Image::make(bounds.size);
  const ns::Image picture(owned.get());
  picture.setFlipped(view.isFlipped());
  picture.lockFocus();
  // The picture starts at the bounds' origin, so drawing is shifted back by it: bounds at (10, 20)
  // put their point (10, 20) at the picture's (0, 0).
  const ns::AffineTransform shift = ns::AffineTransform::identity();
  shift.translate(-bounds.x(), -bounds.y());
  shift.concat();
  // The whole bounds are drawn rather than `dirty`, as the whole picture is laid over what is
  // behind.
  objc::sendSuper<void>(self, original, selector, objc::toNative(bounds));
  picture.unlockFocus();
  picture.drawOver(bounds, alpha);
}

Class layerBackedClassFor(Class cls) {
  // Reuses the subclass already built for `cls`, so each class gets one, named as in
  // NSButton_LayerBacked.
  for (const auto& [subclass, original] : originalClasses()) {
    if (original == cls) return subclass;
  }
  const std::string name = std::string(class_getName(cls)) + kLayerBackedSuffix;
  Class subclass = objc::ClassBuilder(name.c_str(), class_getName(cls))
                       .method("class", &hiddenClass)
                       .method("wantsLayer", &wantsLayer)
                       .method("setAlphaValue:", &setAlphaValue)
                       .method("isOpaque", &isOpaque)
                       .method("drawRect:", &drawRect)
                       .build();
  originalClasses().emplace(subclass, cls);
  return subclass;
}

void setWantsLayer(id self, SEL, objc::BOOL wants) {
  Class original = originalClassOf(self);
  // Only a change switches the class and redraws; asking for what the view already has does
  // nothing.
  if (wants && original == Nil) {
    object_setClass(self, layerBackedClassFor(object_getClass(self)));
  } else if (!wants && original != Nil) {
    object_setClass(self, original);
  } else {
    return;
  }
  ns::View(self).setNeedsDisplay(true);
}

}  // namespace

void installLayerBackedViews() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Class view = objc::classNamed("NSView");
  // Where NSView already has setWantsLayer:, nothing is added.
  if (view == Nil || class_getInstanceMethod(view, objc::sel("setWantsLayer:")) != nullptr) return;
  objc::addOrReplaceMethod(view, "wantsLayer", &noLayer);
  objc::addOrReplaceMethod(view, "setWantsLayer:", &setWantsLayer);
  objc::addOrReplaceMethod(view, "updateLayer", &updateLayer);
}

}  // namespace macos
