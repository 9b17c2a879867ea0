#include "TKWallpaperConcealer.h"

#include "ConcealerPolicy.h"
#include "MainLoopTimer.h"
#include "tkNotificationCenter.h"

#include "bridge/NSObjectToCorvaneMap.h"
#include "corvane/Exceptions.h"
#include "corvane/Timer.h"
#include "corvane/Window.h"
#include "kit/ErrorMessageBox.h"
#include "kit/LaunchSetup.h"
#include "kit/WindowUtilities.h"
#include "objc/ClassBuilder.h"
#include "objc/Geometry.h"
#include "objc/Ref.h"
#include "objc/Strings.h"

#include <vector>

namespace services {

namespace {

constexpr const char* kSwitchKey = "Pelkit.gui.disableWallPaperTintingForActiveWindow";
constexpr const char* kObserverClass = "TKWallpaperConcealerObserver";
// The box goes below the effect view. GNUstep's window-ordering enumeration
// (an int) numbers "below" 1, where Cocoa's numbers it -1; -1 here would put
// the box over the title bar.
constexpr int kOrderedBelow = 1;

struct Shared {
  objc::Ref toolbarLight, toolbarDark, windowDark, windowLight;
  bridge::NSObjectToCorvaneMap<TKWallpaperConcealer> forwardingMap;
  objc::Ref observer;
  bool concealmentActive = false;
  bool configured = false;
  bool missingTitlebarLogged = false;
  std::vector<std::weak_ptr<TKWallpaperConcealer>> open;  // in the order they opened
};

Shared& shared() {
  static Shared state;
  return state;
}

id defaults() { return objc::send(objc::classNamed("NSUserDefaults"), "standardUserDefaults"); }

bool boolDefault(const char* key) {
  return objc::send<signed char>(defaults(), "boolForKey:", objc::nsString(key)) != 0;
}

objc::Ref grey(double level) {
  return objc::Ref::retain(objc::send(objc::classNamed("NSColor"), "colorWithCalibratedRed:green:blue:alpha:", level,
                                      level, level, 1.0));
}

void receivedMessage(id self, SEL selector, id notification) {
  try {
    TKWallpaperConcealer::NSNotificationObserverReceivedMessage(objc::handleOf(self),
                                                                reinterpret_cast<objc::Handle>(selector),
                                                                objc::handleOf(notification));
  } catch (...) {
    reportUnhandled(std::current_exception());
  }
}

void configureOnce() {
  Shared& s = shared();
  if (s.configured) return;
  objc::AutoreleasePool pool;
  if (Pelkit::operatingSystemisAtLeastBigSur) {
    s.toolbarLight = grey(kToolbarGreyLight);
    s.toolbarDark = grey(kToolbarGreyDark);
    s.windowDark = grey(kWindowGreyDark);
    s.windowLight = grey(kWindowGreyLight);
  }
  s.configured = true;
  std::string error;
  try {
    Class cls = objc::ClassBuilder(kObserverClass, "NSObject").method("receivedMessage:", &receivedMessage).build();
    if (!class_respondsToSelector(cls, objc::sel("receivedMessage:"))) {
      error = std::string("Failed to add the method \"receivedMessage:\" to the class \"") + kObserverClass + "\"";
    } else {
      s.observer = objc::Ref::adopt(objc::send(objc::send(cls, "alloc"), "init"));
      id center = objc::send(objc::classNamed("NSNotificationCenter"), "defaultCenter");
      for (const char* name : {"NSWindowDidBecomeMainNotification", "NSWindowDidResignMainNotification",
                               "NSWindowDidBecomeKeyNotification", "NSWindowDidResignKeyNotification"}) {
        objc::send<void>(center, "addObserver:selector:name:object:", s.observer.get(), objc::sel("receivedMessage:"),
                         objc::nsString(name), static_cast<id>(nil));
      }
    }
  } catch (const std::exception&) {
    error = std::string("Failed to create the class \"") + kObserverClass + "\"";
  }
  if (!error.empty()) Pelkit::msgBoxError("Unable to handle window activations", error, "TKWallpaperConcealer.Constructor");
  s.concealmentActive = boolDefault(kSwitchKey);
}

}  // namespace

TKWallpaperConcealer::TKWallpaperConcealer(crv::Window& window) : crv::NonVisualControl(window) { configureOnce(); }

TKWallpaperConcealer::~TKWallpaperConcealer() {
  if (mToolbarBackgroundView != 0) {
    objc::send<void>(objc::objectOf(mToolbarBackgroundView), "removeFromSuperviewWithoutNeedingDisplay");
    mToolbarBackgroundView = 0;
  }
  tkNotificationCenter::stopListening(this);
}

std::shared_ptr<TKWallpaperConcealer> TKWallpaperConcealer::place(crv::Window& window) {
  auto concealer = window.add<TKWallpaperConcealer>();
  tkNotificationCenter::listen(concealer, {"app.appearanceChanged"});
  concealer->Open();
  return concealer;
}

id TKWallpaperConcealer::nativeWindow() const {
  const crv::Window* window = parentWindow();
  if (window == nullptr) throw crv::NilObjectException("TKWallpaperConcealer has no window");
  return window->native();
}

void TKWallpaperConcealer::Event_Open() {
  auto self = std::static_pointer_cast<TKWallpaperConcealer>(shared_from_this());
  // A concealer that a window's layout placed without place() hears the bus
  // too; listening again keeps one entry.
  tkNotificationCenter::listen(self, {"app.appearanceChanged"});
  shared().forwardingMap.registerObject(objc::handleOf(nativeWindow()), self);
  shared().open.push_back(self);
}

void TKWallpaperConcealer::Event_Close() {
  shared().forwardingMap.unregister(objc::handleOf(nativeWindow()));
  std::erase_if(shared().open, [this](const auto& weak) {
    auto live = weak.lock();
    return !live || live.get() == this;
  });
}

void TKWallpaperConcealer::notificationReceived(const std::string& name, const Variant&, const Variant&) {
  if (name == "app.appearanceChanged") update();
}

void TKWallpaperConcealer::updateInABit() {
  if (!Pelkit::operatingSystemisAtLeastBigSur) return;
  std::weak_ptr<crv::Control> weakSelf = weak_from_this();
  crv::CallLater(1, [weakSelf] {
    if (auto self = weakSelf.lock()) std::static_pointer_cast<TKWallpaperConcealer>(self)->update();
  });
}

void TKWallpaperConcealer::update() {
  if (!Pelkit::operatingSystemisAtLeastBigSur || disable) return;
  id window = nativeWindow();
  if (!objc::isKindOf(window, "NSWindow")) return;
  objc::AutoreleasePool pool;
  ConcealerInputs inputs;
  inputs.concealmentActive = shared().concealmentActive;
  if (inputs.concealmentActive) inputs.reduceDesktopTinting = boolDefault("AppleReduceDesktopTinting");
  if (inputs.concealmentActive && !inputs.reduceDesktopTinting) {
    inputs.isMainWindow = objc::send<signed char>(window, "isMainWindow") != 0;
  }
  inputs.forceForThisWindow = mForceWallpaperConcealment;
  blockWallpaperTinting = blocksWallpaperTinting(inputs);
  if (mToolbarBackgroundView == 0) toolbarBackground(true);

  SEL appearanceSelector = Pelkit::appearanceFunctionSelector != nullptr ? Pelkit::appearanceFunctionSelector
                                                                         : objc::sel("appearance");
  id appearance = objc::respondsTo(window, sel_getName(appearanceSelector))
                      ? objc::send(window, "performSelector:", appearanceSelector)
                      : nil;
  const bool dark = objc::toString(objc::send(appearance, "name")).find("Dark") != std::string::npos;
  Shared& s = shared();
  id background = blockWallpaperTinting ? (dark ? s.windowDark.get() : s.windowLight.get()) : nil;
  objc::send<void>(window, "setBackgroundColor:", background);
  preferredToolbarNSColor =
      blockWallpaperTinting ? (dark ? s.toolbarDark.handle() : s.toolbarLight.handle()) : 0;
  if (mToolbarBackgroundView != 0 && !mOverrideColor) {
    id box = objc::objectOf(mToolbarBackgroundView);
    const bool hidden = objc::send<signed char>(box, "isHidden") != 0;
    if (hidden == blockWallpaperTinting) {
      objc::send<void>(box, "setHidden:", static_cast<signed char>(blockWallpaperTinting ? 0 : 1));
    }
    if (blockWallpaperTinting) objc::send<void>(box, "setFillColor:", objc::objectOf(preferredToolbarNSColor));
  }
  if (updated) updated();
}

objc::Handle TKWallpaperConcealer::toolbarBackground(bool create) {
  if (mToolbarBackgroundView != 0) return mToolbarBackgroundView;
  id window = nativeWindow();
  if (!objc::isKindOf(window, "NSWindow")) return 0;
  if (!create || !Pelkit::operatingSystemisAtLeastBigSur) return 0;
  if (objc::respondsTo(window, "titlebarAppearsTransparent") &&
      objc::send<signed char>(window, "titlebarAppearsTransparent") != 0) {
    return 0;
  }
  Class effectClass = objc::classNamed("NSVisualEffectView");
  Class containerClass = objc::classNamed("NSTitlebarContainerView");
  Class titlebarClass = objc::classNamed("NSTitlebarView");
  auto isKind = [](id view, Class cls) {
    return cls != Nil && objc::send<signed char>(view, "isKindOfClass:", cls) != 0;
  };
  id list = objc::send(objc::send(objc::send(window, "contentView"), "superview"), "subviews");
  id found = nil;
  for (int depth = 0; depth < 3; ++depth) {
    const unsigned long count = objc::send<unsigned long>(list, "count");
    for (unsigned long i = 0; i < count; ++i) {
      id view = objc::send(list, "objectAtIndex:", i);
      if (depth > 0 && isKind(view, effectClass)) {
        found = view;
        continue;
      }
      if (isKind(view, containerClass) || isKind(view, titlebarClass)) {
        list = objc::send(view, "subviews");
        break;
      }
    }
  }
  if (found == nil) {
    // GNUstep draws no title-bar views of this kind: say so once per run.
    if (!shared().missingTitlebarLogged) {
      shared().missingTitlebarLogged = true;
      systemLog("TKWallpaperConcealer.toolbarBackground Unable to find the NSVisualEffectView used by the Toolbar "
                "on window \"" + parentWindow()->Title() + "\".");
    }
    return 0;
  }
  id box = objc::send(objc::send(objc::classNamed("NSBox"), "alloc"), "initWithFrame:",
                      objc::send<objc::NSRect>(found, "frame"));
  mToolbarBackgroundView = objc::handleOf(box);
  objc::send<void>(objc::send(found, "superview"), "addSubview:positioned:relativeTo:", box, kOrderedBelow, found);
  objc::send<void>(box, "setAutoresizingMask:", 26UL);
  objc::send<void>(box, "setBoxType:", 4UL);
  objc::send<void>(box, "setBorderWidth:", 0.0);
  objc::send(box, "autorelease");
  return mToolbarBackgroundView;
}

objc::Handle TKWallpaperConcealer::toolbarBackgroundNSColor() const {
  return mToolbarBackgroundView != 0 ? objc::handleOf(objc::send(objc::objectOf(mToolbarBackgroundView), "fillColor"))
                                     : 0;
}

void TKWallpaperConcealer::setToolbarBackgroundNSColor(objc::Handle color) {
  if (color != 0) {
    if (mToolbarBackgroundView == 0) toolbarBackground(true);
    if (mToolbarBackgroundView == 0) return;
    mOverrideColor = true;
    id box = objc::objectOf(mToolbarBackgroundView);
    objc::send<void>(box, "setFillColor:", objc::objectOf(color));
    objc::send<void>(box, "setHidden:", static_cast<signed char>(0));
    if (updated) updated();
    return;
  }
  if (mToolbarBackgroundView == 0) return;
  mOverrideColor = false;
  id box = objc::objectOf(mToolbarBackgroundView);
  objc::send<void>(box, "setFillColor:", static_cast<id>(nil));
  objc::send<void>(box, "setHidden:", static_cast<signed char>(1));
  update();
  if (updated) updated();
}

void TKWallpaperConcealer::setForceForThisWindow(bool force) {
  if (force == mForceWallpaperConcealment) return;
  mForceWallpaperConcealment = force;
  Pelkit::NSViewInvalidate(objc::send(nativeWindow(), "contentView"));
}

bool TKWallpaperConcealer::concealmentActive() { return shared().concealmentActive; }

void TKWallpaperConcealer::setConcealmentActive(bool active) {
  Shared& s = shared();
  if (active == s.concealmentActive) return;
  s.concealmentActive = active;
  objc::AutoreleasePool pool;
  objc::send<void>(defaults(), "setBool:forKey:", static_cast<signed char>(active ? 1 : 0), objc::nsString(kSwitchKey));
  const auto open = s.open;
  for (const auto& weak : open) {
    if (auto concealer = weak.lock()) concealer->update();
  }
}

void TKWallpaperConcealer::NSNotificationObserverReceivedMessage(objc::Handle, objc::Handle, objc::Handle notification) {
  id window = objc::send(objc::objectOf(notification), "object");
  if (auto concealer = shared().forwardingMap.lookup(objc::handleOf(window)).lock()) concealer->update();
}

}  // namespace services
