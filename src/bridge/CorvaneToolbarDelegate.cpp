#include "bridge/CorvaneToolbarDelegate.h"

#include "corvane/Toolbar.h"
#include "corvane/TopLevelGuard.h"
#include "corvane/Window.h"
#include "objc/ClassBuilder.h"
#include "objc/Strings.h"

namespace {

using Map = bridge::NSObjectToCorvaneMap<CorvaneToolbarDelegate>;

constexpr const char* kItemSelector = "toolbar:itemForItemIdentifier:willBeInsertedIntoToolbar:";
constexpr const char* kKeptItemSelector = "oldtoolbar:itemForItemIdentifier:willBeInsertedIntoToolbar:";

bool hacked = false;
std::unique_ptr<Map> map;

std::shared_ptr<CorvaneToolbarDelegate> controlFor(id toolbar) {
  return map ? map->lookup(objc::handleOf(toolbar)).lock() : nullptr;
}

id handleItemForIdentifier(id self, SEL, id toolbar, id identifier, objc::BOOL willBeInserted) {
  return crv::runGuardedOr<id>(nil, [&]() -> id {
    if (auto control = controlFor(toolbar)) {
      return objc::objectOf(control->itemForIdentifier(objc::toString(identifier), willBeInserted != NO));
    }
    static SEL kept = objc::sel(kKeptItemSelector);
    if (!objc::respondsTo(self, kKeptItemSelector)) return nil;
    return objc::send<id>(self, kept, toolbar, identifier, willBeInserted);
  });
}

void handleToolbarWillAddItem(id, SEL, id notification) {
  crv::runGuarded([notification] {
    id item = objc::send(objc::send(notification, "userInfo"), "valueForKey:", objc::nsString("item"));
    // The item learns its toolbar only after this notice on some systems; the
    // notice's own object is the toolbar then.
    id toolbar = objc::send(item, "toolbar");
    if (toolbar == nil) toolbar = objc::send(notification, "object");
    if (auto control = controlFor(toolbar)) control->willAddItem(objc::handleOf(item));
  });
}

}  // namespace

CorvaneToolbarDelegate::CorvaneToolbarDelegate(crv::Window& window) : crv::NonVisualControl(window) {}

void CorvaneToolbarDelegate::hack() {
  if (hacked) return;
  Class delegateClass = crv::toolbarDelegateClass();
  objc::addMethodAlias(delegateClass, kKeptItemSelector, kItemSelector);
  objc::addOrReplaceMethod(delegateClass, kItemSelector, &handleItemForIdentifier);
  objc::addOrReplaceMethod(delegateClass, "toolbarWillAddItem:", &handleToolbarWillAddItem);
  map = std::make_unique<Map>();
  hacked = true;
}

bridge::NSObjectToCorvaneMap<CorvaneToolbarDelegate>* CorvaneToolbarDelegate::forwardingMap() { return map.get(); }

void CorvaneToolbarDelegate::insertItemWithItemIdentifier(const std::string& identifier, long index) {
  objc::send<void>(objc::objectOf(toolbarHandle_), "insertItemWithItemIdentifier:atIndex:",
                   objc::nsString(identifier), index);
}

objc::Handle CorvaneToolbarDelegate::itemForIdentifier(const std::string& identifier, bool willBeInserted) {
  return itemForIdentifierEvent ? itemForIdentifierEvent(identifier, willBeInserted) : 0;
}

void CorvaneToolbarDelegate::willAddItem(objc::Handle item) {
  if (willAddItemEvent) willAddItemEvent(item);
}

void CorvaneToolbarDelegate::Event_Open() {
  crv::Window* window = parentWindow();
  toolbarHandle_ = window == nullptr ? 0 : objc::handleOf(objc::send(window->native(), "toolbar"));
  if (map) map->registerObject(toolbarHandle_, std::static_pointer_cast<CorvaneToolbarDelegate>(shared_from_this()));
  ready_ = true;
}

void CorvaneToolbarDelegate::Event_Close() {
  if (map) map->unregister(toolbarHandle_);
}
