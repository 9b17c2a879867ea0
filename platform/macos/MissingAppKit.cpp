#include "macos/MissingAppKit.h"

#include "objc/ClassBuilder.h"
#include "objc/Runtime.h"

#include <unordered_set>

namespace macos {
namespace {

using objc::send;

id calibratedColor(double red, double green, double blue, double alpha) {
  return send<id, double, double, double, double>(objc::classObject("NSColor"),
                                                  "colorWithCalibratedRed:green:blue:alpha:", red, green, blue, alpha);
}

id linkColor(id, SEL) { return calibratedColor(0.0, 0.41, 0.85, 1.0); }
// A faint line that reads on light and dark backgrounds alike.
id separatorColor(id, SEL) { return calibratedColor(0.0, 0.0, 0.0, 0.1); }

// Images drawn as templates (masks tinted by their context).
std::unordered_set<id>& templateImages() {
  static std::unordered_set<id> images;
  return images;
}

IMP imageDealloc = nullptr;

void setTemplate(id self, SEL, BOOL isTemplate) {
  if (isTemplate) {
    templateImages().insert(self);
  } else {
    templateImages().erase(self);
  }
}

BOOL isTemplate(id self, SEL) { return templateImages().contains(self) ? YES : NO; }

void deallocForgettingTemplate(id self, SEL selector) {
  templateImages().erase(self);
  objc::functionCast<void (*)(id, SEL)>(imageDealloc)(self, selector);
}

void addClassMethodIfMissing(const char* className, const char* selector, id (*function)(id, SEL)) {
  Class meta = object_getClass(objc::classObject(className));
  if (meta != Nil && class_getInstanceMethod(meta, objc::sel(selector)) == nullptr) {
    class_addMethod(meta, objc::sel(selector), objc::functionCast<IMP>(function), "@@:");
  }
}

}  // namespace

void installMissingAppKit() {
  static bool installed = false;
  if (installed) return;
  installed = true;

  addClassMethodIfMissing("NSColor", "linkColor", linkColor);
  addClassMethodIfMissing("NSColor", "separatorColor", separatorColor);

  Class image = objc::classNamed("NSImage");
  if (image != Nil && class_getInstanceMethod(image, objc::sel("isTemplate")) == nullptr) {
    class_addMethod(image, objc::sel("setTemplate:"), objc::functionCast<IMP>(setTemplate), "v@:C");
    class_addMethod(image, objc::sel("isTemplate"), objc::functionCast<IMP>(isTemplate), "C@:");
    imageDealloc = objc::addOrReplaceMethod(image, "dealloc", deallocForgettingTemplate, "v@:");
    if (imageDealloc == nullptr) {
      imageDealloc = method_getImplementation(class_getInstanceMethod(class_getSuperclass(image), objc::sel("dealloc")));
    }
  }
}

}  // namespace macos
