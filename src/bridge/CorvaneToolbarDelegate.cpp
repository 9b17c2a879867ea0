/*
 * Redirects two methods of the class library's toolbar delegate class to the
 * CorvaneToolbarDelegate control registered for the toolbar concerned. hack installs the
 * forwarding once. Event_Open finds the parent window's toolbar and registers the control under
 * its handle, and Event_Close removes it. Item requests go to itemForIdentifierEvent. A toolbar
 * without a registered control falls back to the class's original method, which is kept under a
 * second selector.
 */
#include "bridge/CorvaneToolbarDelegate.h"

#include "bridge/NativeForwarding.h"

#include "corvane/WindowToolbar.h"
#include "corvane/TopLevelGuard.h"
#include "corvane/WindowObject.h"
#include "objc/ClassBuilder.h"
#include "objc/Strings.h"
#include "objc/ns/Collections.h"
#include "objc/ns/NotificationCenter.h"
#include "objc/ns/Toolbar.h"
#include "objc/ns/Window.h"

namespace {

constexpr const char* kItemSelector = "toolbar:itemForItemIdentifier:willBeInsertedIntoToolbar:";
// replaceMethodKeepingOriginal moves the class's original implementation to this selector, so the
// replacement can still reach it.
constexpr const char* kKeptItemSelector = "oldtoolbar:itemForItemIdentifier:willBeInsertedIntoToolbar:";

bridge::NativeForwarding<CorvaneToolbarDelegate> forwarding;

std::shared_ptr<CorvaneToolbarDelegate> controlFor(id toolbar) { return forwarding.objectFor(toolbar); }

id handleItemForIdentifier(id self, SEL, id toolbar, id identifier, objc::BOOL willBeInserted) {
  // nil is also the answer when the guarded body fails.
  return crv::runGuardedOr<id>(nil, [&]() -> id {
    if (auto control = controlFor(toolbar)) {
      // The native BOOL becomes a bool by comparison with NO, so any non-NO value counts as true.
      return objc::objectOf(control->itemForIdentifier(objc::toString(identifier), willBeInserted != NO));
    }
    // The class's own answer, kept under a name the runtime gave it: no
    // typed view declares it.
    static SEL kept = objc::sel(kKeptItemSelector);
    // When the class had no original implementation to keep, nothing answers under this selector
    // and the result is nil.
    if (!objc::respondsTo(self, kKeptItemSelector)) return nil;
    return objc::send<id>(self, kept, toolbar, identifier, willBeInserted);
  });
}

void handleToolbarWillAddItem(id, SEL, id notification) {
  crv::runGuarded([notification] {
    const ns::Notification notice(notification);
    // The item about to be added comes from the notice's user info under the key "item".
    id item = ns::Dictionary(notice.userInfo()).objectForKey("item");
    // The item learns its toolbar only after this notice on some systems; the
    // notice's own object is the toolbar then.
    id toolbar = ns::ToolbarItem(item).toolbar();
    if (toolbar == nil) toolbar = notice.object();
    if (auto control = controlFor(toolbar)) control->willAddItem(objc::handleOf(item));
  });
}

}  // namespace

CorvaneToolbarDelegate::CorvaneToolbarDelegate(crv::Window& window) : crv::NonVisualControl(window) {}

void CorvaneToolbarDelegate::hack() {
  forwarding.installOnce([] {
    Class delegateClass = crv::toolbarDelegateClass();
    objc::replaceMethodKeepingOriginal(delegateClass, kItemSelector, kKeptItemSelector, &handleItemForIdentifier);
    objc::addOrReplaceMethod(delegateClass, "toolbarWillAddItem:", &handleToolbarWillAddItem);
  });
}

bridge::NSObjectToCorvaneMap<CorvaneToolbarDelegate>* CorvaneToolbarDelegate::forwardingMap() {
  return forwarding.map();
}

void CorvaneToolbarDelegate::insertItemWithItemIdentifier(const std::string& identifier, long index) {
  ns::Toolbar(objc::objectOf(toolbarHandle_)).insertItem(identifier, index);
}

objc::Handle CorvaneToolbarDelegate::itemForIdentifier(const std::string& identifier, bool willBeInserted) {
  // A control with no handler set answers 0.
  return itemForIdentifierEvent ? itemForIdentifierEvent(identifier, willBeInserted) : 0;
}

void CorvaneToolbarDelegate::willAddItem(objc::Handle item) {
  if (willAddItemEvent) willAddItemEvent(item);
}

void CorvaneToolbarDelegate::Event_Open() {
  crv::Window* window = parentWindow();
  // The toolbar is read from the window only at open time; a toolbar set on the window later is
  // not picked up.
  toolbarHandle_ = window == nullptr ? 0 : objc::handleOf(ns::Window(window->native()).toolbar());
  // The map exists only after hack() has run, so a control opened before that is never forwarded
  // to.
  if (auto* map = forwarding.map()) {
    map->registerObject(toolbarHandle_, std::static_pointer_cast<CorvaneToolbarDelegate>(shared_from_this()));
  }
  ready_ = true;
}

void CorvaneToolbarDelegate::Event_Close() {
  // Unregisters under the handle stored at open time, not the window's current toolbar.
  if (auto* map = forwarding.map()) map->unregister(toolbarHandle_);
}
