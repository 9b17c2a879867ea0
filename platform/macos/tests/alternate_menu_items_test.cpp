// Menus show an alternate item in place of the item before it only while
// Option is held; both items' key equivalents keep working.
#include <gtest/gtest.h>

#include "HeldKeys.h"
#include "RunLoopUntil.h"
#include "macos/AlternateMenuItems.h"
#include "macos/MissingAppKit.h"
#include "objc/ClassBuilder.h"
#include "objc/NativeGeometry.h"
#include "objc/Ref.h"
#include "objc/Runtime.h"
#include "objc/Strings.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace macos {
namespace {

using objc::send;

constexpr unsigned long kShift = 1UL << 17, kOption = 1UL << 19, kCommand = 1UL << 20;
constexpr unsigned long kKeyDown = 10;

std::vector<std::string>& chosen() {
  static std::vector<std::string> titles;
  return titles;
}

void recordChoice(id, SEL, id sender) { chosen().push_back(objc::toString(send(sender, "title"))); }

id choiceTarget() {
  static objc::Ref target = [] {
    Class cls = objc::ClassBuilder("AlternateMenuTestTarget", "NSObject").method("choose:", recordChoice).build();
    return objc::Ref::adopt(send(send(cls, "alloc"), "init"));
  }();
  return target.get();
}

objc::Ref makeItem(id menu, const char* title, const char* key, unsigned long modifiers, bool alternate = false) {
  objc::Ref item = objc::Ref::adopt(send<id, id, SEL, id>(send(objc::classObject("NSMenuItem"), "alloc"),
                                                         "initWithTitle:action:keyEquivalent:", objc::nsString(title),
                                                         objc::sel("choose:"), objc::nsString(key)));
  send<void, id>(item.get(), "setTarget:", choiceTarget());
  send<void, unsigned long>(item.get(), "setKeyEquivalentModifierMask:", modifiers);
  send<void, BOOL>(item.get(), "setAlternate:", alternate ? YES : NO);
  send<void, id>(menu, "addItem:", item.get());
  return item;
}

objc::Ref makeMenu(const char* title) {
  objc::Ref menu = objc::Ref::adopt(
      send<id, id>(send(objc::classObject("NSMenu"), "alloc"), "initWithTitle:", objc::nsString(title)));
  send<void, BOOL>(menu.get(), "setAutoenablesItems:", NO);
  return menu;
}

std::vector<std::string> titles(id menu) {
  std::vector<std::string> shown;
  const long count = send<long>(menu, "numberOfItems");
  for (long index = 0; index < count; ++index) {
    id item = send<id, long>(menu, "itemAtIndex:", index);
    shown.push_back(send<BOOL>(item, "isSeparatorItem") ? "-" : objc::toString(send(item, "title")));
  }
  return shown;
}

// Holds Option (Alt) on the X server, as the user would, until GNUstep
// sees it held.
class OptionHeld {
 public:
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
  void SetUp() override {
    send(objc::classObject("NSApplication"), "sharedApplication");
    installMissingAppKit();
    file = makeMenu("File");
    items.push_back(makeItem(file.get(), "Close", "w", kCommand));
    items.push_back(makeItem(file.get(), "Close All", "w", kOption | kCommand, true));
    items.push_back(makeItem(file.get(), "Save", "s", kCommand));
    window = makeMenu("Window");
    items.push_back(makeItem(window.get(), "Minimize", "m", kCommand));
    items.push_back(makeItem(window.get(), "Zoom", "M", kShift | kCommand));
    items.push_back(makeItem(window.get(), "Center", "M", kOption | kShift | kCommand, true));
    send<void, id>(window.get(), "addItem:", send(objc::classObject("NSMenuItem"), "separatorItem"));
    items.push_back(makeItem(window.get(), "Bring All to Front", "", 0));
    chosen().clear();
  }

  bool pressKey(id menu, const char* key, unsigned long modifiers) {
    objc::AutoreleasePool pool;
    id event = send<id, unsigned long, objc::NSPoint, unsigned long, double, long, id, id, id, BOOL, unsigned short>(
        objc::classObject("NSEvent"),
        "keyEventWithType:location:modifierFlags:timestamp:windowNumber:context:characters:charactersIgnoringModifiers:"
        "isARepeat:keyCode:",
        kKeyDown, objc::NSPoint{0, 0}, modifiers, 0.0, 0L, nil, objc::nsString(key), objc::nsString(key), NO,
        static_cast<unsigned short>(0));
    return send<BOOL, id>(menu, "performKeyEquivalent:", event) != NO;
  }

  objc::Ref file, window;
  std::vector<objc::Ref> items;
};

using Titles = std::vector<std::string>;

TEST_F(alternate_menu_items, menus_about_to_show_follow_the_option_key) {
  send(file.get(), "update");
  send(window.get(), "display");
  EXPECT_EQ(titles(file.get()), (Titles{"Close", "Save"}));
  EXPECT_EQ(titles(window.get()), (Titles{"Minimize", "Zoom", "-", "Bring All to Front"}));
  {
    OptionHeld option;
    ASSERT_TRUE(option.held()) << "xdotool could not hold Option";
    send(file.get(), "update");
    send(window.get(), "update");
    EXPECT_EQ(titles(file.get()), (Titles{"Close All", "Save"}));
    EXPECT_EQ(titles(window.get()), (Titles{"Minimize", "Center", "-", "Bring All to Front"}));
  }
  send(file.get(), "update");
  send(window.get(), "update");
  EXPECT_EQ(titles(file.get()), (Titles{"Close", "Save"}));
  EXPECT_EQ(titles(window.get()), (Titles{"Minimize", "Zoom", "-", "Bring All to Front"}));
  send(window.get(), "close");
}

TEST_F(alternate_menu_items, an_open_menu_follows_the_option_key_between_events) {
  send(file.get(), "display");
  ASSERT_EQ(titles(file.get()), (Titles{"Close", "Save"}));
  {
    OptionHeld option;
    ASSERT_TRUE(option.held()) << "xdotool could not hold Option";
    EXPECT_TRUE(skelby::test::runLoopUntil([&] { return titles(file.get()) == Titles{"Close All", "Save"}; }));
  }
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return titles(file.get()) == Titles{"Close", "Save"}; }));
  send(file.get(), "close");
}

TEST_F(alternate_menu_items, key_equivalents_of_hidden_items_still_work) {
  showAlternateMenuItems(file.get(), false);
  EXPECT_TRUE(pressKey(file.get(), "w", kOption | kCommand));
  EXPECT_TRUE(pressKey(file.get(), "w", kCommand));
  showAlternateMenuItems(window.get(), true);
  EXPECT_TRUE(pressKey(window.get(), "M", kShift | kCommand));
  EXPECT_TRUE(pressKey(window.get(), "M", kOption | kShift | kCommand));
  EXPECT_EQ(chosen(), (Titles{"Close All", "Close", "Zoom", "Center"}));
}

TEST_F(alternate_menu_items, pairs_only_an_alternate_with_the_item_before_it_of_the_same_key) {
  objc::Ref menu = makeMenu("Edit");
  items.push_back(makeItem(menu.get(), "Copy", "c", kCommand));
  items.push_back(makeItem(menu.get(), "Paste Style", "v", kOption | kCommand, true));  // another key: both stay
  send<void, id>(menu.get(), "addItem:", send(objc::classObject("NSMenuItem"), "separatorItem"));
  items.push_back(makeItem(menu.get(), "Orphan", "", kOption, true));  // after a separator: stays
  for (bool option : {false, true, false}) {
    showAlternateMenuItems(menu.get(), option);
    EXPECT_EQ(titles(menu.get()), (Titles{"Copy", "Paste Style", "-", "Orphan"})) << "option " << option;
  }
}

TEST_F(alternate_menu_items, keeps_the_order_over_repeated_changes) {
  for (bool option : {true, true, false, false, true, false}) {
    showAlternateMenuItems(window.get(), option);
    EXPECT_EQ(titles(window.get()), (Titles{"Minimize", option ? "Center" : "Zoom", "-", "Bring All to Front"}));
  }
}

TEST_F(alternate_menu_items, an_item_hidden_behind_one_its_owner_removed_stays_out) {
  showAlternateMenuItems(file.get(), false);
  send<void, id>(file.get(), "removeItem:", items[0].get());  // Close, which Close All stood behind
  showAlternateMenuItems(file.get(), true);
  EXPECT_EQ(titles(file.get()), (Titles{"Save"}));
  showAlternateMenuItems(file.get(), false);
  EXPECT_EQ(titles(file.get()), (Titles{"Save"}));
}

}  // namespace
}  // namespace macos
