/*
 * Builds, once per process, a runtime NSView subclass whose instance variable points back to its
 * EmbeddedView; each of its methods hands off to that control. Focus and key-window changes become
 * EmbeddedClient::tell calls that say whether the window is key and whether this view is its first
 * responder. A key down goes to KeyDown first, then to passOn. passOn sends the X key event to the
 * client, or queues it up to a limit while holdKeys is in force; passOnHeldKeys later sends the
 * queue in order. The destructor clears the back pointer, so late messages find no control.
 */
#include "EmbeddedView.h"

#include "NativeControlViews.h"
#include "SystemLog.h"
#include "TopLevelGuard.h"
#include "WindowObject.h"
#include "macos/EmbeddedClient.h"
#include "macos/KeyboardOnClick.h"
#include "objc/ClassBuilder.h"
#include "objc/ns/Application.h"
#include "objc/ns/Window.h"

namespace crv {

namespace {
// The instance variable that links a native view to its EmbeddedView.
constexpr const char* kControlIvar = "crvEmbeddedView";
}  // namespace

// The native view's methods, each handing over to the control.
class EmbeddingViewEvents {
 public:
  // Null once the control's destructor has cleared the link; every caller checks for it.
  static EmbeddedView* controlOf(id view) { return static_cast<EmbeddedView*>(objc::ivarPointer(view, kControlIvar)); }

  static BOOL isFlipped(id, SEL) { return YES; }
  static BOOL acceptsFirstResponder(id, SEL) { return YES; }

  static BOOL becomeFirstResponder(id self, SEL selector) {
    // The superclass runs first, so the window's first responder is already updated when tell
    // reads it.
    const BOOL became = objc::sendSuper<BOOL>(self, objc::classNamed("NSView"), selector);
    tell(self);
    return became;
  }
  static BOOL resignFirstResponder(id self, SEL selector) {
    const BOOL resigned = objc::sendSuper<BOOL>(self, objc::classNamed("NSView"), selector);
    // The client is told only when the view really gave up the focus.
    if (resigned != NO) tell(self, /*leaving=*/true);
    return resigned;
  }
  // GNUstep tells the first responder as its window becomes key and stops
  // being key (while it still counts as key).
  static void becomeKeyWindow(id self, SEL) { tell(self); }
  static void resignKeyWindow(id self, SEL) { tell(self, /*leaving=*/true); }

  static void keyDown(id self, SEL selector, id event) {
    EmbeddedView* control = controlOf(self);
    const bool taken = control != nullptr && runGuardedOr(false, [&] { return control->keyDown(event); });
    // A key that is not taken, including when no control is linked, goes on to NSView's own
    // keyDown:.
    if (!taken) objc::sendSuper<void, id>(self, objc::classNamed("NSView"), selector, event);
  }
  // Releases and the modifiers' changes go on as they are.
  static void keyUpOrFlags(id self, SEL selector, id event) {
    EmbeddedView* control = controlOf(self);
    const bool taken = control != nullptr && runGuardedOr(false, [&] { return control->passOn(event); });
    if (!taken) objc::sendSuper<void, id>(self, objc::classNamed("NSView"), selector, event);
  }

 private:
  static void tell(id self, bool leaving = false) {
    EmbeddedView* control = controlOf(self);
    if (control == nullptr) return;
    runGuarded([&] {
      if (!control->embedded_) return;
      const ns::Window window(ns::View(self).window());
      // Leaving gives false, false; entering a key window whose first responder is this view gives
      // true, true; a key window focused elsewhere gives true, false.
      const bool key = !leaving && window && window.isKeyWindow();
      control->embedded_->tell(key, key && window.firstResponder() == self);
    });
  }
};

namespace {

Class embeddingViewClass() {
  // A function-local static, so the class is registered only on the first call.
  static Class cls = objc::ClassBuilder("CRVEmbeddingView", "NSView")
                         .pointerIvar(kControlIvar)
                         .method("isFlipped", &EmbeddingViewEvents::isFlipped)
                         .method("acceptsFirstResponder", &EmbeddingViewEvents::acceptsFirstResponder)
                         .method("becomeFirstResponder", &EmbeddingViewEvents::becomeFirstResponder)
                         .method("resignFirstResponder", &EmbeddingViewEvents::resignFirstResponder)
                         .method("becomeKeyWindow", &EmbeddingViewEvents::becomeKeyWindow)
                         .method("resignKeyWindow", &EmbeddingViewEvents::resignKeyWindow)
                         .method("keyDown:", &EmbeddingViewEvents::keyDown)
                         .method("keyUp:", &EmbeddingViewEvents::keyUpOrFlags)
                         .method("flagsChanged:", &EmbeddingViewEvents::keyUpOrFlags)
                         .build();
  return cls;
}

}  // namespace

EmbeddedView::EmbeddedView(Window& window, const base::IntRect& bounds) : Control(window) {
  objc::Ref view = makeNativeView(embeddingViewClass(), bounds);
  // The link is set before the view is attached, so any message from then on finds the control.
  objc::setIvarPointer(view.get(), kControlIvar, this);
  attachView(std::move(view), bounds);
}

EmbeddedView::~EmbeddedView() {
  // Unlinked before the client is destroyed, so a message arriving in between finds no control
  // instead of a half-destroyed one.
  objc::setIvarPointer(native(), kControlIvar, nullptr);
  embedded_.reset();
}

void EmbeddedView::setEmbedded(unsigned long xWindow) {
  // The old client is dropped first, even when the new id is 0, there is no window, or the
  // connection fails.
  embedded_.reset();
  if (xWindow == 0 || parentWindow() == nullptr) return;
  auto embedded = std::make_unique<macos::EmbeddedClient>(parentWindow()->native(), xWindow);
  // A client that tests false is discarded, leaving the control with none.
  if (!*embedded) return;
  embedded_ = std::move(embedded);
  // The new client hears the window's key state at once instead of at the next focus change.
  tellEmbedded();
}

bool EmbeddedView::hasEmbedded() const { return embedded_ != nullptr; }

void EmbeddedView::tellEmbedded() {
  if (!embedded_ || parentWindow() == nullptr) return;
  const ns::Window window(parentWindow()->native());
  const bool key = window.isKeyWindow();
  embedded_->tell(key, key && window.firstResponder() == native());
}

void EmbeddedView::embeddedClicked(std::uint32_t time) {
  if (parentWindow() == nullptr) return;
  const ns::Application app = ns::Application::shared();
  const id window = parentWindow()->native();
  // While another window runs modally the click changes nothing.
  if (const id modal = app.modalWindow(); modal != nil && modal != window) return;
  if (ns::Window(window).firstResponder() != native()) ns::Window(window).makeFirstResponder(native());
  macos::takeTheKeyboardForClick(window, time);
}

bool EmbeddedView::keyDown(id event) {
  // KeyDown sees the key's characters first; only a key it does not take goes to the embedded
  // view.
  if (KeyDown && KeyDown(ns::Event(event).characters())) return true;
  return passOn(event);
}

bool EmbeddedView::passOn(id event) {
  // Returning false here lets NSView handle the key when there is nowhere to send it.
  if (!holding_ && !embedded_) return false;
  const std::optional<XKeyEvent> key = macos::xKeyEventOf(event);
  if (!key) return false;
  if (!holding_) {
    embedded_->passOn(*key);
  } else if (held_.size() < mostHeld_) {
    held_.push_back(*key);
  } else if (!droppedHeld_) {
    droppedHeld_ = true;
    systemDebugLog("EmbeddedView: more than " + std::to_string(mostHeld_) +
                   " key events came before the embedded view could take them; the rest were dropped");
  }
  return true;
}

void EmbeddedView::holdKeys(std::size_t most) {
  holding_ = true;
  mostHeld_ = most;
  // Cleared so that a new hold logs its own overflow.
  droppedHeld_ = false;
}

void EmbeddedView::passOnHeldKeys() {
  holding_ = false;
  std::vector<XKeyEvent> held = std::move(held_);
  // Clearing the moved-from vector leaves held_ definitely empty for the next hold.
  held_.clear();
  // With no client the held keys are discarded; holding has still ended.
  if (!embedded_) return;
  for (const XKeyEvent& key : held) embedded_->passOn(key);
}

}  // namespace crv
