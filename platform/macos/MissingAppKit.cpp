#include "macos/MissingAppKit.h"

#include "macos/AlternateMenuItems.h"
#include "macos/LayerBackedViews.h"
#include "macos/ScrollerStylePreference.h"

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

// A window's represented URL, kept as GNUstep's represented file name: the
// program only ever represents files. GNUstep names a fresh window's file
// "Window", so only an absolute path counts as a represented file.
id representedURL(id self, SEL) {
  id path = send(self, "representedFilename");
  if (path == nil || send<BOOL>(path, "isAbsolutePath") == NO) return nil;
  return send<id, id>(objc::classObject("NSURL"), "fileURLWithPath:", path);
}

void setRepresentedURL(id self, SEL, id url) {
  id path = url != nil && send<BOOL>(url, "isFileURL") ? send(url, "path") : nil;
  if (path == nil) path = send(objc::classObject("NSString"), "string");
  send<void, id>(self, "setRepresentedFilename:", path);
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

  installAlternateMenuItems();
  installScrollerStylePreference();
  installLayerBackedViews();
  addClassMethodIfMissing("NSColor", "linkColor", linkColor);
  addClassMethodIfMissing("NSColor", "separatorColor", separatorColor);

  Class window = objc::classNamed("NSWindow");
  if (window != Nil && class_getInstanceMethod(window, objc::sel("representedURL")) == nullptr) {
    class_addMethod(window, objc::sel("representedURL"), objc::functionCast<IMP>(representedURL), "@@:");
    class_addMethod(window, objc::sel("setRepresentedURL:"), objc::functionCast<IMP>(setRepresentedURL), "v@:@");
  }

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
