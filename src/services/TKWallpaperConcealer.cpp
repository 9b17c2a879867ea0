/*
 * Gives windows a flat grey background, and a grey box behind the title bar's visual effect view,
 * when the shared switch and the tinting policy call for it. One process-wide state holds four
 * grey colours, an Objective-C observer of window main and key changes, a map from native windows
 * to concealers, and the list of open concealers. configureOnce builds that state when the first
 * concealer is constructed, and Event_Open registers the concealer in the map and the list. Window
 * notifications, the "app.appearanceChanged" bus message and the switch setter all lead to update,
 * which works out the greys and applies them.
 */
#include "TKWallpaperConcealer.h"

#include "ConcealerPolicy.h"
#include "MainLoopTimer.h"
#include "tkNotificationCenter.h"

#include "base/Result.h"
#include "bridge/NSObjectToCorvaneMap.h"
#include "corvane/Exceptions.h"
#include "corvane/Timer.h"
#include "corvane/WindowObject.h"
#include "kit/ErrorMessageBox.h"
#include "kit/LaunchSetup.h"
#include "kit/WindowUtilities.h"
#include "objc/ClassBuilder.h"
#include "objc/NativeGeometry.h"
#include "objc/Ref.h"
#include "objc/ns/Application.h"
#include "objc/ns/Box.h"
#include "objc/ns/Color.h"
#include "objc/ns/NotificationCenter.h"
#include "objc/ns/UserDefaults.h"
#include "objc/ns/Window.h"

#include <vector>

namespace services {

namespace {

// The user-defaults key under which the shared switch is kept.
constexpr const char* kSwitchKey = "Pelkit.gui.disableWallPaperTintingForActiveWindow";
constexpr const char* kObserverClass = "TKWallpaperConcealerObserver";

struct ConcealerShared {
  objc::Ref toolbarLight, toolbarDark, windowDark, windowLight;
  bridge::NSObjectToCorvaneMap<TKWallpaperConcealer> forwardingMap;
  objc::Ref observer;
  bool concealmentActive = false;
  bool configured = false;
  bool missingTitlebarLogged = false;
  // Held weakly so the list keeps no concealer alive; Event_Close removes the closing one along
  // with any expired entries.
  std::vector<std::weak_ptr<TKWallpaperConcealer>> open;  // in the order they opened
};

ConcealerShared& concealerShared() {
  static ConcealerShared state;
  return state;
}

bool boolDefault(const char* key) { return ns::UserDefaults::standard().boolForKey(key); }

// Opaque, with equal red, green and blue; the Ref keeps its own retain, so the colour outlives the
// pool in configureOnce.
objc::Ref grey(double level) { return objc::Ref::retain(ns::Color::calibratedRGB({level, level, level, 1.0}).get()); }

// The shared colour of one of the concealment's grey levels.
id colourOfGrey(double level) {
  // Compares the level against the four policy constants exactly, so the level must be one of
  // them.
  ConcealerShared& s = concealerShared();
  if (level == kWindowGreyDark) return s.windowDark.get();
  if (level == kWindowGreyLight) return s.windowLight.get();
  if (level == kToolbarGreyDark) return s.toolbarDark.get();
  if (level == kToolbarGreyLight) return s.toolbarLight.get();
  // Any other level gives nil. Before Big Sur the four colours are never made.
  return nil;
}

// The observer's Objective-C method: it forwards the raw handles, and no exception leaves the
// callback, since each one goes to reportUnhandled.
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
  ConcealerShared& s = concealerShared();
  // configured is set before the class is built, so a failure is reported once and never retried.
  if (s.configured) return;
  objc::AutoreleasePool pool;
  if (Pelkit::operatingSystemisAtLeastBigSur()) {
    s.toolbarLight = grey(kToolbarGreyLight);
    s.toolbarDark = grey(kToolbarGreyDark);
    s.windowDark = grey(kWindowGreyDark);
    s.windowLight = grey(kWindowGreyLight);
  }
  s.configured = true;
  std::string error;
  try {
    objc::ClassBuilder(kObserverClass, "NSObject").method("receivedMessage:", &receivedMessage).build();
    s.observer = objc::Ref::adopt(objc::allocInit(kObserverClass));
    const ns::NotificationCenter center = ns::NotificationCenter::defaultCenter();
    for (const char* name : {"NSWindowDidBecomeMainNotification", "NSWindowDidResignMainNotification",
                             "NSWindowDidBecomeKeyNotification", "NSWindowDidResignKeyNotification"}) {
      // A nil object means main and key changes from every window reach the one observer, which
      // finds the window's concealer through forwardingMap.
      center.addObserver(s.observer.get(), objc::sel("receivedMessage:"), name, nil);
    }
  } catch (const std::exception& failure) {
    // The exception's text becomes the cause inside a message naming the class.
    error = base::Error(std::string("Failed to create the class \"") + kObserverClass + "\"", base::Error(failure.what()))
                .text();
  }
  if (!error.empty()) Pelkit::msgBoxError("Unable to handle window activations", error, "TKWallpaperConcealer.Constructor");
  // The switch is read even when the observer could not be set up.
  s.concealmentActive = boolDefault(kSwitchKey);
}

}  // namespace

// Every construction calls configureOnce, and only the first one does any work.
TKWallpaperConcealer::TKWallpaperConcealer(crv::Window& window) : crv::NonVisualControl(window) { configureOnce(); }

TKWallpaperConcealer::~TKWallpaperConcealer() {
  // Takes the box out of the title bar as the concealer goes.
  if (mToolbarBackgroundView) ns::View(mToolbarBackgroundView.get()).removeFromSuperviewWithoutNeedingDisplay();
  tkNotificationCenter::stopListening(this);
}

std::shared_ptr<TKWallpaperConcealer> TKWallpaperConcealer::place(crv::Window& window) {
  auto concealer = window.add<TKWallpaperConcealer>();
  // Listens before opening; Event_Open listens again, and the bus keeps a single entry.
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
  // Keyed by the native window's handle, so a window notification can find its concealer.
  concealerShared().forwardingMap.registerObject(objc::handleOf(nativeWindow()), self);
  concealerShared().open.push_back(self);
}

void TKWallpaperConcealer::Event_Close() {
  concealerShared().forwardingMap.unregister(objc::handleOf(nativeWindow()));
  // Also prunes entries whose concealer has already gone.
  std::erase_if(concealerShared().open, [this](const auto& weak) {
    auto live = weak.lock();
    return !live || live.get() == this;
  });
}

void TKWallpaperConcealer::notificationReceived(const std::string& name, const Variant&, const Variant&) {
  if (name == "app.appearanceChanged") update();
}

void TKWallpaperConcealer::updateInABit() {
  if (!Pelkit::operatingSystemisAtLeastBigSur()) return;
  std::weak_ptr<crv::Control> weakSelf = weak_from_this();
  // Deferred through a weak reference, so a concealer destroyed in the meantime is skipped.
  crv::CallLater(1, [weakSelf] {
    if (auto self = weakSelf.lock()) std::static_pointer_cast<TKWallpaperConcealer>(self)->update();
  });
}

void TKWallpaperConcealer::update() {
  // When the policy says the concealer does not act, nothing is touched, not even the box.
  if (!concealerActs(Pelkit::operatingSystemisAtLeastBigSur(), disable)) return;
  const ns::Window window(nativeWindow());
  if (!window.isKindOf("NSWindow")) return;
  objc::AutoreleasePool pool;
  ConcealerFacts facts;
  facts.concealmentActive = concealerShared().concealmentActive;
  facts.forceForThisWindow = mForceWallpaperConcealment;
  // Given as functions, so these facts are read only if the policy asks for them.
  facts.reduceDesktopTinting = [] { return boolDefault("AppleReduceDesktopTinting"); };
  facts.isMainWindow = [&window] { return window.isMainWindow(); };
  blockWallpaperTinting = blocksWallpaperTinting(facts);
  toolbarBackground();

  // The appearance comes from the selector the launch set-up chose, which
  // may not exist here: asked only when the window answers it.
  SEL appearanceSelector = Pelkit::appearanceFunctionSelector() != nullptr ? Pelkit::appearanceFunctionSelector()
                                                                         : objc::sel("appearance");
  const ns::Appearance appearance(window.respondsTo(sel_getName(appearanceSelector)) ? window.perform(appearanceSelector)
                                                                                   : nil);
  // Any appearance name containing "Dark" counts as dark.
  const bool dark = appearance.name().find("Dark") != std::string::npos;
  const std::optional<ConcealerGreys> greys = concealerGreys(blockWallpaperTinting, dark);
  // Without greys, the background is cleared to nil and the preferred toolbar colour to handle 0.
  window.setBackgroundColor(greys ? colourOfGrey(greys->window) : nil);
  preferredToolbarNSColor = greys ? objc::handleOf(colourOfGrey(greys->toolbar)) : 0;
  // Once a caller has set an override colour, the box stays as the caller left it.
  if (mToolbarBackgroundView && !mOverrideColor) {
    const ns::Box box(mToolbarBackgroundView.get());
    // Keeps the box hidden exactly when tinting is not blocked, and calls setHidden only on a
    // change.
    if (box.isHidden() == blockWallpaperTinting) box.setHidden(!blockWallpaperTinting);
    if (blockWallpaperTinting) box.setFillColor(objc::objectOf(preferredToolbarNSColor));
  }
  if (updated) updated();
}

objc::Handle TKWallpaperConcealer::toolbarBackground() {
  // Built once, then reused by every later call.
  if (mToolbarBackgroundView) return mToolbarBackgroundView.handle();
  const ns::Window window(nativeWindow());
  if (!window.isKindOf("NSWindow")) return 0;
  if (!Pelkit::operatingSystemisAtLeastBigSur()) return 0;
  // Only systems that have the property answer it.
  if (window.respondsTo("titlebarAppearsTransparent") && window.titlebarAppearsTransparent()) return 0;
  ns::Array list = window.contentView().superview().subviews();
  ns::View found;
  // Descends at most three levels through title-bar container views. Each level breaks at the
  // first title-bar view and searches its subviews next, and below the top level the last effect
  // view seen is kept. E.g. frame view, then NSTitlebarContainerView, then NSTitlebarView, then
  // the NSVisualEffectView. A level with no title-bar view scans the same list again.
  for (int depth = 0; depth < 3; ++depth) {
    for (id element : list) {
      const ns::View view(element);
      if (depth > 0 && view.isKindOf("NSVisualEffectView")) {
        found = view;
        continue;
      }
      if (view.isKindOf("NSTitlebarContainerView") || view.isKindOf("NSTitlebarView")) {
        list = view.subviews();
        break;
      }
    }
  }
  if (!found) {
    // GNUstep draws no title-bar views of this kind: say so once per run.
    if (!concealerShared().missingTitlebarLogged) {
      concealerShared().missingTitlebarLogged = true;
      systemLog("TKWallpaperConcealer.toolbarBackground Unable to find the NSVisualEffectView used by the Toolbar "
                "on window \"" + parentWindow()->Title() + "\".");
    }
    return 0;
  }
  // The concealer keeps its own retain on the box besides the superview's,
  // since it messages the box again when it goes.
  mToolbarBackgroundView = ns::Box::make(found.frame());
  const ns::Box box(mToolbarBackgroundView.get());
  // Below the effect view, in GNUstep's numbering of "below".
  found.superview().addSubview(box, ns::WindowBelow, found);
  // The box resizes in width and height with a flexible bottom margin, and its custom borderless
  // type lets only the fill colour show.
  box.setAutoresizingMask(ns::ViewWidthSizable | ns::ViewMinYMargin | ns::ViewHeightSizable);
  box.setBoxType(ns::BoxCustom);
  box.setBorderWidth(0.0);
  return mToolbarBackgroundView.handle();
}

objc::Handle TKWallpaperConcealer::toolbarBackgroundNSColor() const {
  return mToolbarBackgroundView ? objc::handleOf(ns::Box(mToolbarBackgroundView.get()).fillColor()) : 0;
}

void TKWallpaperConcealer::setToolbarBackgroundNSColor(objc::Handle color) {
  // A colour creates the box if needed and overrides the computed fill; 0 clears the override,
  // hides the box and lets update apply the computed colour again.
  if (color != 0) {
    toolbarBackground();
    // With no title-bar view found there is nothing to colour, and the override is not recorded.
    if (!mToolbarBackgroundView) return;
    mOverrideColor = true;
    const ns::Box box(mToolbarBackgroundView.get());
    box.setFillColor(objc::objectOf(color));
    box.setHidden(false);
    if (updated) updated();
    return;
  }
  if (!mToolbarBackgroundView) return;
  mOverrideColor = false;
  const ns::Box box(mToolbarBackgroundView.get());
  box.setFillColor(nil);
  box.setHidden(true);
  update();
  if (updated) updated();
}

void TKWallpaperConcealer::setForceForThisWindow(bool force) {
  // Setting the same value again does nothing; a change only marks the content view for redraw and
  // does not call update.
  if (force == mForceWallpaperConcealment) return;
  mForceWallpaperConcealment = force;
  Pelkit::NSViewInvalidate(ns::Window(nativeWindow()).contentView().get());
}

bool TKWallpaperConcealer::concealmentActive() { return concealerShared().concealmentActive; }

void TKWallpaperConcealer::setConcealmentActive(bool active) {
  ConcealerShared& s = concealerShared();
  if (active == s.concealmentActive) return;
  s.concealmentActive = active;
  objc::AutoreleasePool pool;
  ns::UserDefaults::standard().setBool(active, kSwitchKey);
  // Iterates over a copy, so an update that opens or closes concealers leaves the loop
  // undisturbed.
  const auto open = s.open;
  for (const auto& weak : open) {
    if (auto concealer = weak.lock()) concealer->update();
  }
}

void TKWallpaperConcealer::NSNotificationObserverReceivedMessage(objc::Handle, objc::Handle, objc::Handle notification) {
  const id window = ns::Notification(objc::objectOf(notification)).object();
  // Windows with no concealer, or whose concealer has gone, are ignored.
  if (auto concealer = concealerShared().forwardingMap.lookup(objc::handleOf(window)).lock()) concealer->update();
}

}  // namespace services
