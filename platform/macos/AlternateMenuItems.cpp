#include "macos/AlternateMenuItems.h"

#include "base/Text.h"
#include "macos/MenuTrackingHook.h"
#include "macos/ModifierKeys.h"
#include "macos/NativeXWindow.h"
#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/ExceptionGuard.h"
#include "objc/Ref.h"
#include "objc/Runtime.h"
#include "objc/ns/Application.h"
#include "objc/ns/Menu.h"
#include "objc/ns/NotificationCenter.h"
#include "objc/ns/Window.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <unordered_map>
#include <vector>


namespace macos {
namespace {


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
// While a key equivalent is performed the menu keeps what the event's
// modifiers showed: GNUstep runs the loop for a moment before it acts on the
// item found, and the keys may be up by then.
bool performingKeyEquivalent = false;

class KeyEquivalentScope {
 public:
  KeyEquivalentScope() : outermost_(!performingKeyEquivalent) { performingKeyEquivalent = true; }
  KeyEquivalentScope(const KeyEquivalentScope&) = delete;
  KeyEquivalentScope& operator=(const KeyEquivalentScope&) = delete;
  ~KeyEquivalentScope() {
    if (outermost_) performingKeyEquivalent = false;
  }

 private:
  bool outermost_;
};

bool isAlternate(id item) { return ns::MenuItem(item).isAlternate(); }

// The pair macOS makes: the alternate and the item just before it with the
// same key equivalent (letters compared without regard to case).
bool standsFor(ns::MenuItem alternate, ns::MenuItem primary) {
  if (!primary || primary.isSeparatorItem() || primary.isAlternate()) return false;
  return base::equals(alternate.keyEquivalent(), primary.keyEquivalent(), base::CaseSensitivity::Insensitive);
}

// Puts every hidden item of the menu back next to the item shown in its
// place; an item whose stand-in left the menu stays out.
void restoreHidden(id menu) {
  auto found = hiddenItems().find(menu);
  if (found == hiddenItems().end()) return;
  auto hidden = std::move(found->second);
  hiddenItems().erase(found);
  const ns::Menu shownIn(menu);
  for (auto& entry : hidden) {
    const ns::MenuItem item(entry.item.get()), shown(entry.shown.get());
    if (shown.menu() != shownIn || item.menu()) continue;
    ns::NSInteger index = shownIn.indexOf(shown);
    if (index < 0) continue;
    if (item.isAlternate()) ++index;
    shownIn.insert(item, index);
  }
}

void hide(id menu, id item, id shown) {
  auto& menus = menusWithAlternates();
  if (std::none_of(menus.begin(), menus.end(), [&](const objc::Ref& known) { return known.get() == menu; })) {
    menus.push_back(objc::Ref::retain(menu));
  }
  hiddenItems()[menu].push_back({objc::Ref::retain(item), objc::Ref::retain(shown)});
  ns::Menu(menu).remove(ns::MenuItem(item));
}

// Whether the menu already shows what it should; menus are updated after
// every event, and changing one makes GNUstep size and draw it again.
bool alreadyShown(id menu, bool optionHeld) {
  auto found = hiddenItems().find(menu);
  if (found != hiddenItems().end()) {
    for (const auto& entry : found->second) {
      if (isAlternate(entry.item.get()) == optionHeld || ns::MenuItem(entry.shown.get()).menu().get() != menu) {
        return false;
      }
    }
  }
  const ns::Menu shown(menu);
  const ns::NSInteger count = shown.numberOfItems();
  for (ns::NSInteger index = 1; index < count; ++index) {
    const ns::MenuItem item = shown.itemAt(index);
    if (item.isAlternate() && standsFor(item, shown.itemAt(index - 1))) return false;
  }
  return true;
}

// A menu that is up takes the width of what it shows now ("Close All" and
// its shortcut where "Close" stood) and draws again.
void fitIfShown(id menu) {
  const ns::MenuView view = ns::Menu(menu).menuRepresentation();
  if (!view || !ns::Window(view.window()).isVisible()) return;
  view.setNeedsSizing(true);
  ns::Menu(menu).sizeToFit();
  view.setNeedsDisplay(true);
}

void apply(id menu, bool optionHeld) {
  if (menu == nil || applying) return;
  applying = true;
  // A menu left as it was still works; both items show.
  objc::runGuarded("alternate menu items: showing the items for the Option key", [&] {
    objc::guarded([&] {
      objc::AutoreleasePool pool;
      if (alreadyShown(menu, optionHeld)) return;
      restoreHidden(menu);
      const ns::Menu shown(menu);
      ns::NSInteger index = 1;
      while (index < shown.numberOfItems()) {
        const ns::MenuItem item = shown.itemAt(index);
        const ns::MenuItem before = shown.itemAt(index - 1);
        if (item.isAlternate() && standsFor(item, before)) {
          if (optionHeld) {
            hide(menu, before.get(), item.get());
          } else {
            hide(menu, item.get(), before.get());
          }
          continue;  // the item now at `index` is the next one
        }
        ++index;
      }
      fitIfShown(menu);
    });
  });
  applying = false;
}

void updateShowingAlternates(id self, SEL selector) {
  if (!performingKeyEquivalent) apply(self, optionKeyHeld());
  if (originalUpdate != nullptr) objc::functionCast<void (*)(id, SEL)>(originalUpdate)(self, selector);
}

BOOL performKeyEquivalentShowingAlternates(id self, SEL selector, id event) {
  // Cmd-W must find Close and Option-Cmd-W Close All, whatever the menu showed last.
  const ns::NSUInteger flags = objc::runGuardedOr<ns::NSUInteger>(
      "alternate menu items: reading the key event's modifiers", 0,
      [&] { return objc::guarded([&] { return ns::Event(event).modifierFlags(); }); });
  apply(self, (flags & ns::EventModifierFlagOption) != 0);
  if (originalPerformKeyEquivalent == nullptr) return NO;
  const KeyEquivalentScope performing;
  return objc::functionCast<BOOL (*)(id, SEL, id)>(originalPerformKeyEquivalent)(self, selector, event);
}

// The program's event loop updates its windows, not its menus, after each
// event; a menu that is up follows a change of the modifiers there.
void updateOpenMenus(id, SEL, id) {
  if (performingKeyEquivalent) return;
  // On a failure the menu shows what it showed; the next update tries again.
  objc::runGuarded("alternate menu items: following the Option key in open menus", [] {
    objc::guarded([] {
      bool asked = false, optionHeld = false;
      for (const auto& menu : menusWithAlternates()) {
        if (!ns::Menu(menu.get()).window().isVisible()) continue;
        if (!asked) optionHeld = optionKeyHeld(), asked = true;
        apply(menu.get(), optionHeld);
      }
    });
  });
}

// While the user tracks a menu, the application's loop does not run and
// sends no update; the tracking loop takes an event every few milliseconds,
// and an open menu follows the Option key there.
void followOptionWhileTracking() { updateOpenMenus(nil, nullptr, nil); }

void observeUpdates() {
  objc::ClassBuilder("SKAlternateMenuObserver", "NSObject").method("applicationWillUpdate:", &updateOpenMenus).build();
  static ns::CenterObserver instance(objc::Ref::adopt(objc::allocInit("SKAlternateMenuObserver")));
  instance.observe(objc::sel("applicationWillUpdate:"), "NSApplicationWillUpdateNotification");
}

}  // namespace

bool optionKeyHeld() {
  // GNUstep's NSEvent answers no modifiers between events, so ask X itself.
  ::Display* display = gnustepXConnection();
  return display != nullptr && heldModifiers(display).option;
}

void showAlternateMenuItems(id menu, bool optionHeld) { apply(menu, optionHeld); }

void installAlternateMenuItems() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Class menu = objc::classNamed("NSMenu");
  if (menu == Nil) return;
  originalUpdate = objc::addOrReplaceMethod(menu, "update", &updateShowingAlternates);
  originalPerformKeyEquivalent =
      objc::addOrReplaceMethod(menu, "performKeyEquivalent:", &performKeyEquivalentShowingAlternates);
  installMenuTracking();
  watchMenuTracking(&followOptionWhileTracking);
  objc::guarded([] {
    objc::AutoreleasePool pool;
    observeUpdates();
  });
}

}  // namespace macos
