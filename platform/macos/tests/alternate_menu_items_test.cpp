// Menus show an alternate item in place of the item before it only while
// Option is held; both items' key equivalents keep working.
#include <gtest/gtest.h>

#include "HeldKeys.h"
#include "RunLoopUntil.h"
#include "macos/AlternateMenuItems.h"
#include "macos/MissingAppKit.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/Runtime.h"
#include "objc/Strings.h"
#include "objc/ns/Application.h"
#include "objc/ns/Menu.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace macos {
namespace {

constexpr unsigned long kShift = ns::EventModifierFlagShift, kOption = ns::EventModifierFlagOption,
                        kCommand = ns::EventModifierFlagCommand;

// These are the titles of items whose action fired, in order; SetUp clears the list, so each test
// sees only its own choices.
std::vector<std::string>& chosen() {
  static std::vector<std::string> titles;
  return titles;
}

// This is the action of every test item. It records the sender's title, which shows which item a
// key equivalent reached.
void recordChoice(id, SEL, id sender) { chosen().push_back(ns::MenuItem(sender).title()); }

// One target, of a class built on first use, is kept in a function-local static for the whole run,
// so every item's target stays alive.
id choiceTarget() {
  static objc::Ref target = [] {
    Class cls = objc::ClassBuilder("AlternateMenuTestTarget", "NSObject").method("choose:", recordChoice).build();
    return objc::Ref::adopt(objc::allocInit(cls));
  }();
  return target.get();
}

// Adds a choose: item to the menu and returns it for the fixture to keep; alternate marks the item
// meant to stand in for the one before it.
objc::Ref makeItem(id menu, const char* title, const char* key, unsigned long modifiers, bool alternate = false) {
  objc::Ref item = ns::MenuItem::make(ns::String::make(title).get(), objc::sel("choose:"), key);
  const ns::MenuItem view(item.get());
  view.setTarget(choiceTarget());
  view.setKeyEquivalentModifierMask(modifiers);
  view.setAlternate(alternate);
  ns::Menu(menu).add(view);
  return item;
}

// Autoenabling is off, so updating the menu does not recompute whether items are enabled from
// their target.
objc::Ref makeMenu(const char* title) {
  objc::Ref menu = ns::Menu::make(ns::String::make(title).get());
  ns::Menu(menu.get()).setAutoenablesItems(false);
  return menu;
}

// Returns titles in display order, with each separator written as "-", the form every expectation
// below compares against.
std::vector<std::string> titles(id menu) {
  std::vector<std::string> shown;
  const ns::Menu shownMenu(menu);
  for (ns::NSInteger index = 0; index < shownMenu.numberOfItems(); ++index) {
    const ns::MenuItem item = shownMenu.itemAt(index);
    shown.push_back(item.isSeparatorItem() ? "-" : item.title());
  }
  return shown;
}

// Holds Option (Alt) on the X server, as the user would, until GNUstep
// sees it held.
class OptionHeld {
 public:
  // Waits up to three seconds for optionKeyHeld to turn true; held() reports whether it did, and
  // the tests after each block expect Option released once this leaves scope.
  OptionHeld() : keys_("alt") { held_ = skelby::test::runLoopUntil([] { return optionKeyHeld(); }, std::chrono::seconds(3)); }
  ~OptionHeld() = default;
  OptionHeld(const OptionHeld&) = delete;
  OptionHeld& operator=(const OptionHeld&) = delete;
  bool held() const { return held_; }

 private:
  skelby::test::HeldKeys keys_;
  bool held_ = false;
};

class alternate_menu_items : public ::testing::Test {
 protected:
  // File pairs Close with Close All (key w, plus Option). Window pairs Zoom with Center (M with
  // Shift, plus Option), then adds a separator and an item without a key equivalent.
  void SetUp() override {
    ns::Application::shared();
    installMissingAppKit();
    file = makeMenu("File");
    items.push_back(makeItem(file.get(), "Close", "w", kCommand));
    items.push_back(makeItem(file.get(), "Close All", "w", kOption | kCommand, true));
    items.push_back(makeItem(file.get(), "Save", "s", kCommand));
    window = makeMenu("Window");
    items.push_back(makeItem(window.get(), "Minimize", "m", kCommand));
    items.push_back(makeItem(window.get(), "Zoom", "M", kShift | kCommand));
    items.push_back(makeItem(window.get(), "Center", "M", kOption | kShift | kCommand, true));
    ns::Menu(window.get()).add(ns::MenuItem::separator());
    items.push_back(makeItem(window.get(), "Bring All to Front", "", 0));
    chosen().clear();
  }

  // The pool drains the autoreleased key event made for each press; the result is whether the menu
  // handled the equivalent.
  bool pressKey(id menu, const char* key, unsigned long modifiers) {
    objc::AutoreleasePool pool;
    return ns::Menu(menu).performKeyEquivalent(ns::Event::key(ns::EventTypeKeyDown, key, modifiers).get());
  }

  objc::Ref file, window;
  std::vector<objc::Ref> items;
};

using Titles = std::vector<std::string>;

// Calling update before a menu shows must swap in the alternates while Option is held and swap
// them back after release; Window is also displayed and closed at the end.
TEST_F(alternate_menu_items, menus_about_to_show_follow_the_option_key) {
  ns::Menu(file.get()).update();
  ns::Menu(window.get()).display();
  EXPECT_EQ(titles(file.get()), (Titles{"Close", "Save"}));
  EXPECT_EQ(titles(window.get()), (Titles{"Minimize", "Zoom", "-", "Bring All to Front"}));
  {
    OptionHeld option;
    ASSERT_TRUE(option.held()) << "xdotool could not hold Option";
    ns::Menu(file.get()).update();
    ns::Menu(window.get()).update();
    EXPECT_EQ(titles(file.get()), (Titles{"Close All", "Save"}));
    EXPECT_EQ(titles(window.get()), (Titles{"Minimize", "Center", "-", "Bring All to Front"}));
  }
  ns::Menu(file.get()).update();
  ns::Menu(window.get()).update();
  EXPECT_EQ(titles(file.get()), (Titles{"Close", "Save"}));
  EXPECT_EQ(titles(window.get()), (Titles{"Minimize", "Zoom", "-", "Bring All to Front"}));
  ns::Menu(window.get()).close();
}

// An open menu is expected to follow Option by itself as the run loop turns, without update being
// called.
TEST_F(alternate_menu_items, an_open_menu_follows_the_option_key_between_events) {
  ns::Menu(file.get()).display();
  ASSERT_EQ(titles(file.get()), (Titles{"Close", "Save"}));
  {
    OptionHeld option;
    ASSERT_TRUE(option.held()) << "xdotool could not hold Option";
    EXPECT_TRUE(skelby::test::runLoopUntil([&] { return titles(file.get()) == Titles{"Close All", "Save"}; }));
  }
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return titles(file.get()) == Titles{"Close", "Save"}; }));
  ns::Menu(file.get()).close();
}

// Whether the alternate is hidden (File) or shown in place (Window), both keys of each pair must
// reach their own item, as the recorded order shows.
TEST_F(alternate_menu_items, key_equivalents_of_hidden_items_still_work) {
  showAlternateMenuItems(file.get(), false);
  EXPECT_TRUE(pressKey(file.get(), "w", kOption | kCommand));
  EXPECT_TRUE(pressKey(file.get(), "w", kCommand));
  showAlternateMenuItems(window.get(), true);
  EXPECT_TRUE(pressKey(window.get(), "M", kShift | kCommand));
  EXPECT_TRUE(pressKey(window.get(), "M", kOption | kShift | kCommand));
  EXPECT_EQ(chosen(), (Titles{"Close All", "Close", "Zoom", "Center"}));
}

// An alternate pairs only with the item just before it that has the same key. Paste Style's v
// differs from Copy's c, and Orphan follows a separator, so nothing is hidden either way.
TEST_F(alternate_menu_items, pairs_only_an_alternate_with_the_item_before_it_of_the_same_key) {
  objc::Ref menu = makeMenu("Edit");
  items.push_back(makeItem(menu.get(), "Copy", "c", kCommand));
  items.push_back(makeItem(menu.get(), "Paste Style", "v", kOption | kCommand, true));  // another key: both stay
  ns::Menu(menu.get()).add(ns::MenuItem::separator());
  items.push_back(makeItem(menu.get(), "Orphan", "", kOption, true));  // after a separator: stays
  for (bool option : {false, true, false}) {
    showAlternateMenuItems(menu.get(), option);
    EXPECT_EQ(titles(menu.get()), (Titles{"Copy", "Paste Style", "-", "Orphan"})) << "option " << option;
  }
}

// Repeated calls with the same flag must not duplicate or reorder items: Center replaces Zoom at
// index 1 only while the flag is true.
TEST_F(alternate_menu_items, keeps_the_order_over_repeated_changes) {
  for (bool option : {true, true, false, false, true, false}) {
    showAlternateMenuItems(window.get(), option);
    EXPECT_EQ(titles(window.get()), (Titles{"Minimize", option ? "Center" : "Zoom", "-", "Bring All to Front"}));
  }
}

// Removing the visible item while its alternate is hidden must not bring the alternate back: Close
// All stays out after either later call.
TEST_F(alternate_menu_items, an_item_hidden_behind_one_its_owner_removed_stays_out) {
  showAlternateMenuItems(file.get(), false);
  ns::Menu(file.get()).remove(ns::MenuItem(items[0].get()));  // Close, which Close All stood behind
  showAlternateMenuItems(file.get(), true);
  EXPECT_EQ(titles(file.get()), (Titles{"Save"}));
  showAlternateMenuItems(file.get(), false);
  EXPECT_EQ(titles(file.get()), (Titles{"Save"}));
}

}  // namespace
}  // namespace macos
