/*
 * Builds, on first use, a native toolbar delegate class whose methods answer the native toolbar's
 * questions from a Toolbar's item list, reaching that Toolbar through a pointer instance variable
 * on each delegate. attachTo makes the delegate, points its variable at the Toolbar, makes the
 * native toolbar and gives it the delegate, all before any window shows it. The destructor undoes
 * this in reverse: off the window, delegate cleared, variable set to null. Every callback copes
 * with a null owner, answering nil or an empty array.
 */
#include "WindowToolbar.h"

#include "objc/ClassBuilder.h"
#include "objc/Strings.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Toolbar.h"
#include "objc/ns/Window.h"

#include <algorithm>

namespace crv {
namespace {

// The same name is registered by pointerIvar and read and written by the ivar calls, so the three
// must agree.
constexpr const char* kOwnerIvar = "crvToolbar";

// Null before attachTo sets the variable and after the destructor clears it.
const Toolbar* ownerOf(id delegate) {
  return static_cast<const Toolbar*>(objc::ivarPointer(delegate, kOwnerIvar));
}

// Keeps the vector's order; an empty vector gives an empty array.
id identifierArray(const std::vector<std::string>& identifiers) {
  const ns::MutableArray array = ns::MutableArray::make(identifiers.size());
  for (const std::string& identifier : identifiers) array.add(ns::String::make(identifier).get());
  return array.get();
}

// toolbar:itemForItemIdentifier:willBeInsertedIntoToolbar: an autoreleased
// item for a declared identifier, nil for any other.
id itemForIdentifier(id self, SEL, id, id identifier, BOOL) {
  const Toolbar* owner = ownerOf(self);
  // With duplicate identifiers, the first declared item wins, since item() uses find_if.
  const ToolbarItem* item = owner == nullptr ? nullptr : owner->item(objc::toString(identifier));
  if (item == nullptr) return nil;
  objc::Ref owned = ns::ToolbarItem::make(identifier);
  const ns::ToolbarItem nativeItem(owned.get());
  // The one label serves as both the toolbar label and the palette label; an empty tool tip is
  // left unset.
  nativeItem.setLabel(item->label);
  nativeItem.setPaletteLabel(item->label);
  if (!item->toolTip.empty()) nativeItem.setToolTip(item->toolTip);
  return owned.autorelease();
}

// Every declared item in declaration order, including those not shown by default.
id allowedIdentifiers(id self, SEL, id) {
  std::vector<std::string> identifiers;
  if (const Toolbar* owner = ownerOf(self)) {
    for (const ToolbarItem& item : owner->items()) identifiers.push_back(item.identifier);
  }
  return identifierArray(identifiers);
}

// Only identifiers added with shownByDefault, in the order they were added.
id defaultIdentifiers(id self, SEL, id) {
  const Toolbar* owner = ownerOf(self);
  return identifierArray(owner == nullptr ? std::vector<std::string>{} : owner->defaultIdentifiers());
}

// The delegate answers toolbarWillAddItem: so that the toolbar subscribes it
// to the will-add notice when it becomes the delegate; the notice needs
// nothing from the class library itself.
void willAddItem(id, SEL, id) {}

}  // namespace

Class toolbarDelegateClass() {
  // A function-local static, so the class is built and registered once per process.
  static Class cls = objc::ClassBuilder("CRVToolbarDelegate", "NSObject")
                         .pointerIvar(kOwnerIvar)
                         .method("toolbar:itemForItemIdentifier:willBeInsertedIntoToolbar:",
                                 &itemForIdentifier)
                         .method("toolbarAllowedItemIdentifiers:", &allowedIdentifiers)
                         .method("toolbarDefaultItemIdentifiers:", &defaultIdentifiers)
                         .method("toolbarWillAddItem:", &willAddItem)
                         .protocol("NSToolbarDelegate")
                         .build();
  return cls;
}

Toolbar::Toolbar(std::string identifier) : identifier_{std::move(identifier)} {}

Toolbar::~Toolbar() {
  // Window first, then delegate, then variable, so no call reaches the delegate while it points at
  // a dying Toolbar.
  if (window_) ns::Window(window_.get()).setToolbar(nil);
  if (toolbar_) ns::Toolbar(toolbar_.get()).setDelegate(nil);
  if (delegate_) objc::setIvarPointer(delegate_.get(), kOwnerIvar, nullptr);
}

void Toolbar::addItem(ToolbarItem item, bool shownByDefault) {
  // Taken before the move below empties item.
  if (shownByDefault) defaults_.push_back(item.identifier);
  items_.push_back(std::move(item));
}

const ToolbarItem* Toolbar::item(const std::string& identifier) const {
  auto found = std::find_if(items_.begin(), items_.end(),
                            [&](const ToolbarItem& candidate) { return candidate.identifier == identifier; });
  // The pointer stays valid only until a later addItem grows items_.
  return found == items_.end() ? nullptr : &*found;
}

void Toolbar::attachTo(id nativeWindow) {
  // Made once; later calls reuse the same native toolbar and delegate, which is why items must
  // already be declared here.
  if (!toolbar_) {
    delegate_ = objc::Ref::adopt(objc::allocInit(toolbarDelegateClass()));
    objc::setIvarPointer(delegate_.get(), kOwnerIvar, this);
    toolbar_ = ns::Toolbar::make(identifier_);
    ns::Toolbar(toolbar_.get()).setDelegate(delegate_.get());
  }
  // Moving to another window first takes the toolbar off the old one; after attachTo(w1),
  // attachTo(nil) takes it off w1.
  if (window_ && window_.get() != nativeWindow) ns::Window(window_.get()).setToolbar(nil);
  // window_ follows the latest window, so the destructor detaches from that one.
  window_ = objc::Ref::retain(nativeWindow);
  if (nativeWindow != nil) ns::Window(nativeWindow).setToolbar(toolbar_.get());
}

}  // namespace crv
