#include "macos/LayerBackedViews.h"

#include "objc/ClassBuilder.h"
#include "objc/Geometry.h"
#include "objc/Ref.h"

#include <string>
#include <unordered_map>

namespace macos {
namespace {

using objc::send;

constexpr const char* kLayerBackedSuffix = "_LayerBacked";
constexpr unsigned long kCompositeSourceOver = 2;

// Layer-backed subclass -> the class it was made for.
std::unordered_map<Class, Class>& originalClasses() {
  static std::unordered_map<Class, Class> classes;
  return classes;
}

Class originalClassOf(id view) {
  const auto found = originalClasses().find(object_getClass(view));
  return found == originalClasses().end() ? Nil : found->second;
}

Class hiddenClass(id self, SEL) { return originalClassOf(self); }
unsigned char wantsLayer(id, SEL) { return YES; }
unsigned char noLayer(id, SEL) { return NO; }
void updateLayer(id, SEL) {}

double alphaOf(id view) { return send<double>(view, "alphaValue"); }

void setAlphaValue(id self, SEL selector, double alpha) {
  objc::sendSuper<void, double>(self, originalClassOf(self), selector, alpha);
  send<void, unsigned char>(self, "setNeedsDisplay:", YES);
}

// Where the view is see-through, what lies behind it must be drawn first.
unsigned char isOpaque(id self, SEL selector) {
  if (alphaOf(self) < 1) return NO;
  return objc::sendSuper<unsigned char>(self, originalClassOf(self), selector);
}

// The view's own drawing goes into an image the size of its bounds, which is
// then laid over what is behind at the view's alpha value.
void drawRect(id self, SEL selector, objc::NSRect dirty) {
  const double alpha = alphaOf(self);
  Class original = originalClassOf(self);
  if (alpha >= 1) {
    objc::sendSuper<void, objc::NSRect>(self, original, selector, dirty);
    return;
  }
  if (alpha <= 0) return;
  const auto bounds = send<objc::NSRect>(self, "bounds");
  if (bounds.size.width <= 0 || bounds.size.height <= 0) return;
  objc::AutoreleasePool pool;
  objc::Ref image = objc::Ref::adopt(
      send<id, objc::NSSize>(send(objc::classObject("NSImage"), "alloc"), "initWithSize:", bounds.size));
  send<void, unsigned char>(image.get(), "setFlipped:", send<unsigned char>(self, "isFlipped"));
  send<void>(image.get(), "lockFocus");
  id shift = send(objc::classObject("NSAffineTransform"), "transform");
  send<void, double, double>(shift, "translateXBy:yBy:", -bounds.origin.x, -bounds.origin.y);
  send<void>(shift, "concat");
  objc::sendSuper<void, objc::NSRect>(self, original, selector, bounds);
  send<void>(image.get(), "unlockFocus");
  send<void, objc::NSRect, objc::NSRect, unsigned long, double, unsigned char, id>(
      image.get(), "drawInRect:fromRect:operation:fraction:respectFlipped:hints:", bounds, objc::NSRect{},
      kCompositeSourceOver, alpha, YES, nil);
}

Class layerBackedClassFor(Class cls) {
  for (const auto& [subclass, original] : originalClasses()) {
    if (original == cls) return subclass;
  }
  const std::string name = std::string(class_getName(cls)) + kLayerBackedSuffix;
  const std::string rect = std::string("v@:") + objc::kNSRectEncoding;
  Class subclass = objc::ClassBuilder(name.c_str(), class_getName(cls))
                       .method("class", &hiddenClass, "#@:")
                       .method("wantsLayer", &wantsLayer, "C@:")
                       .method("setAlphaValue:", &setAlphaValue, "v@:d")
                       .method("isOpaque", &isOpaque, "C@:")
                       .method("drawRect:", &drawRect, rect.c_str())
                       .build();
  originalClasses().emplace(subclass, cls);
  return subclass;
}

void setWantsLayer(id self, SEL, unsigned char wants) {
  Class original = originalClassOf(self);
  if (wants && original == Nil) {
    object_setClass(self, layerBackedClassFor(object_getClass(self)));
  } else if (!wants && original != Nil) {
    object_setClass(self, original);
  } else {
    return;
  }
  send<void, unsigned char>(self, "setNeedsDisplay:", YES);
}

void addIfMissing(Class cls, const char* selector, IMP imp, const char* types) {
  if (class_getInstanceMethod(cls, objc::sel(selector)) == nullptr) class_addMethod(cls, objc::sel(selector), imp, types);
}

}  // namespace

void installLayerBackedViews() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Class view = objc::classNamed("NSView");
  if (view == Nil || class_getInstanceMethod(view, objc::sel("setWantsLayer:")) != nullptr) return;
  addIfMissing(view, "wantsLayer", objc::functionCast<IMP>(&noLayer), "C@:");
  addIfMissing(view, "setWantsLayer:", objc::functionCast<IMP>(&setWantsLayer), "v@:C");
  addIfMissing(view, "updateLayer", objc::functionCast<IMP>(&updateLayer), "v@:");
}

}  // namespace macos
