#include "macos/AlternateMenuItems.h"

#include "objc/ClassBuilder.h"
#include "objc/ExceptionGuard.h"
#include "objc/Ref.h"
#include "objc/Runtime.h"
#include "objc/Strings.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

extern "C" id GSCurrentServer(void);

namespace macos {
namespace {

using objc::send;

constexpr unsigned long kOptionKeyMask = 1UL << 19;  // NSAlternateKeyMask

// An item taken out of its menu, and the item shown in its place.
struct HiddenItem {
  objc::Ref item;
  objc::Ref shown;
};

std::unordered_map<id, std::vector<HiddenItem>>& hiddenItems() {
  static std::unordered_map<id, std::vector<HiddenItem>> items;
  return items;
}

// Menus that hide an item, kept so that open ones follow the Option key
// between events; few, and they live as long as the program.
std::vector<objc::Ref>& menusWithAlternates() {
  static std::vector<objc::Ref> menus;
  return menus;
}

IMP originalUpdate = nullptr;
IMP originalPerformKeyEquivalent = nullptr;
bool applying = false;  // inserting and removing items updates the menu again

bool isAlternate(id item) { return objc::send<signed char>(item, "isAlternate") != NO; }
bool isSeparator(id item) { return objc::send<signed char>(item, "isSeparatorItem") != NO; }
long indexOf(id menu, id item) { return objc::send<long, id>(menu, "indexOfItem:", item); }

// The pair macOS makes: the alternate and the item just before it with the
// same key equivalent (letters compared without regard to case).
bool standsFor(id alternate, id primary) {
  if (primary == nil || isSeparator(primary) || isAlternate(primary)) return false;
  id alternateKey = objc::send(alternate, "keyEquivalent");
  id primaryKey = objc::send(primary, "keyEquivalent");
  if (alternateKey == nil || primaryKey == nil) return alternateKey == primaryKey;
  return objc::send<long, id>(alternateKey, "caseInsensitiveCompare:", primaryKey) == 0;
}

// Puts every hidden item of the menu back next to the item shown in its
// place; an item whose stand-in left the menu stays out.
void restoreHidden(id menu) {
  auto found = hiddenItems().find(menu);
  if (found == hiddenItems().end()) return;
  auto hidden = std::move(found->second);
  hiddenItems().erase(found);
  for (auto& entry : hidden) {
    if (objc::send(entry.shown.get(), "menu") != menu || objc::send(entry.item.get(), "menu") != nil) continue;
    long index = indexOf(menu, entry.shown.get());
    if (index < 0) continue;
    if (isAlternate(entry.item.get())) ++index;
    objc::send<void, id, long>(menu, "insertItem:atIndex:", entry.item.get(), index);
  }
}

void hide(id menu, id item, id shown) {
  auto& menus = menusWithAlternates();
  if (std::none_of(menus.begin(), menus.end(), [&](const objc::Ref& known) { return known.get() == menu; })) {
    menus.push_back(objc::Ref::retain(menu));
  }
  hiddenItems()[menu].push_back({objc::Ref::retain(item), objc::Ref::retain(shown)});
  objc::send<void, id>(menu, "removeItem:", item);
}

// Whether the menu already shows what it should; menus are updated after
// every event, and changing one makes GNUstep size and draw it again.
bool alreadyShown(id menu, bool optionHeld) {
  auto found = hiddenItems().find(menu);
  if (found != hiddenItems().end()) {
    for (const auto& entry : found->second) {
      if (isAlternate(entry.item.get()) == optionHeld || objc::send(entry.shown.get(), "menu") != menu) return false;
    }
  }
  const long count = objc::send<long>(menu, "numberOfItems");
  for (long index = 1; index < count; ++index) {
    id item = objc::send<id, long>(menu, "itemAtIndex:", index);
    if (isAlternate(item) && standsFor(item, objc::send<id, long>(menu, "itemAtIndex:", index - 1))) return false;
  }
  return true;
}

void apply(id menu, bool optionHeld) {
  if (menu == nil || applying) return;
  applying = true;
  try {
    objc::guarded([&] {
      objc::AutoreleasePool pool;
      if (alreadyShown(menu, optionHeld)) return;
      restoreHidden(menu);
      long index = 1;
      while (index < objc::send<long>(menu, "numberOfItems")) {
        id item = objc::send<id, long>(menu, "itemAtIndex:", index);
        id before = objc::send<id, long>(menu, "itemAtIndex:", index - 1);
        if (isAlternate(item) && standsFor(item, before)) {
          if (optionHeld) {
            hide(menu, before, item);
          } else {
            hide(menu, item, before);
          }
          continue;  // the item now at `index` is the next one
        }
        ++index;
      }
    });
  } catch (...) {
    // A menu left as it was still works; both items show.
  }
  applying = false;
}

void updateShowingAlternates(id self, SEL selector) {
  apply(self, optionKeyHeld());
  if (originalUpdate != nullptr) objc::functionCast<void (*)(id, SEL)>(originalUpdate)(self, selector);
}

signed char performKeyEquivalentShowingAlternates(id self, SEL selector, id event) {
  // Cmd-W must find Close and Option-Cmd-W Close All, whatever the menu showed last.
  unsigned long flags = 0;
  try {
    flags = objc::guarded([&] { return objc::send<unsigned long>(event, "modifierFlags"); });
  } catch (...) {
    flags = 0;
  }
  apply(self, (flags & kOptionKeyMask) != 0);
  if (originalPerformKeyEquivalent == nullptr) return NO;
  return objc::functionCast<signed char (*)(id, SEL, id)>(originalPerformKeyEquivalent)(self, selector, event);
}

// The program's event loop updates its windows, not its menus, after each
// event; a menu that is up follows a change of the modifiers there.
void updateOpenMenus(id, SEL, id) {
  try {
    objc::guarded([] {
      bool asked = false, optionHeld = false;
      for (const auto& menu : menusWithAlternates()) {
        if (send<signed char>(send(menu.get(), "window"), "isVisible") == NO) continue;
        if (!asked) optionHeld = optionKeyHeld(), asked = true;
        apply(menu.get(), optionHeld);
      }
    });
  } catch (...) {
    // The menu shows what it showed; the next update tries again.
  }
}

void observeUpdates() {
  Class observer = objc::ClassBuilder("SKAlternateMenuObserver", "NSObject")
                       .method("applicationWillUpdate:", updateOpenMenus, "v@:@")
                       .build();
  static objc::Ref instance = objc::Ref::adopt(send(send(observer, "alloc"), "init"));
  id center = send(objc::classObject("NSNotificationCenter"), "defaultCenter");
  send<void, id, SEL, id, id>(center, "addObserver:selector:name:object:", instance.get(),
                              objc::sel("applicationWillUpdate:"),
                              objc::nsString("NSApplicationWillUpdateNotification"), nil);
}

}  // namespace

bool optionKeyHeld() {
  // GNUstep's NSEvent answers no modifiers between events, so ask X itself.
  id server = GSCurrentServer();
  if (server == nil) return false;
  auto* display = static_cast<::Display*>(objc::send<void*>(server, "serverDevice"));
  if (display == nullptr) return false;
  ::Window root, child;
  int rootX, rootY, x, y;
  unsigned int mask = 0;
  if (!XQueryPointer(display, XDefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask)) return false;
  return (mask & Mod1Mask) != 0;
}

void showAlternateMenuItems(id menu, bool optionHeld) { apply(menu, optionHeld); }

void installAlternateMenuItems() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Class menu = objc::classNamed("NSMenu");
  if (menu == Nil) return;
  originalUpdate = objc::addOrReplaceMethod(menu, "update", updateShowingAlternates, "v@:");
  originalPerformKeyEquivalent =
      objc::addOrReplaceMethod(menu, "performKeyEquivalent:", performKeyEquivalentShowingAlternates, "C@:@");
  objc::guarded([] {
    objc::AutoreleasePool pool;
    observeUpdates();
  });
}

}  // namespace macos
