#include "macos/MissingAppKit.h"

#include "macos/AlternateMenuItems.h"
#include "macos/LayerBackedViews.h"
#include "macos/MenuTrackingHook.h"
#include "macos/ScrollerStylePreference.h"
#include "macos/WindowDeallocation.h"

#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/ExceptionGuard.h"
#include "objc/Ref.h"
#include "objc/ns/Alert.h"
#include "objc/ns/Process.h"
#include "objc/ns/Control.h"
#include "objc/Runtime.h"
#include "objc/ns/Color.h"
#include "objc/ns/Application.h"
#include "objc/ns/Resources.h"
#include "objc/ns/TextStyle.h"
#include "objc/ns/Window.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace macos {
namespace {


id linkColor(id, SEL) { return ns::Color::calibratedRGB({0.0, 0.41, 0.85, 1.0}).get(); }
// A faint line that reads on light and dark backgrounds alike.
id separatorColor(id, SEL) { return ns::Color::calibratedRGB({0.0, 0.0, 0.0, 0.1}).get(); }
// The grey behind pages, which release notes strike their rules with.
id underPageBackgroundColor(id, SEL) { return ns::Color::calibratedWhite(0.6, 1.0).get(); }
// GNUstep's system font comes in a regular and a bold face only: weights
// from semibold up take the bold one.
id systemFontOfSizeWeight(id, SEL, double size, double weight) {
  constexpr double kSemiboldWeight = 0.3;  // NSFontWeightSemibold
  return weight >= kSemiboldWeight ? ns::Font::boldSystem(size).get() : ns::Font::system(size).get();
}
// The home platform's selection colour, a blue; GNUstep's default theme
// answers black, which shows nothing over black (the notch's pressed tint).
id alternateSelectedControlColor(id, SEL) { return ns::Color::calibratedRGB({0.0, 0.39, 0.88, 1.0}).get(); }
// The selection of a window that is not the active one. GNUstep's default
// theme answers its control background's grey, so a chosen item looked like
// the others; the home platform's grey lies a sixth below its white control
// background, and this one as far below GNUstep's (two thirds white).
id secondarySelectedControlColor(id, SEL) { return ns::Color::calibratedWhite(0.5, 1.0).get(); }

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
  const ns::String path = ns::Window(self).representedFilename();
  if (!path || !path.isAbsolutePath()) return nil;
  return ns::URL::fileURL(path.text()).get();
}

void setRepresentedURL(id self, SEL, id url) {
  const ns::URL file(url);
  ns::Window(self).setRepresentedFilename(ns::String::make(file && file.isFileURL() ? file.path() : ""));
}

// GNUstep's switch starts disabled (it keeps a flag of its own that nothing
// sets); on the home platform a new switch is enabled.
id switchInitWithFrame(id self, SEL selector, objc::NSRect frame) {
  id made = objc::sendSuper<id>(self, class_getSuperclass(objc::classNamed("NSSwitch")), selector, frame);
  ns::Control(made).setEnabled(true);
  return made;
}

void enableNewSwitches() {
  Class cls = objc::classNamed("NSSwitch");
  if (cls == Nil) return;
  const SEL init = objc::sel("initWithFrame:");
  if (class_getInstanceMethod(cls, init) != class_getInstanceMethod(class_getSuperclass(cls), init)) return;
  objc::addOrReplaceMethod(cls, "initWithFrame:", &switchInitWithFrame);
}

// A window's own appearance, as the home platform keeps it: what it was
// given (nil: the application's), and what it shows (its own, else the
// application's, else the current one).
// Never destroyed, as windows still go at exit (see WindowDeallocation).
std::unordered_map<id, objc::Ref>& windowAppearances() {
  static auto* appearances = new std::unordered_map<id, objc::Ref>();
  return *appearances;
}

id windowAppearance(id self, SEL) {
  const auto found = windowAppearances().find(self);
  return found == windowAppearances().end() ? nil : found->second.get();
}

void setWindowAppearance(id self, SEL, id appearance) {
  if (appearance == nil) {
    windowAppearances().erase(self);
  } else {
    windowAppearances()[self] = objc::Ref::retain(appearance);
  }
}

id effectiveWindowAppearance(id self, SEL selector) {
  if (id own = windowAppearance(self, selector)) return own;
  const ns::Application app = ns::Application::shared();
  if (app && app.respondsTo("appearance")) {
    if (id shared = app.appearance()) return shared;
  }
  return ns::Appearance::current().get();
}

void forgetWindowAppearance(id window) { windowAppearances().erase(window); }

IMP originalShowHelp = nullptr;

// The help GNUstep's showHelp: opens: the bundle's resource named by
// "GSHelpContentsFile", else one named after the process, as .rtfd or .rtf.
bool bundleHasHelpFile() {
  const ns::Bundle bundle = ns::Bundle::main();
  id named = bundle.objectForInfoDictionaryKey("GSHelpContentsFile");
  const std::string name = named != nil ? ns::String(named).text() : ns::ProcessInfo::current().processName();
  if (name.find('.') != std::string::npos) return !bundle.pathForResource(name, "").empty();
  return !bundle.pathForResource(name, "rtfd").empty() || !bundle.pathForResource(name, "rtf").empty();
}

std::string applicationName() {
  for (const char* key : {"CFBundleName", "ApplicationName"}) {
    if (id name = ns::Bundle::main().objectForInfoDictionaryKey(key)) return ns::String(name).text();
  }
  return ns::ProcessInfo::current().processName();
}

// Without a help file GNUstep's showHelp: only rings the bell, which most
// desktops keep silent, so the Help item seemed to do nothing: the user is
// told that there is no help, as the home platform does.
void showHelpOrSayWhyNot(id self, SEL selector, id sender) {
  objc::runGuarded("application help: showing the help or why there is none", [&] {
    objc::guarded([&] {
      objc::AutoreleasePool pool;
      if (bundleHasHelpFile()) {
        if (originalShowHelp == nullptr) return;
        objc::functionCast<void (*)(id, SEL, id)>(originalShowHelp)(self, selector, sender);
        return;
      }
      const objc::Ref owned = ns::Alert::make();
      const ns::Alert alert(owned.get());
      alert.setMessageText(std::string(kNoHelpMessage) + applicationName() + ".");
      alert.addButton("OK");
      alert.runModal();
    });
  });
}

template <typename Fn>
void addClassMethodIfMissing(const char* className, const char* selector, Fn* function) {
  if (id cls = objc::classObject(className)) objc::addMethodIfMissing(object_getClass(cls), selector, function);
}

}  // namespace

void installMissingAppKit() {
  static bool installed = false;
  if (installed) return;
  installed = true;

  installAlternateMenuItems();
  installMenuTracking();
  originalShowHelp = objc::addOrReplaceMethod(objc::classNamed("NSApplication"), "showHelp:", &showHelpOrSayWhyNot);
  installScrollerStylePreference();
  installLayerBackedViews();
  enableNewSwitches();
  addClassMethodIfMissing("NSColor", "linkColor", linkColor);
  addClassMethodIfMissing("NSColor", "separatorColor", separatorColor);
  addClassMethodIfMissing("NSColor", "underPageBackgroundColor", underPageBackgroundColor);
  addClassMethodIfMissing("NSFont", "systemFontOfSize:weight:", systemFontOfSizeWeight);
  objc::addOrReplaceMethod(object_getClass(objc::classObject("NSColor")), "alternateSelectedControlColor",
                           &alternateSelectedControlColor);
  objc::addOrReplaceMethod(object_getClass(objc::classObject("NSColor")), "secondarySelectedControlColor",
                           &secondarySelectedControlColor);

  Class window = objc::classNamed("NSWindow");
  if (objc::addMethodIfMissing(window, "representedURL", &representedURL)) {
    objc::addMethodIfMissing(window, "setRepresentedURL:", &setRepresentedURL);
  }
  if (objc::classObject("NSAppearance") != nil && objc::addMethodIfMissing(window, "appearance", &windowAppearance)) {
    objc::addMethodIfMissing(window, "setAppearance:", &setWindowAppearance);
    objc::addMethodIfMissing(window, "effectiveAppearance", &effectiveWindowAppearance);
    forgetWindowsWhenDeallocated(&forgetWindowAppearance);
  }

  Class image = objc::classNamed("NSImage");
  if (objc::addMethodIfMissing(image, "isTemplate", &isTemplate)) {
    objc::addMethodIfMissing(image, "setTemplate:", &setTemplate);
    imageDealloc = objc::addOrReplaceMethod(image, "dealloc", &deallocForgettingTemplate);
    if (imageDealloc == nullptr) {
      imageDealloc = method_getImplementation(class_getInstanceMethod(class_getSuperclass(image), objc::sel("dealloc")));
    }
  }
}

}  // namespace macos
